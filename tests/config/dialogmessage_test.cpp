#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "support/GuiApp.h"
#include "support/LanguageImage.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>

#include <map>
#include <optional>

namespace {

using skin::FramelessWindow;

class MessageDialog : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::guiApp();
        SwitchLanguageOff();
        platform::setProgramFolder(env_.path("programs"));
    }
    void TearDown() override {
        SwitchLanguageOff();
        platform::setProgramFolder(QString());
    }
    kxtest::TempEnv env_;
};

TEST_F(MessageDialog, ResultIsOneForOkAndTwoOtherwise) {
    struct Case {
        const char* how;
        std::function<void(TFrmMessageDialog&)> answer;
        int result;
    } cases[] = {
        {"OK", [](TFrmMessageDialog& d) { d.BTNOK->click(); }, 1},
        {"CANCEL", [](TFrmMessageDialog& d) { d.BTNCANCEL->click(); }, 2},
        {"the close command", [](TFrmMessageDialog& d) { d.reject(); }, 2},
        {"closing the window", [](TFrmMessageDialog& d) { d.close(); }, 2},
        {"no answer", [](TFrmMessageDialog&) {}, 2},
    };
    for (const Case& c : cases) {
        skin::ScriptedModal script([&](FramelessWindow& window) {
            auto* dialog = qobject_cast<TFrmMessageDialog*>(&window);
            ASSERT_NE(dialog, nullptr);
            c.answer(*dialog);
        });
        EXPECT_EQ(ShowMessageDialog("Warning", "Text", ""), c.result) << c.how;
        EXPECT_EQ(script.runs(), 1) << c.how;
    }
}

TEST_F(MessageDialog, ControlsAtTheirPlacesWithTheGivenTexts) {
    std::optional<bool> checked;
    skin::ScriptedModal script([&](FramelessWindow& window) {
        auto& d = static_cast<TFrmMessageDialog&>(window);
        EXPECT_EQ(d.size(), QSize(488, 302));
        EXPECT_EQ(d.ImageMain->geometry(), QRect(5, 5, 478, 292));
        struct Place {
            QWidget* control;
            QRect at;
        } places[] = {
            {d.LabelTitle, {50, 0, 378, 31}},    {d.LabelText, {90, 101, 363, 43}},
            {d.LabelText1, {105, 150, 300, 18}}, {d.IMGWARNING, {24, 115, 50, 50}},
            {d.BTNOK, {247, 240, 80, 20}},       {d.BTNCANCEL, {342, 240, 80, 20}},
        };
        for (const Place& p : places) {
            EXPECT_EQ(p.control->parentWidget(), d.ImageMain) << p.control->objectName().toStdString();
            EXPECT_EQ(p.control->geometry(), p.at) << p.control->objectName().toStdString();
        }
        EXPECT_EQ(d.LabelTitle->styleLookup(), "wlabel");
        EXPECT_EQ(d.LabelTitle->currentFont().pixelSize(), 16);
        EXPECT_EQ(d.LabelText->currentFont().pixelSize(), 15);
        EXPECT_EQ(d.LabelText1->styleLookup(), "MyLabel");
        EXPECT_EQ(d.BTNOK->styleLookup(), "mainbuttonstyle2");
        EXPECT_EQ(d.BTNOK->currentFont().pixelSize(), 13);
        EXPECT_EQ(d.LabelTitle->shownText(), "Reset This Profile");
        EXPECT_EQ(d.LabelText->shownText(), "Are you sure you want to reset this profile ?");
        EXPECT_EQ(d.LabelText1->shownText(), "");
        EXPECT_EQ(d.BTNOK->text(), "OK");
        EXPECT_EQ(d.BTNCANCEL->text(), "CANCEL");
        EXPECT_FALSE(d.IMGWARNING->renderedPixmap().isNull()) << "the warning sign is drawn";
        checked = true;
    });
    ShowMessageDialog("Reset This Profile", "Are you sure you want to reset this profile ?", "");
    EXPECT_TRUE(checked.value_or(false));
}

TEST_F(MessageDialog, LabelsShowTheCurrentLanguage) {
    kxtest::writeFile(
        env_.path("programs/ui.local"),
        kxtest::languageFile(
            {"Warning", "OK"},
            {{"0409", {}}, {"0804", {QString::fromUtf8("Warning=警告"), QString::fromUtf8("OK=确定")}}}));
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    language->SetLang("0804");
    QStringList shown;
    skin::ScriptedModal script([&](FramelessWindow& window) {
        auto& d = static_cast<TFrmMessageDialog&>(window);
        shown = {d.LabelTitle->shownText(), d.LabelText->shownText(), d.BTNOK->text(), d.BTNCANCEL->text()};
    });
    ShowMessageDialog("Warning", QString::fromUtf8("已翻译"), "");
    EXPECT_EQ(shown, QStringList({QString::fromUtf8("警告"), QString::fromUtf8("已翻译"),
                                  QString::fromUtf8("确定"), "CANCEL"}))
        << "a text without translation and an already translated text show unchanged";
}

TEST_F(MessageDialog, DrawsInEnglishAndChinese) {
    kxtest::writeFile(env_.path("programs/ui.local"), kxtest::shippedLanguageFile());
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    ASSERT_EQ(language->LanguageCount(), 3) << "the shipped ui.local";
    std::map<QString, QImage> shots;
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        skin::ScriptedModal script([&](FramelessWindow& window) {
            shots[id] = kxtest::renderWindow(window);
            kxtest::saveScreenshot(shots[id], QStringLiteral("message_dialog_%1").arg(id));
        });
        ShowMessageDialog("Warning", "    Please connect your mouse device before apply new settings!", "");
        // A second text below the main one.
        skin::ScriptedModal second([&](FramelessWindow& window) {
            auto& d = static_cast<TFrmMessageDialog&>(window);
            for (skin::Label* label : {d.LabelTitle, d.LabelText1})
                EXPECT_LE(QFontMetrics(label->currentFont()).horizontalAdvance(label->shownText()),
                          label->width())
                    << id << ": " << label->shownText().toStdString();
            kxtest::saveScreenshot(kxtest::renderWindow(window), QStringLiteral("message_reset_%1").arg(id));
        });
        ShowMessageDialog("Reset This Profile", "Are you sure you want to reset this profile ?",
                          "Reset the current profile back to factory setting.");
    }
    const QImage& english = shots["0409"];
    const QImage& chinese = shots["0804"];
    ASSERT_EQ(english.size(), QSize(488, 302));
    // The picture's title band is drawn, and the translated title changes the pixels there.
    EXPECT_NE(english.pixelColor(20, 20), english.pixelColor(20, 200));
    EXPECT_NE(english.copy(55, 5, 378, 31), chinese.copy(55, 5, 378, 31));
    EXPECT_EQ(english.copy(0, 200, 488, 30), chinese.copy(0, 200, 488, 30)) << "only texts differ";
}

} // namespace
