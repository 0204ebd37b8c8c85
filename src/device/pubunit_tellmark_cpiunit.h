#pragma once
// The DPI table the monitor hands to the filter driver, and the two control codes that carry it
// and the current DPI level to the driver's control device. The monitor fills and sends the
// table; the filter-driver stand-in reads it with this very definition. The table's raw bytes are
// the request, so its layout is the protocol: packed, little-endian, every offset asserted.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "the DPI table travels as its raw image");

// Levels the table holds (entries of HWCpi, STCpi and XYCpiRate; CurrentCpi is one of them).
inline constexpr int CpiLevelCount = 10;
// The largest ratio, in percent, the driver takes.
inline constexpr std::int16_t CpiRateMax = 32767;

#pragma pack(push, 1)

// One DPI level: whether it is enabled (low byte of the profile's enabled word) and its DPI.
struct CPI_LEVEL {
    std::uint8_t Enabled;
    std::uint32_t X;
    std::uint32_t Y;
};

// The wanted DPI over the hardware DPI of one level, in percent per axis.
struct CPI_RATE {
    std::int16_t X;
    std::int16_t Y;
};

struct CPI_UNIT {
    std::uint16_t password;        // DeviceCommandTag: the driver refuses a table without it
    std::uint16_t NeedApplyNewCPI; // 1 while the monitor runs; 0 in the table sent at shutdown
    std::uint16_t ReportLength;    // bytes of the mouse's input report (8)
    std::uint8_t X_LowByte;        // positions of the movement bytes in that report
    std::uint8_t X_HighByte;
    std::uint8_t Y_LowByte;
    std::uint8_t Y_HighByte;
    std::int16_t X_Counter;         // never set: 0
    std::int16_t Y_Counter;         // never set: 0
    std::uint16_t CpiCount;         // never set: 0
    std::uint16_t CurrentCpi;       // the mouse's current level, 0..9
    CPI_LEVEL HWCpi[CpiLevelCount]; // the DPI the hardware runs at
    CPI_LEVEL STCpi[CpiLevelCount]; // the DPI the user set
    CPI_RATE XYCpiRate[CpiLevelCount];
};

#pragma pack(pop)

static_assert(std::is_trivially_copyable_v<CPI_UNIT> && std::is_standard_layout_v<CPI_UNIT>);
static_assert(sizeof(CPI_LEVEL) == 9);
static_assert(sizeof(CPI_RATE) == 4);
static_assert(sizeof(CPI_UNIT) == 238);
static_assert(offsetof(CPI_UNIT, password) == 0);
static_assert(offsetof(CPI_UNIT, NeedApplyNewCPI) == 2);
static_assert(offsetof(CPI_UNIT, ReportLength) == 4);
static_assert(offsetof(CPI_UNIT, X_LowByte) == 6);
static_assert(offsetof(CPI_UNIT, X_HighByte) == 7);
static_assert(offsetof(CPI_UNIT, Y_LowByte) == 8);
static_assert(offsetof(CPI_UNIT, Y_HighByte) == 9);
static_assert(offsetof(CPI_UNIT, X_Counter) == 10);
static_assert(offsetof(CPI_UNIT, Y_Counter) == 12);
static_assert(offsetof(CPI_UNIT, CpiCount) == 14);
static_assert(offsetof(CPI_UNIT, CurrentCpi) == 16);
static_assert(offsetof(CPI_UNIT, HWCpi) == 18);
static_assert(offsetof(CPI_UNIT, STCpi) == 108);
static_assert(offsetof(CPI_UNIT, XYCpiRate) == 198);
static_assert(offsetof(CPI_LEVEL, X) == 1 && offsetof(CPI_LEVEL, Y) == 5);

// A control code as the driver's device numbers it: device type, access, function, method.
constexpr std::uint32_t CTL_CODE(std::uint32_t DeviceType, std::uint32_t Function, std::uint32_t Method,
                                 std::uint32_t Access) {
    return (DeviceType << 16) | (Access << 14) | (Function << 2) | Method;
}
inline constexpr std::uint32_t FILE_DEVICE_FILTER = 0x8000; // the first device type of our own
inline constexpr std::uint32_t METHOD_BUFFERED = 0;
inline constexpr std::uint32_t FILE_ANY_ACCESS = 0;

// The whole CPI_UNIT (238 bytes).
inline constexpr std::uint32_t IOCTL_SET_CPI_UNIT =
    CTL_CODE(FILE_DEVICE_FILTER, 0x2001, METHOD_BUFFERED, FILE_ANY_ACCESS);
// The current level alone, one 16-bit word (2 bytes).
inline constexpr std::uint32_t IOCTL_SET_CURRENT_CPI =
    CTL_CODE(FILE_DEVICE_FILTER, 0x2003, METHOD_BUFFERED, FILE_ANY_ACCESS);
static_assert(IOCTL_SET_CPI_UNIT == 0x80008004);
static_assert(IOCTL_SET_CURRENT_CPI == 0x8000800C);

// Fills the table's ratios from its hardware and wanted DPI: wanted x 100 div hardware per axis,
// truncated, at most CpiRateMax (a stored or imported profile may ask for far more than the
// hardware runs at); both 0 for a level whose hardware X or Y is 0.
void CalcXYCpiRate(CPI_UNIT& ACpiUnit);
