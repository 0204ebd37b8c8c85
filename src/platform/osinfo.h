#pragma once
// The operating-system version facts the programs were written to read: the basic version query
// (platform id, version, service-pack text), the native processor architecture, the server-R2
// system metric, the product type of the extended version query, and whether the process runs
// 32-bit under a 64-bit system (WOW64) or is 64-bit itself. The driver layer classifies the
// system and picks its installer from these facts.
//
// This host is not Windows: its facts are read once and say platform 0 (not classified), with
// the native architecture from uname and the bitness of this build. Tests replace the facts
// with setOsFacts. Nothing here fails: a query that is not there is an empty optional.

#include <cstdint>
#include <optional>

#include <QString>

namespace platform {

// Platform ids of the basic version query.
inline constexpr std::uint32_t VER_PLATFORM_WIN32s = 0;
inline constexpr std::uint32_t VER_PLATFORM_WIN32_WINDOWS = 1; // the 9x family
inline constexpr std::uint32_t VER_PLATFORM_WIN32_NT = 2;

// Native processor architectures.
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_INTEL = 0;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_IA64 = 6;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_AMD64 = 9;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_ARM64 = 12;
inline constexpr std::uint16_t PROCESSOR_ARCHITECTURE_UNKNOWN = 0xFFFF;

// Product types of the extended version query.
inline constexpr std::uint8_t VER_NT_WORKSTATION = 1;
inline constexpr std::uint8_t VER_NT_DOMAIN_CONTROLLER = 2;
inline constexpr std::uint8_t VER_NT_SERVER = 3;

struct OsFacts {
    std::uint32_t platformId = VER_PLATFORM_WIN32s;
    std::uint32_t majorVersion = 0;
    std::uint32_t minorVersion = 0;
    QString servicePack; // as reported, blanks and all
    // Empty when the native-system query is missing (systems that predate it).
    std::optional<std::uint16_t> nativeArchitecture;
    int serverR2 = 0; // the SM_SERVERR2 system metric
    // Empty when the extended version query failed.
    std::optional<std::uint8_t> productType;
    // Empty when the WOW64 query is missing.
    std::optional<bool> wow64;
    bool process64 = sizeof(void*) == 8;
};

// The facts of this process: the replacement a test set, else this host's, read once.
OsFacts osFacts();

// Replaces the facts for every later osFacts() (tests); returns the previous replacement. An
// empty optional restores this host's facts.
std::optional<OsFacts> setOsFacts(std::optional<OsFacts> facts);

// The native architecture code of a uname machine name: x86_64 9, aarch64 12, 32-bit x86 0,
// anything else PROCESSOR_ARCHITECTURE_UNKNOWN.
std::uint16_t architectureFromMachine(const QString& machine);

} // namespace platform
