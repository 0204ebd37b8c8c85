#include "config/HelpUnit.h"
#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_otherconfig.h"
#include "platform/fs.h"
#include "platform/shell.h"
#include "skin/SkinArt.h"
#include "support/GuiApp.h"
#include "support/LanguageImage.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>

#include <map>
#include <tuple>

namespace {

using skin::FramelessWindow;

TEST(HelpFiles, PicksTheLanguageElseEnglish) {
    const QStringList both{"0409=manual_en.pdf", "0804=manual_cn.pdf"};
    struct Case {
        QStringList list;
        const char* language;
        const char* file;
    } cases[] = {
        {both, "0804", "manual_cn.pdf"},
        {both, "0404", "manual_en.pdf"},
        {both, "", "manual_en.pdf"},
        {{"0804=manual_cn.pdf"}, "0404", ""},
        {{"0804=manual_cn.pdf"}, "0804", "manual_cn.pdf"},
        {{"0c04=hk.pdf", "0409=en.pdf"}, "0C04", "hk.pdf"},
        {{"0804=", "0409=en.pdf"}, "0804", "en.pdf"},
        {{}, "0409", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpFileForLanguage(c.list, c.language), c.file)
            << c.language << " in " << c.list.join(';').toStdString();
}

class HelpWindow : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::guiApp();
        SwitchLanguageOff();
        folder_ = env_.path("programs");
        platform::setProgramFolder(folder_);
        previous_ = platform::setShellOpener([this](const QString& target) {
            opened_.append(target);
            return true;
        });
    }
    void TearDown() override {
        platform::setShellOpener(previous_);
        SwitchLanguageOff();
        platform::setProgramFolder(QString());
    }
    QString inFolder(const QString& name) const { return QDir(folder_).canonicalPath() + "/" + name; }

    // Opens the help window with the language component, presses the first "OPEN" and returns
    // what was handed to the shell.
    QStringList openManual(TuiLanguage* language, const QStringList& helpFiles) {
        opened_.clear();
        skin::ScriptedModal script(
            [](FramelessWindow& window) { static_cast<THelpForm&>(window).bsbtnopen1->click(); });
        ShowHelpDialog(language, helpFiles);
        return opened_;
    }

    kxtest::TempEnv env_;
    QString folder_;
    QStringList opened_;
    platform::ShellOpener previous_;
};

TEST_F(HelpWindow, OnlyFilesInsideTheProgramFolderOpen) {
    kxtest::writeFile(folder_ + "/manual.pdf", "pdf");
    kxtest::writeFile(folder_ + "/docs/manual.pdf", "pdf");
    kxtest::writeFile(env_.path("outside.pdf"), "pdf");
    QFile::link(env_.path("outside.pdf"), folder_ + "/link.pdf");
    QDir().mkpath(folder_ + "/folder.pdf");
    struct Case {
        const char* name;
        QString path;
    } cases[] = {
        {"manual.pdf", inFolder("manual.pdf")},
        {"docs\\manual.pdf", inFolder("docs/manual.pdf")},
        {"docs/../manual.pdf", inFolder("manual.pdf")},
        {"../outside.pdf", ""},
        {"link.pdf", ""},
        {"/etc/passwd", ""},
        {"missing.pdf", ""},
        {"folder.pdf", ""},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpFilePath(c.name), c.path) << c.name;
}

TEST_F(HelpWindow, OpensTheManualOfTheCurrentLanguage) {
    kxtest::writeFile(folder_ + "/ui.local",
                      kxtest::languageFile({}, {{"0409", {}}, {"0804", {}}, {"0404", {}}}));
    kxtest::writeFile(folder_ + "/en.pdf", "pdf");
    kxtest::writeFile(folder_ + "/cn.pdf", "pdf");
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    const QStringList files{"0409=en.pdf", "0804=cn.pdf"};

    language->SetLang("0804");
    EXPECT_EQ(openManual(language, files), QStringList({inFolder("cn.pdf")}));
    language->SetLang("0404");
    EXPECT_EQ(openManual(language, files), QStringList({inFolder("en.pdf")}));
    EXPECT_EQ(openManual(language, {"0804=cn.pdf"}), QStringList()) << "no entry and no 0409 entry";
    EXPECT_EQ(openManual(nullptr, files), QStringList({inFolder("en.pdf")})) << "no language gives 0409";
    EXPECT_EQ(openManual(language, {"0409=gone.pdf"}), QStringList()) << "a missing document opens nothing";
    EXPECT_EQ(openManual(language, {"0409=../en.pdf"}), QStringList());
}

TEST_F(HelpWindow, ManualsNamedInConfigIni) {
    kxtest::writeFile(folder_ + "/config.ini", "[HelpFiles]\n0409=en.pdf\n0804=\n0404=tw.pdf\n");
    kxtest::writeFile(folder_ + "/ui.local",
                      kxtest::languageFile({}, {{"0409", {}}, {"0804", {}}, {"0404", {}}}));
    kxtest::writeFile(folder_ + "/en.pdf", "pdf");
    kxtest::writeFile(folder_ + "/tw.pdf", "pdf");
    TOtherConfig options{};
    QStringList helpFiles;
    LoadOtherConfig(options, helpFiles);
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    language->SetLang("0804");
    EXPECT_EQ(openManual(language, helpFiles), QStringList({inFolder("en.pdf")}))
        << "an empty entry counts as none";
    language->SetLang("0404");
    EXPECT_EQ(openManual(language, helpFiles), QStringList({inFolder("tw.pdf")}));
}

// A manual that cannot be opened is told in a message window, not only on standard error: the
// user who pressed "OPEN" learns why nothing opened.
TEST_F(HelpWindow, AManualThatCannotBeOpenedIsToldInAMessageWindow) {
    kxtest::writeFile(folder_ + "/en.pdf", "pdf");
    const QString failingOpener = env_.path("bin/opener");
    kxtest::writeFile(failingOpener, "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(failingOpener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const struct {
        const char* name;
        QString opener; // the desktop's opener program
        const char* why;
    } cases[] = {
        {"no opener program", env_.path("bin/missing"), "No program to open it was found."},
        {"the opener fails", failingOpener, "The program that opens it failed."},
    };
    platform::setShellOpener({}); // the desktop's opener itself
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString previous = platform::setDesktopOpener(c.opener);
        QStringList messages;
        skin::ScriptedModal script([&](FramelessWindow& window) {
            if (auto* help = qobject_cast<THelpForm*>(&window)) {
                help->bsbtnopen1->click();
                return;
            }
            QStringList texts;
            for (auto* label : window.findChildren<skin::Label*>()) texts << label->text();
            messages << texts.join('|');
            kxtest::saveScreenshot(kxtest::renderWindow(window), QString("help_manual_not_opened_%1")
                                                                     .arg(QString(c.name).replace(' ', '_')));
            window.done(skin::mrOk);
        });
        ShowHelpDialog(nullptr, {"0409=en.pdf"});
        EXPECT_TRUE(kxtest::waitUntil([&] { return !messages.isEmpty(); }));
        kxtest::runEventsFor(100);
        EXPECT_EQ(messages, QStringList{QString("Warning|The user manual could not be opened.|") + c.why});
        platform::setDesktopOpener(previous);
    }
}

TEST_F(HelpWindow, WebButtonOpensOurAddressWhateverTheLabelSays) {
    kxtest::writeFile(
        folder_ + "/ui.local",
        kxtest::languageFile({}, {{"0804", {HelpWebAddressShown + "=http://elsewhere.example/"}}}));
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    language->SetLang("0804");
    QString label;
    skin::ScriptedModal script([&](FramelessWindow& window) {
        auto& help = static_cast<THelpForm&>(window);
        label = help.lblwebsite->shownText();
        help.bsbtnweb->click();
    });
    ShowHelpDialog(language, {});
    EXPECT_EQ(opened_, QStringList({HelpWebAddress}));
    EXPECT_EQ(label, HelpWebAddressShown);
}

TEST_F(HelpWindow, ClickOnTheBackgroundClosesIt) {
    for (const char* where : {"ImageMain", "LabelClass"}) {
        bool stillOpen = true;
        const int result = [&] {
            skin::ScriptedModal script([&](FramelessWindow& window) {
                auto* target = window.findChild<QWidget*>(where);
                ASSERT_NE(target, nullptr);
                const QPointF at(5, 5);
                QMouseEvent press(QEvent::MouseButtonPress, at, target->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, at, target->mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QApplication::sendEvent(target, &press);
                QApplication::sendEvent(target, &release);
                stillOpen = window.result() == 0;
            });
            return ShowHelpDialog(nullptr, {});
        }();
        EXPECT_FALSE(stillOpen) << where;
        EXPECT_EQ(result, 2) << where;
    }
}

TEST_F(HelpWindow, BoxesLieBetweenBannerAndFooter) {
    skin::ScriptedModal script([](FramelessWindow& window) {
        auto& help = static_cast<THelpForm&>(window);
        EXPECT_EQ(help.size(), QSize(574, 638));
        EXPECT_EQ(help.ImageMain->geometry(), QRect(5, 5, 564, 628));
        for (QWidget* control : help.ImageMain->findChildren<QWidget*>()) {
            const QRect at = control->geometry();
            EXPECT_GE(at.top(), 200) << control->objectName().toStdString();
            EXPECT_LE(at.bottom(), 628 - 170) << control->objectName().toStdString();
        }
        for (skin::Label* title :
             {help.LabelProductTitle, help.LabelVersionTitle, help.LabelHelpTitle, help.LabelContactTitle}) {
            EXPECT_EQ(title->styleLookup(), "labelTitleRed");
            EXPECT_EQ(title->currentFont().pixelSize(), 14);
            EXPECT_TRUE(title->currentFont().bold());
        }
        EXPECT_EQ(help.LabelProductTitle->geometry().left(), 20);
        EXPECT_EQ(help.LabelProductTitle->width(), 260);
        EXPECT_EQ(help.bsbtnopen1->size(), QSize(39, 20));
        EXPECT_EQ(help.bsbtnopen1->styleLookup(), "MyButtonopen");
        EXPECT_TRUE(help.bsbtnopen1->currentFont().bold());
        EXPECT_EQ(help.bsbtnopen1->cursor().shape(), Qt::PointingHandCursor);
    });
    ShowHelpDialog(nullptr, {});
}

// Every "Label: value" row, "Class:" among them, has a blank after its colon.
TEST_F(HelpWindow, EveryProductRowHasABlankAfterItsColon) {
    skin::ScriptedModal script([](FramelessWindow& window) {
        auto& help = static_cast<THelpForm&>(window);
        for (skin::Label* row : {help.LabelName, help.LabelModel, help.LabelClass, help.LabelHardware,
                                 help.LabelSoftware, help.LabelMail, help.LabelPhone}) {
            const QString text = row->shownText();
            const qsizetype colon = text.indexOf(':');
            ASSERT_GT(colon, 0) << text.toStdString();
            EXPECT_EQ(text.mid(colon, 2).toStdString(), ": ") << text.toStdString();
        }
    });
    ShowHelpDialog(nullptr, {});
}

// Every text, the long web address among them, keeps at least the 8 pixels the left column keeps
// from its box's left border, in every language.
TEST_F(HelpWindow, TextsKeepClearOfTheirBoxesBorders) {
    kxtest::writeFile(folder_ + "/ui.local", kxtest::shippedLanguageFile());
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    // The two information boxes of the background picture, in its coordinates.
    const int leftBoxRight = 12 + 264, rightBoxRight = 288 + 264, margin = 8;
    for (const char* id : {"0409", "0804", "0404"}) {
        language->SetLang(id);
        skin::ScriptedModal script([&](FramelessWindow& window) {
            auto& help = static_cast<THelpForm&>(window);
            for (skin::Label* label : help.ImageMain->findChildren<skin::Label*>()) {
                const int end =
                    label->x() + QFontMetrics(label->currentFont()).horizontalAdvance(label->shownText());
                const int border = label->x() < 288 ? leftBoxRight : rightBoxRight;
                EXPECT_LE(end, border - margin) << id << ": " << label->shownText().toStdString();
            }
        });
        ShowHelpDialog(language, {});
    }
}

// The monogram's translucent letter strokes are drawn as one shape, so that they do not draw
// lighter where they overlap: where the two strokes of the X cross, the colour is that of one
// stroke.
TEST(HelpBackground, MonogramStrokesDoNotLightenWhereTheyOverlap) {
    kxtest::guiApp();
    const QImage art = skin::art("help_background", {564, 628}).toImage();
    ASSERT_FALSE(art.isNull());
    // The monogram is skewed by 12 degrees: x' = x + 110 - tan(12°) y.
    const auto onArt = [](double x, double y) { return QPoint(int(x + 110 - 0.21256 * y), int(y)); };
    const QColor crossing = art.pixelColor(onArt(308, 544));  // both strokes of the X
    const QColor single = art.pixelColor(onArt(298, 526));    // the first stroke alone
    const QColor stem = art.pixelColor(onArt(248.5, 530));    // the K's stem alone
    const QColor joint = art.pixelColor(onArt(259.5, 543.5)); // the K's two arms
    for (const auto& [name, twice, once] :
         {std::tuple{"X", crossing, single}, std::tuple{"K", joint, stem}}) {
        EXPECT_NEAR(twice.red(), once.red(), 3) << name;
        EXPECT_NEAR(twice.green(), once.green(), 3) << name;
    }
    EXPECT_GT(single.red(), 100) << "the sample lies on the stroke";
}

TEST_F(HelpWindow, DrawsInEnglishAndChinese) {
    kxtest::writeFile(folder_ + "/ui.local", kxtest::shippedLanguageFile());
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    std::map<QString, QImage> shots;
    for (const char* id : {"0409", "0804", "0404"}) {
        language->SetLang(id);
        skin::ScriptedModal script([&](FramelessWindow& window) {
            auto& help = static_cast<THelpForm&>(window);
            // Every text fits its label.
            for (skin::Label* label : help.ImageMain->findChildren<skin::Label*>())
                EXPECT_LE(QFontMetrics(label->currentFont()).horizontalAdvance(label->shownText()),
                          label->width())
                    << id << ": " << label->shownText().toStdString();
            shots[id] = kxtest::renderWindow(window);
            kxtest::saveScreenshot(shots[id], QStringLiteral("help_window_%1").arg(id));
        });
        ShowHelpDialog(language, {});
    }
    ASSERT_EQ(shots["0409"].size(), QSize(574, 638));
    EXPECT_NE(shots["0409"].copy(5, 205, 564, 258), shots["0804"].copy(5, 205, 564, 258));
    EXPECT_EQ(shots["0409"].copy(5, 5, 564, 195), shots["0804"].copy(5, 5, 564, 195))
        << "the banner has no text";
}

} // namespace
