// config.ini: the text parsed, then read the ways the programs read it (sections, series, numbers).
#include "FuzzEnv.h"
#include "platform/inifile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const platform::IniFile ini = platform::IniFile::fromText(kxfuzz::bytesOf(data, size));
    for (const QString section : {QStringLiteral("IncludeHIDDeviceList"), QStringLiteral("HelpFiles"),
                                  QStringLiteral("Option"), QStringLiteral("a")}) {
        (void)ini.sectionExists(section);
        for (const QString& key : ini.keys(section)) {
            (void)ini.readString(section, key);
            (void)ini.readInteger(section, key, -1);
        }
        (void)ini.readSeries(section, QStringLiteral("id"), 101);
    }
    return 0;
}
