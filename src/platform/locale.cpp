#include "platform/locale.h"

#include <QByteArray>

#include <array>

namespace platform {
namespace {

struct Row {
    LocaleInfo info;
    bool mainOfLanguage; // the id a bare language code ("zh", "es") stands for
};

// clang-format off
constexpr std::array kLocales = {
    Row{{0x0401, "ar_SA", "العربية (المملكة العربية السعودية)"}, true},
    Row{{0x0402, "bg_BG", "български (България)"}, true},
    Row{{0x0403, "ca_ES", "català (Espanya)"}, true},
    Row{{0x0404, "zh_TW", "中文(台灣)"}, false},
    Row{{0x0405, "cs_CZ", "čeština (Česká republika)"}, true},
    Row{{0x0406, "da_DK", "dansk (Danmark)"}, true},
    Row{{0x0407, "de_DE", "Deutsch (Deutschland)"}, true},
    Row{{0x0408, "el_GR", "Ελληνικά (Ελλάδα)"}, true},
    Row{{0x0409, "en_US", "English (United States)"}, true},
    Row{{0x040B, "fi_FI", "suomi (Suomi)"}, true},
    Row{{0x040C, "fr_FR", "français (France)"}, true},
    Row{{0x040D, "he_IL", "עברית (ישראל)"}, true},
    Row{{0x040E, "hu_HU", "magyar (Magyarország)"}, true},
    Row{{0x040F, "is_IS", "íslenska (Ísland)"}, true},
    Row{{0x0410, "it_IT", "italiano (Italia)"}, true},
    Row{{0x0411, "ja_JP", "日本語 (日本)"}, true},
    Row{{0x0412, "ko_KR", "한국어 (대한민국)"}, true},
    Row{{0x0413, "nl_NL", "Nederlands (Nederland)"}, true},
    Row{{0x0414, "nb_NO", "norsk bokmål (Norge)"}, true},
    Row{{0x0415, "pl_PL", "polski (Polska)"}, true},
    Row{{0x0416, "pt_BR", "português (Brasil)"}, true},
    Row{{0x0418, "ro_RO", "română (România)"}, true},
    Row{{0x0419, "ru_RU", "русский (Россия)"}, true},
    Row{{0x041A, "hr_HR", "hrvatski (Hrvatska)"}, true},
    Row{{0x041B, "sk_SK", "slovenčina (Slovensko)"}, true},
    Row{{0x041D, "sv_SE", "svenska (Sverige)"}, true},
    Row{{0x041E, "th_TH", "ไทย (ไทย)"}, true},
    Row{{0x041F, "tr_TR", "Türkçe (Türkiye)"}, true},
    Row{{0x0421, "id_ID", "Bahasa Indonesia (Indonesia)"}, true},
    Row{{0x0422, "uk_UA", "українська (Україна)"}, true},
    Row{{0x0423, "be_BY", "беларуская (Беларусь)"}, true},
    Row{{0x0424, "sl_SI", "slovenščina (Slovenija)"}, true},
    Row{{0x0425, "et_EE", "eesti (Eesti)"}, true},
    Row{{0x0426, "lv_LV", "latviešu (Latvija)"}, true},
    Row{{0x0427, "lt_LT", "lietuvių (Lietuva)"}, true},
    Row{{0x0429, "fa_IR", "فارسی (ایران)"}, true},
    Row{{0x042A, "vi_VN", "Tiếng Việt (Việt Nam)"}, true},
    Row{{0x0439, "hi_IN", "हिन्दी (भारत)"}, true},
    Row{{0x043E, "ms_MY", "Bahasa Melayu (Malaysia)"}, true},
    Row{{0x0804, "zh_CN", "中文(中华人民共和国)"}, true},
    Row{{0x0807, "de_CH", "Deutsch (Schweiz)"}, false},
    Row{{0x0809, "en_GB", "English (United Kingdom)"}, false},
    Row{{0x080A, "es_MX", "español (México)"}, false},
    Row{{0x080C, "fr_BE", "français (Belgique)"}, false},
    Row{{0x0810, "it_CH", "italiano (Svizzera)"}, false},
    Row{{0x0813, "nl_BE", "Nederlands (België)"}, false},
    Row{{0x0814, "nn_NO", "norsk nynorsk (Noreg)"}, true},
    Row{{0x0816, "pt_PT", "português (Portugal)"}, false},
    Row{{0x0C04, "zh_HK", "中文(香港特別行政區)"}, false},
    Row{{0x0C07, "de_AT", "Deutsch (Österreich)"}, false},
    Row{{0x0C09, "en_AU", "English (Australia)"}, false},
    Row{{0x0C0A, "es_ES", "español (España)"}, true},
    Row{{0x0C0C, "fr_CA", "français (Canada)"}, false},
    Row{{0x1004, "zh_SG", "中文(新加坡)"}, false},
    Row{{0x1009, "en_CA", "English (Canada)"}, false},
    Row{{0x100C, "fr_CH", "français (Suisse)"}, false},
    Row{{0x1404, "zh_MO", "中文(澳門特別行政區)"}, false},
    Row{{0x1409, "en_NZ", "English (New Zealand)"}, false},
    Row{{0x1809, "en_IE", "English (Ireland)"}, false},
    Row{{0x2C0A, "es_AR", "español (Argentina)"}, false},
};
// clang-format on

constexpr std::array<LocaleInfo, kLocales.size()> makeInfos() {
    std::array<LocaleInfo, kLocales.size()> infos{};
    for (std::size_t i = 0; i < kLocales.size(); ++i)
        infos[i] = kLocales[i].info;
    return infos;
}
constexpr auto kInfos = makeInfos();

// Old or alternative language codes that name a language of the table.
constexpr std::pair<const char*, const char*> kLanguageAliases[] = {{"no", "nb"}, {"iw", "he"}, {"in", "id"}};

QByteArray languageOf(const char* localeName) {
    const QByteArray name(localeName);
    return name.left(name.indexOf('_'));
}

} // namespace

std::uint16_t languageIdOfLocaleName(const QString& name) {
    QByteArray text = name.trimmed().toLatin1();
    // "ll_CC.codeset@modifier": only the language and the territory matter.
    for (char cut : {'.', '@'}) {
        const qsizetype at = text.indexOf(cut);
        if (at >= 0) text.truncate(at);
    }
    text.replace('-', '_');
    const qsizetype sep = text.indexOf('_');
    QByteArray language = (sep < 0 ? text : text.left(sep)).toLower();
    const QByteArray territory = sep < 0 ? QByteArray() : text.mid(sep + 1).toUpper();
    if (language.isEmpty() || language == "c" || language == "posix") return kDefaultLanguageId;
    for (auto [alias, real] : kLanguageAliases)
        if (language == alias) language = real;

    const QByteArray full = language + '_' + territory;
    for (const Row& r : kLocales)
        if (full == r.info.localeName) return r.info.languageId;
    for (const Row& r : kLocales)
        if (r.mainOfLanguage && language == languageOf(r.info.localeName)) return r.info.languageId;
    return kDefaultLanguageId;
}

std::uint16_t systemDefaultLanguageId() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty()) return languageIdOfLocaleName(QString::fromLatin1(value));
    }
    return kDefaultLanguageId;
}

std::span<const LocaleInfo> supportedLocales() {
    return kInfos;
}

QString abbreviatedLanguageName(std::uint16_t languageId) {
    // clang-format off
    static constexpr std::pair<std::uint16_t, const char*> kAbbreviations[] = {
        {0x0401, "ARA"}, {0x0402, "BGR"}, {0x0403, "CAT"}, {0x0404, "CHT"}, {0x0405, "CSY"},
        {0x0406, "DAN"}, {0x0407, "DEU"}, {0x0408, "ELL"}, {0x0409, "ENU"}, {0x040B, "FIN"},
        {0x040C, "FRA"}, {0x040D, "HEB"}, {0x040E, "HUN"}, {0x040F, "ISL"}, {0x0410, "ITA"},
        {0x0411, "JPN"}, {0x0412, "KOR"}, {0x0413, "NLD"}, {0x0414, "NOR"}, {0x0415, "PLK"},
        {0x0416, "PTB"}, {0x0418, "ROM"}, {0x0419, "RUS"}, {0x041A, "HRV"}, {0x041B, "SKY"},
        {0x041D, "SVE"}, {0x041E, "THA"}, {0x041F, "TRK"}, {0x0421, "IND"}, {0x0422, "UKR"},
        {0x0423, "BEL"}, {0x0424, "SLV"}, {0x0425, "ETI"}, {0x0426, "LVI"}, {0x0427, "LTH"},
        {0x0429, "FAR"}, {0x042A, "VIT"}, {0x0439, "HIN"}, {0x043E, "MSL"}, {0x0804, "CHS"},
        {0x0807, "DES"}, {0x0809, "ENG"}, {0x080A, "ESM"}, {0x080C, "FRB"}, {0x0810, "ITS"},
        {0x0813, "NLB"}, {0x0814, "NON"}, {0x0816, "PTG"}, {0x0C04, "ZHH"}, {0x0C07, "DEA"},
        {0x0C09, "ENA"}, {0x0C0A, "ESN"}, {0x0C0C, "FRC"}, {0x1004, "ZHI"}, {0x1009, "ENC"},
        {0x100C, "FRS"}, {0x1404, "ZHM"}, {0x1409, "ENZ"}, {0x1809, "ENI"}, {0x2C0A, "ESS"},
    };
    // clang-format on
    for (auto [id, abbreviation] : kAbbreviations)
        if (id == languageId) return QString::fromLatin1(abbreviation);
    return {};
}

} // namespace platform
