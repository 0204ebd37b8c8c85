#pragma once
// DetectWindowsVersion classifies the running system into a one-byte version code from the
// version facts of platform/osinfo. The driver installer acts on one code only (13, 64-bit
// Windows XP Professional, which has an installer-tool folder of its own); the others are
// there to tell it apart. Pure: it reads the facts and nothing else.

#include <cstdint>

namespace platform {
struct OsFacts;
}

// The version codes, 0 when the system is not one of these.
enum TWindowsVersion : std::uint8_t {
    WinUnknown = 0,
    Win95 = 1,
    Win95OSR2 = 2,
    Win98 = 3,
    Win98SE = 4,
    WinME = 5,
    WinNT31 = 6,
    WinNT35 = 7,
    WinNT351 = 8,
    WinNT4 = 9,
    Win2000 = 10,
    WinXP = 11,
    WinServer2003 = 12,
    WinXP64 = 13,
    WinServer2003R2 = 14,
    WinVista = 15,
    WinServer2008 = 16,
    Win7 = 17,
    WinServer2008R2 = 18,
};

// The code of this process's system (platform::osFacts()).
std::uint8_t DetectWindowsVersion();
// The code of a system with these facts.
std::uint8_t DetectWindowsVersion(const platform::OsFacts& Facts);
