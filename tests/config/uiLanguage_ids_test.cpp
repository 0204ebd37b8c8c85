#include "config/uiLanguage_ids.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

namespace {

// Kept in one test: the table is process-wide and starts empty.
TEST(LanguageIds, DefaultLanguageAndLocaleTable) {
    kxtest::TempEnv env;
    env.setVar("LC_ALL", std::nullopt);
    env.setVar("LC_MESSAGES", std::nullopt);

    EXPECT_EQ(GetLanguageLongNameByShortID("0409"), QString()) << "no table before a language component";
    for (auto [lang, id] :
         {std::pair{"en_US.UTF-8", "0409"}, std::pair{"zh_CN.UTF-8", "0804"},
          std::pair{"zh_TW.UTF-8", "0404"}, std::pair{"zh_HK.UTF-8", "0C04"}, std::pair{"es_AR", "2C0A"}}) {
        env.setVar("LANG", lang);
        EXPECT_EQ(GetOSDefaultLang(), QString(id)) << lang;
    }

    BuildLocaleTable();
    EXPECT_EQ(GetLanguageLongNameByShortID("0409"), QString("English (United States)"));
    EXPECT_EQ(GetLanguageLongNameByShortID("0804"), QString::fromUtf8("中文(中华人民共和国)"));
    EXPECT_FALSE(GetLanguageLongNameByShortID("0404").isEmpty());
    EXPECT_NE(GetLanguageLongNameByShortID("0404"), GetLanguageLongNameByShortID("0804"));
    EXPECT_EQ(GetLanguageLongNameByShortID("0C04"), GetLanguageLongNameByShortID("0c04")) << "case ignored";
    EXPECT_FALSE(GetLanguageLongNameByShortID("0C04").isEmpty());
    EXPECT_EQ(GetLanguageLongNameByShortID("CH"), QString());
    EXPECT_EQ(GetLanguageLongNameByShortID(""), QString());
    for (const TLocaleTableEntry& e : LocaleTable())
        EXPECT_EQ(e.LanguageId, e.LanguageId.toLower());

    const auto size = LocaleTable().size();
    BuildLocaleTable();
    EXPECT_EQ(LocaleTable().size(), size) << "building again replaces the table";
}

} // namespace
