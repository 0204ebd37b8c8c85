#include "platform/osinfo.h"

#include <mutex>

#include <sys/utsname.h>

namespace platform {
namespace {

OsFacts readHostFacts() {
    OsFacts facts; // platform 0: this is no version of Windows
    utsname names{};
    if (::uname(&names) == 0) {
        facts.nativeArchitecture = architectureFromMachine(QString::fromLatin1(names.machine));
        // A 32-bit build on a 64-bit kernel is what WOW64 is on Windows.
        const bool system64 = *facts.nativeArchitecture == PROCESSOR_ARCHITECTURE_AMD64 ||
                              *facts.nativeArchitecture == PROCESSOR_ARCHITECTURE_ARM64;
        facts.wow64 = !facts.process64 && system64;
    }
    return facts;
}

std::mutex& factsMutex() {
    static std::mutex m;
    return m;
}

std::optional<OsFacts>& replacement() {
    static std::optional<OsFacts> facts;
    return facts;
}

} // namespace

std::uint16_t architectureFromMachine(const QString& machine) {
    if (machine == QLatin1String("x86_64")) return PROCESSOR_ARCHITECTURE_AMD64;
    if (machine == QLatin1String("aarch64") || machine == QLatin1String("arm64"))
        return PROCESSOR_ARCHITECTURE_ARM64;
    if (machine.size() == 4 && machine.startsWith(QLatin1Char('i')) &&
        machine.endsWith(QLatin1String("86")) && machine[1] >= QLatin1Char('3') &&
        machine[1] <= QLatin1Char('6'))
        return PROCESSOR_ARCHITECTURE_INTEL;
    return PROCESSOR_ARCHITECTURE_UNKNOWN;
}

OsFacts osFacts() {
    static const OsFacts host = readHostFacts();
    std::lock_guard lock(factsMutex());
    return replacement() ? *replacement() : host;
}

std::optional<OsFacts> setOsFacts(std::optional<OsFacts> facts) {
    std::lock_guard lock(factsMutex());
    std::optional<OsFacts> previous = std::move(replacement());
    replacement() = std::move(facts);
    return previous;
}

} // namespace platform
