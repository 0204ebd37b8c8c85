#include "device/pubunit_tellmark_memory.h"

#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_encoders.h"
#include "platform/errors.h"

#include <algorithm>

namespace {

// Slot k's byte length in the image, clamped to the slot: the image may come from anywhere.
std::size_t SlotLength(std::span<const std::uint8_t, MacroImageSize> image, std::size_t k) {
    const std::size_t at = MacroImageLengthsAt + 4 * k;
    const auto length =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(image[at]) | image[at + 1] << 8 |
                                  image[at + 2] << 16 | static_cast<std::uint32_t>(image[at + 3]) << 24);
    return static_cast<std::size_t>(
        std::clamp<std::int32_t>(length, 0, static_cast<std::int32_t>(MacroSlotSize)));
}

std::uint32_t WriteMacroImage(TuiHIDData& hid, std::span<const std::uint8_t, MacroImageSize> image,
                              int mode) {
    const std::uint16_t base = DeviceModeAddress(DeviceAddrMacroSlots, mode);
    std::uint32_t first = 0;
    for (std::size_t k = 0; k < MacroSlotCount; ++k) {
        // The last slot goes whole: the mouse keeps no length of its own for it.
        const std::size_t length = k + 1 < MacroSlotCount ? SlotLength(image, k) : MacroSlotSize;
        const auto address = static_cast<std::uint16_t>(base + MacroSlotSize * k);
        const std::uint32_t result = WriteDeviceBlock(hid, image.subspan(k * MacroSlotSize, length), address);
        if (first == 0) first = result;
    }
    return first;
}

} // namespace

std::uint32_t WriteButtonBlock(TuiHIDData& HIDData, std::span<const std::uint8_t, ButtonBlockSize> Block,
                               std::uint16_t Address) {
    return WriteDeviceBlock(HIDData, Block, Address);
}

std::uint32_t WriteConfigBlock(TuiHIDData& HIDData, std::span<const std::uint8_t, ConfigBlockSize> Block,
                               std::uint16_t Address) {
    return WriteDeviceBlock(HIDData, Block, Address);
}

std::uint32_t WriteLedBlock(TuiHIDData& HIDData, std::span<const std::uint8_t, LedBlockSize> Block,
                            std::uint16_t Address) {
    return WriteDeviceBlock(HIDData, Block, Address);
}

std::uint32_t WriteDeviceByte(TuiHIDData& HIDData, std::uint8_t Value, std::uint16_t Address) {
    return WriteDeviceBlock(HIDData, std::span<const std::uint8_t, 1>(&Value, 1), Address);
}

std::uint32_t WriteRateByte(TuiHIDData& HIDData, std::uint8_t Value, std::uint16_t Address) {
    return WriteDeviceByte(HIDData, Value, Address);
}

std::uint32_t WriteWheelByte(TuiHIDData& HIDData, int Value, int Flag, std::uint16_t Address) {
    return WriteDeviceByte(HIDData, MakeWheelByte(Value, Flag), Address);
}

std::uint32_t WriteMacroImageMode1(TuiHIDData& HIDData, std::span<const std::uint8_t, MacroImageSize> Image) {
    return WriteMacroImage(HIDData, Image, 0);
}

std::uint32_t WriteMacroImageMode2(TuiHIDData& HIDData, std::span<const std::uint8_t, MacroImageSize> Image) {
    return WriteMacroImage(HIDData, Image, 1);
}

std::uint32_t ReadDeviceByte(TuiHIDData& HIDData, std::uint8_t& Value, std::uint16_t Address) {
    return ReadDeviceBlock(HIDData, std::span<std::uint8_t, 1>(&Value, 1), Address);
}

std::uint32_t ReadDeviceActiveMode(TuiHIDData& HIDData, int& Mode) {
    std::uint8_t active = 0;
    if (const std::uint32_t result = ReadDeviceByte(HIDData, active, DeviceAddrActiveMode); result != 0)
        return result;
    if (active > 1) return ERROR_INVALID_DATA;
    Mode = active;
    return 0;
}

std::uint32_t ReadConfigBlock(TuiHIDData& HIDData, std::span<std::uint8_t, ConfigBlockSize> Block,
                              std::uint16_t Address) {
    return ReadDeviceBlock(HIDData, Block, Address);
}

std::uint32_t ReadDeviceCurrentCpi(TuiHIDData& HIDData, std::int32_t& Level) {
    std::uint8_t mode = 0;
    if (const std::uint32_t result = ReadDeviceByte(HIDData, mode, DeviceAddrActiveMode); result != 0)
        return result;
    TConfigBlock block{};
    if (const std::uint32_t result =
            ReadConfigBlock(HIDData, block, DeviceModeAddress(DeviceAddrConfigBlock, mode));
        result != 0)
        return result;
    Level = block[1];
    return 0;
}
