#include "device/pubunit_tellmark_otherconfig.h"

#include "platform/fs.h"
#include "platform/inifile.h"

void LoadOtherConfig(TOtherConfig& config, QStringList& helpFiles) {
    config = TOtherConfig{};
    helpFiles.clear();
    const platform::IniFile ini(platform::joinPath(platform::programFolder(), QStringLiteral("config.ini")));
    config.Nologo = ini.readInteger(QStringLiteral("OtherConfig"), QStringLiteral("NoLogo"), 0);
    const QString section = QStringLiteral("HelpFiles");
    for (const QString& key : ini.keys(section)) {
        const QString value = ini.readString(section, key);
        if (!value.isEmpty()) helpFiles << key + QLatin1Char('=') + value;
    }
}
