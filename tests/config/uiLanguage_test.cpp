#include "config/uiLanguage.h"
#include "skin/SkinStyle.h"
#include "platform/fs.h"
#include "skin/SkinButton.h"
#include "skin/SkinLabel.h"
#include "support/GuiApp.h"
#include "support/LanguageImage.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QWidget>

#include <memory>

using kxtest::languageFile;
using kxtest::LanguageImage;

namespace {

const QString chineseClosed = QString::fromUtf8("关闭");

// A store like the shipped one, small: three languages in the order the programs expect.
QByteArray threeLanguages() {
    return languageFile({"Apply", "Cancel", "Closed", "Turn Off", "Warning", "Hint text"},
                        {{"0409",
                          {"Apply=Apply", "Cancel=Cancel", "Closed=Closed", "Turn Off=Turn Off",
                           "Warning=Warning", "Hint text=Hint text"}},
                         {"0804",
                          {QString::fromUtf8("Apply=应用"), QString::fromUtf8("Cancel=取消"),
                           "Closed=" + chineseClosed, "Turn Off=" + chineseClosed,
                           QString::fromUtf8("Warning=警告"), QString::fromUtf8("Hint text=提示")}},
                         {"0404",
                          {QString::fromUtf8("Apply=套用"), QString::fromUtf8("Closed=關閉"),
                           QString::fromUtf8("Turn Off=關閉"), QString::fromUtf8("Warning=警告")}}});
}

class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::guiApp();
        SwitchLanguageOff();
        env_.setVar("LC_ALL", "en_US.UTF-8");
        platform::setProgramFolder(env_.path("programs"));
    }
    void TearDown() override {
        SwitchLanguageOff();
        platform::setProgramFolder(QString());
    }
    void installFile(const QByteArray& image) { kxtest::writeFile(env_.path("programs/ui.local"), image); }

    kxtest::TempEnv env_;
};

// ---- Reading the file ----

TEST(LanguageLines, BreakRules) {
    const QString zero(QChar(0));
    struct Case {
        QString block;
        QStringList lines;
    } cases[] = {
        {"", {}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\nb\rc\x0b"
         "d\x0c"
         "e",
         {"a", "b", "c", "d", "e"}},
        {QString("a") + QChar(0x2028) + "b" + QChar(0x2029), {"a", "b"}},
        {"a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"\r\n", {""}},
        {"a\r\nb" + zero + "c\r\n", {"a", "b"}},
        {"    four blanks\r\n", {"    four blanks"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitLanguageLines(c.block), c.lines) << c.block.toStdString();
}

TEST(LanguageFile, ReadsSourcesAndLanguagesInFileOrder) {
    const auto store = ParseLanguageStream(threeLanguages());
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SourceTexts,
              QStringList({"Apply", "Cancel", "Closed", "Hint text", "Turn Off", "Warning"}))
        << "the source texts are a sorted set";
    ASSERT_EQ(store->Languages.size(), 3u);
    EXPECT_EQ(store->Languages[0].Name, "0409");
    EXPECT_EQ(store->Languages[1].Name, "0804");
    EXPECT_EQ(store->Languages[2].Name, "0404");
    EXPECT_EQ(store->Languages[2].Lines.size(), 4);
}

TEST(LanguageFile, NoLanguagesIsAValidStore) {
    const auto store = ParseLanguageStream(languageFile({"Apply"}, {}));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->SourceTexts, QStringList({"Apply"}));
    EXPECT_TRUE(store->Languages.empty());
}

TEST(LanguageFile, TablesAreSortedWithoutRepeatedLines) {
    const auto store = ParseLanguageStream(languageFile({}, {{"X", {"b=2", "a=1", "b=2", "a=0"}}}));
    ASSERT_TRUE(store);
    EXPECT_EQ(store->Languages[0].Lines, QStringList({"a=0", "a=1", "b=2"}));
}

TEST(LanguageFile, EveryCutOffImageIsRefused) {
    const QByteArray whole = threeLanguages();
    ASSERT_TRUE(ParseLanguageStream(whole));
    for (qsizetype size = 0; size < whole.size(); ++size)
        EXPECT_FALSE(ParseLanguageStream(whole.left(size))) << "cut at byte " << size;
}

TEST(LanguageFile, BadLengthsAndCountsAreRefused) {
    struct Case {
        const char* what;
        QByteArray image;
    } cases[] = {
        {"negative source length", LanguageImage().int32(-1).int32(0).bytes},
        {"source length past the end", LanguageImage().int32(1000).units("ab").int32(0).bytes},
        {"huge source length", LanguageImage().int32(0x7fffffff).bytes},
        {"language count past the end", LanguageImage().text("a\r\n").int32(3).text("0409").text("").bytes},
        {"language count of 2^32-1", LanguageImage().text("").int32(-1).bytes},
        {"negative name length", LanguageImage().text("").int32(1).int32(-4).units("0409").text("").bytes},
        {"negative table length", LanguageImage().text("").int32(1).text("0409").int32(-2).bytes},
        {"table length past the end",
         LanguageImage().text("").int32(1).text("0409").int32(50).units("a=b").bytes},
        {"odd byte at the end of a text", LanguageImage().int32(2).bytes + QByteArray("abc")},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(ParseLanguageStream(c.image, &error)) << c.what;
        EXPECT_FALSE(error.isEmpty()) << c.what;
    }
}

// ---- Translate ----

TEST_F(LanguageTest, TranslateHitMissAndEmpty) {
    installFile(languageFile({"Apply", "Cancel"}, {{"0804", {QString::fromUtf8("Apply=应用")}}}));
    QWidget window;
    auto* language = new TuiLanguage(&window);
    EXPECT_EQ(Translate("Apply"), "Apply") << "no language selected yet";
    language->SetLang("0804");
    EXPECT_EQ(Translate("Apply"), QString::fromUtf8("应用"));
    EXPECT_EQ(Translate("Cancel"), "Cancel");
    EXPECT_EQ(Translate(""), "");
    EXPECT_EQ(CurrentLanguageName(), "0804");
}

TEST_F(LanguageTest, TranslateLineRules) {
    const QString please = "Please connect your mouse device before apply new settings!";
    installFile(languageFile({}, {{"T",
                                   {"    " + please + "=indented", please + "=plain", "Empty=", "A=x",
                                    "A=", "x=y=z", "Reset=R"}}}));
    QWidget window;
    auto* language = new TuiLanguage(&window);
    language->SetLang("t");
    EXPECT_EQ(Translate("    " + please), "indented") << "leading blanks belong to the source text";
    EXPECT_EQ(Translate(please), "plain");
    EXPECT_EQ(Translate("Empty"), "Empty") << "an empty value is no translation";
    EXPECT_EQ(Translate("A"), "A") << "the first line in sorted order (\"A=\") decides";
    EXPECT_EQ(Translate("x=y"), "x=y") << "a source text holding \"=\" is never found";
    EXPECT_EQ(Translate("x"), "y=z") << "the value is everything after the first \"=\"";
    EXPECT_EQ(Translate("reset"), "reset") << "sources are compared with case";
}

// ---- The component ----

TEST_F(LanguageTest, LanguageQueries) {
    installFile(languageFile({}, {{"0409", {}}, {"CH", {}}, {"0404", {}}}));
    QWidget window;
    TuiLanguage language(&window);
    EXPECT_EQ(language.LanguageCount(), 3);
    EXPECT_EQ(language.GetLanguageIndexByShortID("ch"), 1);
    EXPECT_EQ(language.GetLanguageIndexByShortID("0804"), -1);
    EXPECT_EQ(language.GetLanguageShortIDByIndex(2), "0404");
    EXPECT_EQ(language.GetLanguageShortIDByIndex(3), "");
    EXPECT_EQ(language.GetLanguageShortIDByIndex(-1), "");
    EXPECT_EQ(language.LanguageNames(), QStringList({"0409", "CH", "0404"}));
    EXPECT_EQ(language.GetLanguageLongNameByShortID("0409"), "English (United States)")
        << "the component builds the locale table";
}

TEST_F(LanguageTest, UnknownLanguageKeepsTheCurrentOne) {
    installFile(languageFile({}, {{"0804", {QString::fromUtf8("Apply=应用")}}, {"en", {"Apply=English"}}}));
    QWidget window;
    TuiLanguage language(&window);
    language.SetLang("0804");
    language.SetLang("0404");
    EXPECT_EQ(language.Lang(), "0404");
    EXPECT_EQ(Translate("Apply"), QString::fromUtf8("应用"));
    language.SetLang("en");
    EXPECT_EQ(Translate("Apply"), "Apply") << "\"en\" switches off, even with a language named \"en\"";
    EXPECT_EQ(CurrentLanguageName(), "");
    language.SetLang("EN");
    EXPECT_EQ(Translate("Apply"), "English") << "only \"en\" exactly switches off";
}

TEST_F(LanguageTest, TraditionalChineseDrawsWithItsOwnGlyphs) {
    installFile(languageFile({}, {{"0804", {}}, {"0404", {}}}));
    QWidget window;
    TuiLanguage language(&window);
    const auto cjkFamily = [] { return skin::skinFont(12).families().value(1); };
    language.SetLang("0404");
    EXPECT_EQ(cjkFamily(), QString(skin::kTraditionalCjkFontFamily));
    language.SetLang("0804");
    EXPECT_EQ(cjkFamily(), QString(skin::kCjkFallbackFontFamily));
    language.SetLang("0409");
    EXPECT_EQ(cjkFamily(), QString(skin::kCjkFallbackFontFamily));
}

TEST_F(LanguageTest, MissingOrBrokenFileGivesNoLanguages) {
    {
        QWidget window;
        TuiLanguage language(&window);
        EXPECT_EQ(language.LanguageCount(), 0);
        language.SetLang("0804");
        EXPECT_EQ(Translate("Apply"), "Apply");
    }
    QByteArray broken = threeLanguages();
    broken.chop(3);
    installFile(broken);
    QWidget window;
    TuiLanguage language(&window);
    EXPECT_EQ(language.LanguageCount(), 0);
    EXPECT_TRUE(language.SourceTexts().isEmpty());
}

TEST_F(LanguageTest, WindowTableComesAfterTheFile) {
    installFile(threeLanguages());
    const QByteArray formTable = languageFile(
        {"About"}, {{"CH", {QString::fromUtf8("About=关于软件")}}, {"US", {}}, {"0409", {"About=X"}}});
    QWidget window;
    TuiLanguage language(&window, formTable);
    EXPECT_EQ(language.LanguageNames(), QStringList({"0409", "0804", "0404", "CH", "US", "0409"}));
    EXPECT_EQ(language.SourceTexts(), QStringList({"About"})) << "the window's sources replace the file's";
    language.SetLang("0409");
    EXPECT_EQ(Translate("About"), "About") << "the file's 0409 is found first";

    platform::setProgramFolder(env_.path("elsewhere"));
    QWidget other;
    TuiLanguage withoutFile(&other, formTable);
    EXPECT_EQ(withoutFile.GetLanguageShortIDByIndex(0), "CH");
}

TEST_F(LanguageTest, AutomaticSelectionUsesTheAbbreviatedLanguageName) {
    const QByteArray formTable =
        languageFile({"Exit"}, {{"CH", {QString::fromUtf8("Exit=退出软件")}}, {"US", {}}});
    struct Case {
        const char* locale;
        const char* requested;
        const char* translation;
    } cases[] = {
        {"zh_CN.UTF-8", "ch", "退出软件"},
        {"zh_TW.UTF-8", "ch", "退出软件"},
        {"zh_HK.UTF-8", "zh", "Exit"},
        {"en_US.UTF-8", "en", "Exit"},
    };
    for (const Case& c : cases) {
        SwitchLanguageOff();
        env_.setVar("LC_ALL", c.locale);
        QWidget window;
        TuiLanguage language(&window, formTable);
        EXPECT_EQ(language.RequestedLanguageName(), c.requested) << c.locale;
        EXPECT_EQ(Translate("Exit"), QString::fromUtf8(c.translation)) << c.locale;
        EXPECT_EQ(language.Lang(), "") << "the automatic selection does not set the component's language";
    }
    // The configuration program's languages are ids, so its file never matches.
    SwitchLanguageOff();
    env_.setVar("LC_ALL", "zh_CN.UTF-8");
    installFile(threeLanguages());
    QWidget window;
    TuiLanguage language(&window);
    EXPECT_EQ(CurrentLanguageName(), "");
}

// ---- Re-labelling windows ----

struct Window {
    QWidget form;
    TuiLanguage* language;
    skin::Label* closedLabel;
    skin::BitmapStateButton* applyButton;
    QLabel* plainLabel;
    QPushButton* turnOff;
    QMenu* menu;
    QLabel* frozen;

    Window() {
        form.setWindowTitle("Warning");
        language = new TuiLanguage(&form);
        closedLabel = new skin::Label("Closed", &form);
        closedLabel->setHint("Hint text");
        applyButton = new skin::BitmapStateButton("Apply", &form);
        auto* panel = new QWidget(&form);
        plainLabel = new QLabel("Closed", panel);
        turnOff = new QPushButton("Turn Off", panel);
        turnOff->setToolTip("Hint text");
        menu = new QMenu("Cancel", &form);
        menu->addAction("Apply");
        frozen = new QLabel("Apply", &form);
        skin::setNoTranslate(frozen);
    }
};

TEST_F(LanguageTest, SwitchingBackAndForthNeverMixesTexts) {
    installFile(threeLanguages());
    Window w;
    const QString traditionalClosed = QString::fromUtf8("關閉");
    struct Step {
        const char* id;
        QString title, closed, apply, plain, turnOff, hint;
    } steps[] = {
        {"0804", QString::fromUtf8("警告"), chineseClosed, QString::fromUtf8("应用"), chineseClosed,
         chineseClosed, QString::fromUtf8("提示")},
        {"0409", "Warning", "Closed", "Apply", "Closed", "Turn Off", "Hint text"},
        {"0404", QString::fromUtf8("警告"), traditionalClosed, QString::fromUtf8("套用"), traditionalClosed,
         traditionalClosed, "Hint text"},
        {"0804", QString::fromUtf8("警告"), chineseClosed, QString::fromUtf8("应用"), chineseClosed,
         chineseClosed, QString::fromUtf8("提示")},
        {"en", "Warning", "Closed", "Apply", "Closed", "Turn Off", "Hint text"},
    };
    for (const Step& s : steps) {
        w.language->SetLang(s.id);
        EXPECT_EQ(w.form.windowTitle(), s.title) << s.id;
        EXPECT_EQ(w.closedLabel->shownText(), s.closed) << s.id;
        EXPECT_EQ(w.closedLabel->toolTip(), s.hint) << s.id;
        EXPECT_EQ(w.applyButton->text(), s.apply) << s.id;
        EXPECT_EQ(w.plainLabel->text(), s.plain) << s.id;
        EXPECT_EQ(w.turnOff->text(), s.turnOff) << s.id << ": two sources share one translation";
        EXPECT_EQ(w.turnOff->toolTip(), s.hint) << s.id;
        EXPECT_EQ(w.closedLabel->text(), "Closed") << "the source stays";
        EXPECT_EQ(w.menu->title(), "Cancel") << "menus translate their own items";
        EXPECT_EQ(w.menu->actions().first()->text(), "Apply");
        EXPECT_EQ(w.frozen->text(), "Apply") << "a flagged control is never translated";
    }
}

TEST_F(LanguageTest, TextSetByTheProgramBecomesTheNewSource) {
    installFile(threeLanguages());
    Window w;
    w.language->SetLang("0804");
    w.plainLabel->setText("Warning");
    w.language->SetLang("0404");
    EXPECT_EQ(w.plainLabel->text(), QString::fromUtf8("警告"));
    w.language->SetLang("0409");
    EXPECT_EQ(w.plainLabel->text(), "Warning");
}

TEST_F(LanguageTest, SkinnedControlsOfOtherWindowsFollowTheLanguage) {
    installFile(threeLanguages());
    QWidget mainWindow;
    TuiLanguage language(&mainWindow);
    QWidget unregistered;
    auto* label = new skin::Label("Warning", &unregistered);
    auto* plain = new QLabel("Warning", &unregistered);
    language.SetLang("0804");
    EXPECT_EQ(label->shownText(), QString::fromUtf8("警告"));
    EXPECT_EQ(plain->text(), "Warning") << "only registered windows are walked";
    EXPECT_EQ(TuiLanguage::RegisteredWindows(), QList<QWidget*>({&mainWindow}));
}

TEST_F(LanguageTest, DestroyedWindowsLeaveTheRegistration) {
    {
        QWidget window;
        new TuiLanguage(&window);
        EXPECT_EQ(TuiLanguage::RegisteredWindows().size(), 1);
    }
    EXPECT_TRUE(TuiLanguage::RegisteredWindows().isEmpty());
}

} // namespace
