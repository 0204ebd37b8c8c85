#include "config/uiLanguage_ids.h"

#include "platform/locale.h"

namespace {

QString hexId(std::uint16_t id) {
    return QStringLiteral("%1").arg(id, 4, 16, QLatin1Char('0'));
}

// Only the main thread builds and reads the table.
std::vector<TLocaleTableEntry>& table() {
    static std::vector<TLocaleTableEntry> instance;
    return instance;
}

} // namespace

QString GetOSDefaultLang() {
    return hexId(platform::systemDefaultLanguageId()).toUpper();
}

void BuildLocaleTable() {
    std::vector<TLocaleTableEntry> built;
    for (const platform::LocaleInfo& locale : platform::supportedLocales())
        built.push_back({hexId(locale.languageId), QString::fromUtf8(locale.nativeName)});
    table() = std::move(built);
}

const std::vector<TLocaleTableEntry>& LocaleTable() {
    return table();
}

QString GetLanguageLongNameByShortID(const QString& ShortID) {
    for (const TLocaleTableEntry& entry : table())
        if (entry.LanguageId.compare(ShortID, Qt::CaseInsensitive) == 0) return entry.NativeName;
    return {};
}
