#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_encoders.h"
#include "device/pubunit_tellmark_memory.h"
#include "support/DeviceProfiles.h"
#include "support/EmulatedMouse.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QByteArray>

#include <vector>

namespace {

using ::testing::ElementsAre;

QByteArray asBytes(std::span<const std::uint8_t> b) {
    return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
}

void setSlotLength(TMacroImage& image, std::size_t slot, std::int32_t length) {
    const auto v = static_cast<std::uint32_t>(length);
    for (std::size_t i = 0; i < 4; ++i)
        image[MacroImageLengthsAt + 4 * slot + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The address and length of every block write the mouse saw.
std::vector<std::pair<int, int>> blockWrites(kxtest::Emulator& emu) {
    std::vector<std::pair<int, int>> writes;
    for (const auto& r : emu.reports()) {
        const auto* b = reinterpret_cast<const std::uint8_t*>(r.bytes.constData());
        if (r.set && b[1] == DeviceOpWriteBlock) writes.emplace_back(b[2] | b[3] << 8, b[4] | b[5] << 8);
    }
    return writes;
}

TEST(MacroImageWriter, WritesUsedSlotsAndAlwaysTheLast) {
    kxtest::EmulatedMouse mouse;
    const QByteArray old(2 * MacroSlotSize, '\x5A');
    const std::span<const std::uint8_t> oldBytes(reinterpret_cast<const std::uint8_t*>(old.constData()),
                                                 old.size());
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, oldBytes.first(MacroSlotSize), 0x03D1), 0u);
    ASSERT_EQ(WriteDeviceBlock(*mouse.hid, oldBytes.first(MacroSlotSize), 0x0551), 0u);
    mouse.emu.clear();

    auto p = kxtest::newProfile();
    p->ConfigInfo.ButtonCount = 8;
    kxtest::assignMacro(*p, 1, kxtest::makeMacro(3, 4));
    kxtest::assignMacro(*p, 2, kxtest::makeMacro(8, 10, 3));
    TMacroImage image{};
    EncodeMacroImage(*p, image);
    EXPECT_EQ(WriteMacroImageMode1(*mouse.hid, image), 0u);

    EXPECT_THAT(blockWrites(mouse.emu),
                ElementsAre(std::pair(0x00D1, 12), std::pair(0x0251, 33), std::pair(0x06D1, 384)));
    EXPECT_EQ(mouse.emu.dump(0x00D1, 12), asBytes(std::span(image).first(12)));
    EXPECT_EQ(mouse.emu.dump(0x0251, 33), asBytes(std::span(image).subspan(MacroSlotSize, 33)));
    EXPECT_EQ(mouse.emu.dump(0x0251 + 30, 3), QByteArray::fromHex("070300"));
    EXPECT_EQ(mouse.emu.dump(0x03D1, 2 * MacroSlotSize), old); // slots 2 and 3 keep what they held
    EXPECT_EQ(mouse.emu.dump(0x06D1, MacroSlotSize), QByteArray(MacroSlotSize, '\0'));

    mouse.emu.clear();
    EXPECT_EQ(WriteMacroImageMode2(*mouse.hid, image), 0u);
    EXPECT_THAT(blockWrites(mouse.emu),
                ElementsAre(std::pair(0x09D1, 12), std::pair(0x0B51, 33), std::pair(0x0FD1, 384)));
}

TEST(MacroImageWriter, SlotLengthsAreClampedToTheSlot) {
    kxtest::EmulatedMouse mouse;
    TMacroImage image{};
    for (std::size_t i = 0; i < MacroImageLengthsAt; ++i)
        image[i] = static_cast<std::uint8_t>(i);
    setSlotLength(image, 0, 100000);
    setSlotLength(image, 1, -3);
    setSlotLength(image, 2, 384);
    setSlotLength(image, 4, 5); // the last slot goes whole whatever its length
    EXPECT_EQ(WriteMacroImageMode1(*mouse.hid, image), 0u);
    EXPECT_THAT(blockWrites(mouse.emu),
                ElementsAre(std::pair(0x00D1, 384), std::pair(0x03D1, 384), std::pair(0x06D1, 384)));
    EXPECT_EQ(mouse.emu.dump(0x00D1, 384), asBytes(std::span(image).first(384)));
}

TEST(BlockWriters, SharedBytesAndBlocksLandAtTheirAddresses) {
    kxtest::EmulatedMouse mouse;
    EXPECT_EQ(WriteRateByte(*mouse.hid, MakeReportRateByte(8, 1), DeviceAddrReportRate), 0u);
    EXPECT_EQ(WriteWheelByte(*mouse.hid, 1, 1, DeviceAddrWheelByte), 0u);
    EXPECT_EQ(WriteDeviceByte(*mouse.hid, 1, DeviceAddrActiveMode), 0u);
    const TLedBlock led{1, 2, 3, 4, 5, 6};
    EXPECT_EQ(WriteLedBlock(*mouse.hid, led, DeviceModeAddress(DeviceAddrLedBlock, 1)), 0u);
    EXPECT_EQ(mouse.emu.dump(0x0045, 1), QByteArray::fromHex("18"));
    EXPECT_EQ(mouse.emu.dump(0x003E, 1), QByteArray::fromHex("81"));
    EXPECT_EQ(mouse.emu.dump(0x0040, 1), QByteArray::fromHex("01"));
    EXPECT_EQ(mouse.emu.dump(0x1181, 6), QByteArray::fromHex("010203040506"));
}

// One mode written as Apply writes it: every block the encoders made is in the mouse's memory at
// that mode's addresses, and nothing of the other mode changed.
TEST(BlockWriters, WholeModeReachesTheMouse) {
    kxtest::EmulatedMouse mouse;
    auto p = kxtest::newFactoryProfile();
    kxtest::assignMacro(*p, 2, kxtest::makeMacro(6, 10, 3));
    kxtest::prepareForDevice(*p);

    TButtonBlock buttons{};
    EncodeButtonBlock(*p, buttons);
    TLedBlock led{};
    const TLEDCONFIG& l = p->ConfigInfo.LEDConfig;
    MakeDeviceLedConfig(255 - l.R, 255 - l.G, 255 - l.B, led, l);
    TMacroImage image{};
    EncodeMacroImage(*p, image);
    TConfigBlock config{};
    EncodeConfigBlock(*p, config);

    const int mode = 1;
    EXPECT_EQ(WriteButtonBlock(*mouse.hid, buttons, DeviceModeAddress(DeviceAddrButtonBlock, mode)), 0u);
    EXPECT_EQ(WriteMacroImageMode2(*mouse.hid, image), 0u);
    EXPECT_EQ(WriteLedBlock(*mouse.hid, led, DeviceModeAddress(DeviceAddrLedBlock, mode)), 0u);
    EXPECT_EQ(WriteConfigBlock(*mouse.hid, config, DeviceModeAddress(DeviceAddrConfigBlock, mode)), 0u);

    EXPECT_EQ(mouse.emu.dump(0x0990, 65), asBytes(buttons));
    EXPECT_EQ(mouse.emu.dump(0x0990, 13).toHex(), "08010000000200000011002100");
    EXPECT_EQ(mouse.emu.dump(0x09D1, 33), asBytes(std::span(image).first(33)));
    EXPECT_EQ(mouse.emu.dump(0x1181, 6).toHex(), "ffff00020200");
    EXPECT_EQ(mouse.emu.dump(0x0948, 32), asBytes(config));
    EXPECT_EQ(mouse.emu.dump(0x0948, 14).toHex(), "0401010202010303010606010e0e");
    EXPECT_EQ(mouse.emu.dump(0x0000, 0x900), QByteArray(0x900, '\0'));
}

TEST(DeviceReads, CurrentCpiComesFromTheActiveModesBlock) {
    kxtest::EmulatedMouse mouse;
    TConfigBlock mode0{}, mode1{};
    mode0[1] = 2;
    mode1[1] = 3;
    ASSERT_EQ(WriteConfigBlock(*mouse.hid, mode0, 0x0048), 0u);
    ASSERT_EQ(WriteConfigBlock(*mouse.hid, mode1, 0x0948), 0u);
    ASSERT_EQ(WriteDeviceByte(*mouse.hid, 1, DeviceAddrActiveMode), 0u);
    mouse.emu.clear();

    std::int32_t level = -1;
    EXPECT_EQ(ReadDeviceCurrentCpi(*mouse.hid, level), 0u);
    EXPECT_EQ(level, 3);
    const auto reports = mouse.emu.reports();
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports[0].bytes.left(8).toHex(), "0203400001005a5a");
    EXPECT_EQ(reports[2].bytes.left(8).toHex(), "020348092000" + QByteArray("5a5a"));
    EXPECT_EQ(reports[3].id, 3);

    ASSERT_EQ(WriteDeviceByte(*mouse.hid, 0, DeviceAddrActiveMode), 0u);
    EXPECT_EQ(ReadDeviceCurrentCpi(*mouse.hid, level), 0u);
    EXPECT_EQ(level, 2);

    std::uint8_t byte = 0;
    EXPECT_EQ(ReadDeviceByte(*mouse.hid, byte, 0x0949), 0u);
    EXPECT_EQ(byte, 3);
}

TEST(DeviceReads, CurrentCpiIsKeptWhenTheReadFails) {
    kxtest::EmulatedMouse mouse;
    mouse.emu.unplug();
    std::int32_t level = 7;
    EXPECT_NE(ReadDeviceCurrentCpi(*mouse.hid, level), 0u);
    EXPECT_EQ(level, 7);
    TConfigBlock block;
    block.fill(0xEE);
    EXPECT_NE(ReadConfigBlock(*mouse.hid, block, 0x0048), 0u);
    EXPECT_THAT(block, ::testing::Each(0xEE));
}

} // namespace
