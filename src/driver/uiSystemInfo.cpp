#include "driver/uiSystemInfo.h"

#include "platform/osinfo.h"

#include <QString>

#include <limits>

namespace {

// What a row asks besides platform and version.
enum class When {
    Always,
    ServicePackNeither, // the trimmed service-pack text is neither sp1 nor sp2 (letter case counts)
    ServerR2,           // SM_SERVERR2 non-zero
    X64Workstation,     // a native architecture other than x86, and a workstation
    Workstation,        // the extended query succeeded and said workstation
};

struct Row {
    std::uint32_t platform;
    std::uint32_t major; // Any: every major
    std::uint32_t minorFrom, minorTo;
    When when;
    const char* sp1;
    const char* sp2;
    std::uint8_t code;
};

constexpr std::uint32_t Any = std::numeric_limits<std::uint32_t>::max();
constexpr std::uint32_t W9x = platform::VER_PLATFORM_WIN32_WINDOWS;
constexpr std::uint32_t NT = platform::VER_PLATFORM_WIN32_NT;

// Tested in order; the first row that holds gives the code.
constexpr Row Rows[] = {
    {W9x, Any, 0, 9, When::ServicePackNeither, "B", "C", Win95},
    {W9x, Any, 0, 9, When::Always, nullptr, nullptr, Win95OSR2},
    {W9x, Any, 10, 89, When::ServicePackNeither, "A", "B", Win98},
    {W9x, Any, 10, 89, When::Always, nullptr, nullptr, Win98SE},
    {W9x, Any, 90, 90, When::Always, nullptr, nullptr, WinME},
    // NT 3.1, 3.5 and 3.51 report minors 10, 50 and 51.
    {NT, 3, 10, 10, When::Always, nullptr, nullptr, WinNT31},
    {NT, 3, 50, 50, When::Always, nullptr, nullptr, WinNT35},
    {NT, 3, 51, 51, When::Always, nullptr, nullptr, WinNT351},
    {NT, 4, 0, Any, When::Always, nullptr, nullptr, WinNT4},
    {NT, 5, 0, 0, When::Always, nullptr, nullptr, Win2000},
    {NT, 5, 1, 1, When::Always, nullptr, nullptr, WinXP},
    {NT, 5, 2, 2, When::ServerR2, nullptr, nullptr, WinServer2003R2},
    {NT, 5, 2, 2, When::X64Workstation, nullptr, nullptr, WinXP64},
    {NT, 5, 2, 2, When::Always, nullptr, nullptr, WinServer2003},
    {NT, 6, 0, 0, When::Workstation, nullptr, nullptr, WinVista},
    {NT, 6, 0, 0, When::Always, nullptr, nullptr, WinServer2008},
    {NT, 6, 1, 1, When::Workstation, nullptr, nullptr, Win7},
    {NT, 6, 1, 1, When::Always, nullptr, nullptr, WinServer2008R2},
};

// The service-pack text without the blanks and control characters around it.
QString trimmedServicePack(const QString& text) {
    qsizetype from = 0, to = text.size();
    while (from < to && text[from].unicode() <= u' ')
        ++from;
    while (to > from && text[to - 1].unicode() <= u' ')
        --to;
    return text.mid(from, to - from);
}

bool holds(const Row& row, const platform::OsFacts& f) {
    if (f.platformId != row.platform) return false;
    if (row.major != Any && f.majorVersion != row.major) return false;
    if (f.minorVersion < row.minorFrom || f.minorVersion > row.minorTo) return false;
    const bool workstation = f.productType == platform::VER_NT_WORKSTATION;
    switch (row.when) {
    case When::Always:
        return true;
    case When::ServicePackNeither: {
        const QString sp = trimmedServicePack(f.servicePack);
        return sp != QLatin1String(row.sp1) && sp != QLatin1String(row.sp2);
    }
    case When::ServerR2:
        return f.serverR2 != 0;
    case When::X64Workstation:
        // A missing native-system query counts as x86.
        return f.nativeArchitecture.value_or(platform::PROCESSOR_ARCHITECTURE_INTEL) !=
                   platform::PROCESSOR_ARCHITECTURE_INTEL &&
               workstation;
    case When::Workstation:
        return workstation;
    }
    return false;
}

} // namespace

std::uint8_t DetectWindowsVersion(const platform::OsFacts& Facts) {
    for (const Row& row : Rows)
        if (holds(row, Facts)) return row.code;
    return WinUnknown;
}

std::uint8_t DetectWindowsVersion() {
    return DetectWindowsVersion(platform::osFacts());
}
