#include "platform/locale.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QString>

#include <optional>
#include <set>
#include <string>

namespace {

using platform::languageIdOfLocaleName;

TEST(Locale, LocaleNamesMapToLanguageIds) {
    struct Case {
        const char* name;
        std::uint16_t id;
    };
    for (const Case& c : {Case{"en_US.UTF-8", 0x0409},
                          Case{"zh_CN.UTF-8", 0x0804},
                          Case{"zh_TW.UTF-8", 0x0404},
                          Case{"zh_HK.UTF-8", 0x0C04},
                          Case{"zh_SG", 0x1004},
                          Case{"zh", 0x0804},
                          Case{"de_DE.UTF-8", 0x0407},
                          Case{"de_AT@euro", 0x0C07},
                          Case{"fr_CA", 0x0C0C},
                          Case{"es_ES.UTF-8", 0x0C0A},
                          Case{"es", 0x0C0A},
                          Case{"pt-BR", 0x0416},
                          Case{"pt_PT", 0x0816},
                          Case{"en_GB", 0x0809},
                          Case{"EN_gb", 0x0809},
                          Case{"en_IN", 0x0409},
                          Case{"ru_RU.KOI8-R", 0x0419},
                          Case{"no_NO", 0x0414},
                          Case{"nn_NO", 0x0814},
                          Case{"ja_JP.eucJP", 0x0411},
                          Case{"C", 0x0409},
                          Case{"C.UTF-8", 0x0409},
                          Case{"POSIX", 0x0409},
                          Case{"", 0x0409},
                          Case{"xx_YY", 0x0409},
                          Case{"_", 0x0409},
                          Case{"@", 0x0409}}) {
        EXPECT_EQ(languageIdOfLocaleName(QString::fromLatin1(c.name)), c.id) << c.name;
    }
}

TEST(Locale, EnvironmentIsReadInMessageOrder) {
    kxtest::TempEnv env;
    using V = std::optional<std::string>;
    struct Case {
        V all, messages, lang;
        std::uint16_t id;
    };
    for (const Case& c :
         {Case{"zh_TW.UTF-8", "de_DE", "fr_FR", 0x0404}, Case{"", "de_DE", "fr_FR", 0x0407},
          Case{std::nullopt, std::nullopt, "zh_CN.UTF-8", 0x0804},
          Case{std::nullopt, std::nullopt, "zh_HK.UTF-8", 0x0C04}, Case{"C", "zh_CN", "zh_CN", 0x0409},
          Case{std::nullopt, std::nullopt, std::nullopt, 0x0409}}) {
        env.setVar("LC_ALL", c.all);
        env.setVar("LC_MESSAGES", c.messages);
        env.setVar("LANG", c.lang);
        EXPECT_EQ(platform::systemDefaultLanguageId(), c.id)
            << c.all.value_or("-") << " " << c.lang.value_or("-");
    }
}

TEST(Locale, TableHasDistinctIdsAndNames) {
    std::set<std::uint16_t> ids;
    std::set<QString> names;
    std::uint16_t previous = 0;
    for (const platform::LocaleInfo& l : platform::supportedLocales()) {
        EXPECT_TRUE(ids.insert(l.languageId).second) << l.localeName;
        EXPECT_TRUE(names.insert(QString::fromUtf8(l.nativeName)).second) << l.localeName;
        EXPECT_GT(l.languageId, previous) << "ascending order";
        previous = l.languageId;
        // Every locale of the table maps back to its own id.
        EXPECT_EQ(languageIdOfLocaleName(QString::fromLatin1(l.localeName)), l.languageId) << l.localeName;
    }
    for (std::uint16_t id : {0x0409, 0x0804, 0x0404, 0x0C04})
        EXPECT_TRUE(ids.count(id)) << id;
}

} // namespace

TEST(Locale, EveryKnownLanguageHasAnAbbreviation) {
    for (const platform::LocaleInfo& locale : platform::supportedLocales()) {
        const QString abbreviation = platform::abbreviatedLanguageName(locale.languageId);
        EXPECT_EQ(abbreviation.size(), 3) << locale.localeName;
        EXPECT_EQ(abbreviation, abbreviation.toUpper()) << locale.localeName;
    }
    EXPECT_EQ(platform::abbreviatedLanguageName(0x0409), "ENU");
    EXPECT_EQ(platform::abbreviatedLanguageName(0x0804), "CHS");
    EXPECT_EQ(platform::abbreviatedLanguageName(0x0404), "CHT");
    EXPECT_EQ(platform::abbreviatedLanguageName(0x0C04), "ZHH");
    EXPECT_EQ(platform::abbreviatedLanguageName(0x7777), "");
}
