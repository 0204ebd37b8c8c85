#include "driver/uiSystemInfo.h"

#include "platform/osinfo.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace platform;

struct Case {
    const char* name;
    std::uint32_t platform, major, minor;
    const char* sp = "";
    std::optional<std::uint16_t> arch = PROCESSOR_ARCHITECTURE_INTEL;
    int r2 = 0;
    std::optional<std::uint8_t> product = VER_NT_WORKSTATION;
    std::uint8_t code = 0;
};

OsFacts factsOf(const Case& c) {
    OsFacts f;
    f.platformId = c.platform;
    f.majorVersion = c.major;
    f.minorVersion = c.minor;
    f.servicePack = QString::fromLatin1(c.sp);
    f.nativeArchitecture = c.arch;
    f.serverR2 = c.r2;
    f.productType = c.product;
    return f;
}

constexpr std::uint32_t W9x = VER_PLATFORM_WIN32_WINDOWS;
constexpr std::uint32_t NT = VER_PLATFORM_WIN32_NT;
constexpr std::uint16_t X86 = PROCESSOR_ARCHITECTURE_INTEL;
constexpr std::uint16_t AMD64 = PROCESSOR_ARCHITECTURE_AMD64;
constexpr std::uint8_t Workstation = VER_NT_WORKSTATION;
constexpr std::uint8_t Server = VER_NT_SERVER;

TEST(DetectWindowsVersionTest, EveryRowOfTheTable) {
    const Case cases[] = {
        // The 9x family: service-pack letters are exact, letter case included, blanks around ignored.
        {"95", W9x, 4, 0, "", X86, 0, {}, Win95},
        {"95 with a blank service pack", W9x, 4, 0, "   ", X86, 0, {}, Win95},
        {"95 minor 9", W9x, 4, 9, "A", X86, 0, {}, Win95},
        {"95 OSR2 B", W9x, 4, 0, "B", X86, 0, {}, Win95OSR2},
        {"95 OSR2 blanks around C", W9x, 4, 0, " C ", X86, 0, {}, Win95OSR2},
        {"95 lower-case c is not OSR2", W9x, 4, 0, "c", X86, 0, {}, Win95},
        {"98", W9x, 4, 10, "", X86, 0, {}, Win98},
        {"98 C", W9x, 4, 10, "C", X86, 0, {}, Win98},
        {"98 SE A", W9x, 4, 10, "A", X86, 0, {}, Win98SE},
        {"98 SE B minor 89", W9x, 4, 89, "B", X86, 0, {}, Win98SE},
        {"ME", W9x, 4, 90, "", X86, 0, {}, WinME},
        {"9x minor 91", W9x, 4, 91, "", X86, 0, {}, WinUnknown},
        // NT 3.x: only the three minors Windows reports.
        {"NT 3.1", NT, 3, 10, "", X86, 0, {}, WinNT31},
        {"NT 3.5", NT, 3, 50, "", X86, 0, {}, WinNT35},
        {"NT 3.51", NT, 3, 51, "", X86, 0, {}, WinNT351},
        {"NT 3.2", NT, 3, 2, "", X86, 0, {}, WinUnknown},
        {"NT 3.0", NT, 3, 0, "", X86, 0, {}, WinUnknown},
        {"NT 4.0", NT, 4, 0, "Service Pack 6", X86, 0, {}, WinNT4},
        {"NT 4 any minor", NT, 4, 7, "", X86, 0, {}, WinNT4},
        {"2000", NT, 5, 0, "", X86, 0, Workstation, Win2000},
        {"XP", NT, 5, 1, "", X86, 0, Workstation, WinXP},
        {"NT 5.3", NT, 5, 3, "", X86, 0, Workstation, WinUnknown},
        // 5.2: R2 first, then the x64 workstation, otherwise Server 2003.
        {"XP x64: AMD64 workstation", NT, 5, 2, "", AMD64, 0, Workstation, WinXP64},
        {"IA64 workstation", NT, 5, 2, "", PROCESSOR_ARCHITECTURE_IA64, 0, Workstation, WinXP64},
        {"Server 2003 on AMD64", NT, 5, 2, "", AMD64, 0, Server, WinServer2003},
        {"Server 2003 on x86", NT, 5, 2, "", X86, 0, Server, WinServer2003},
        {"32-bit workstation on 5.2", NT, 5, 2, "", X86, 0, Workstation, WinServer2003},
        {"32-bit R2", NT, 5, 2, "", X86, 1, Server, WinServer2003R2},
        {"R2 on an AMD64 workstation", NT, 5, 2, "", AMD64, 1, Workstation, WinServer2003R2},
        {"5.2 extended query failed", NT, 5, 2, "", AMD64, 0, std::nullopt, WinServer2003},
        {"5.2 native query missing", NT, 5, 2, "", std::nullopt, 0, Workstation, WinServer2003},
        {"Vista", NT, 6, 0, "", AMD64, 0, Workstation, WinVista},
        {"Server 2008", NT, 6, 0, "", AMD64, 0, Server, WinServer2008},
        {"6.0 extended query failed", NT, 6, 0, "", AMD64, 0, std::nullopt, WinServer2008},
        {"7", NT, 6, 1, "", AMD64, 0, Workstation, Win7},
        {"Server 2008 R2", NT, 6, 1, "", AMD64, 0, VER_NT_DOMAIN_CONTROLLER, WinServer2008R2},
        {"6.1 extended query failed", NT, 6, 1, "", AMD64, 0, std::nullopt, WinServer2008R2},
        {"8", NT, 6, 2, "", AMD64, 0, Workstation, WinUnknown},
        {"8.1", NT, 6, 3, "", AMD64, 0, Workstation, WinUnknown},
        {"10", NT, 10, 0, "", AMD64, 0, Workstation, WinUnknown},
        {"NT major 7", NT, 7, 0, "", AMD64, 0, Workstation, WinUnknown},
        {"platform 0", 0, 5, 2, "", AMD64, 0, Workstation, WinUnknown},
        {"platform 3", 3, 4, 0, "", X86, 0, {}, WinUnknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(int(DetectWindowsVersion(factsOf(c))), int(c.code)) << c.name;
}

TEST(DetectWindowsVersionTest, ReadsTheProcessFacts) {
    OsFacts vista;
    vista.platformId = NT;
    vista.majorVersion = 6;
    vista.productType = Workstation;
    const auto previous = setOsFacts(vista);
    EXPECT_EQ(DetectWindowsVersion(), WinVista);
    setOsFacts(previous);
    EXPECT_EQ(DetectWindowsVersion(), WinUnknown) << "this host is no Windows";
}

} // namespace
