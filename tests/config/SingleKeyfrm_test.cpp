#include "config/SingleKeyfrm.h"

#include "config/uiLanguage.h"
#include "support/KeyCapture.h"
#include "support/LanguageImage.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kxtest::pressKey;
using kxtest::releaseKey;
using kxtest::tapKey;

class SingleKeyDialog : public ::testing::Test {
protected:
    // Runs the dialog on the record; the script sees it shown and capturing.
    int run(TSINGLEKEYINFO& info, const std::function<void(TFrmSingleKey&)>& script) {
        skin::ScriptedModal modal([&](skin::FramelessWindow& window) {
            auto& d = static_cast<TFrmSingleKey&>(window);
            kxtest::showForCapture(d);
            script(d);
        });
        return ShowSingleKeyDialog(info);
    }
    kxtest::KeyCaptureEnv capture;
};

TEST_F(SingleKeyDialog, ZerosShowNothingAndTheLastKeyEventWinsOnOk) {
    TSINGLEKEYINFO info{};
    const int result = run(info, [](TFrmSingleKey& d) {
        EXPECT_TRUE(d.uiHook->DLLLoaded());
        EXPECT_EQ(d.TextSingle->text(), "");
        pressKey(d, Qt::Key_F5);
        EXPECT_EQ(d.TextSingle->text(), "F5");
        releaseKey(d, Qt::Key_F5);
        EXPECT_EQ(d.TextSingle->text(), "F5");
        d.BTNOK->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(info.nKeyValue1, 0x74);
    EXPECT_EQ(info.nKey1Extended, 0);
    EXPECT_TRUE(capture.messages.empty());
}

TEST_F(SingleKeyDialog, OpensOnTheRecordsKeyAndTakesExtendedKeys) {
    TSINGLEKEYINFO info{0x0D, 1};
    run(info, [](TFrmSingleKey& d) {
        EXPECT_EQ(d.TextSingle->text(), "ENTER");
        tapKey(d, Qt::Key_PageDown);
        EXPECT_EQ(d.TextSingle->text(), "PAGE DOWN");
        d.BTNOK->click();
    });
    EXPECT_EQ(info.nKeyValue1, 0x22);
    EXPECT_EQ(info.nKey1Extended, 1);
}

TEST_F(SingleKeyDialog, CancelAfterAKeyReturnsTwo) {
    TSINGLEKEYINFO info{0x41, 0};
    EXPECT_EQ(run(info,
                  [](TFrmSingleKey& d) {
                      tapKey(d, Qt::Key_B);
                      d.BTNCANCEL->click();
                  }),
              2);
}

// Escape, Enter, Space and Tab are keys to capture, not commands to the dialog.
TEST_F(SingleKeyDialog, CommandKeysAreCapturedAndLeaveTheDialogOpen) {
    struct Case {
        Qt::Key key;
        const char* shown;
    } cases[] = {{Qt::Key_Escape, "ESC"},
                 {Qt::Key_Return, "ENTER"},
                 {Qt::Key_Space, "SPACEBAR"},
                 {Qt::Key_Tab, "TAB"}};
    TSINGLEKEYINFO info{};
    run(info, [&](TFrmSingleKey& d) {
        for (const Case& c : cases) {
            tapKey(d, c.key);
            EXPECT_EQ(d.TextSingle->text(), c.shown);
            EXPECT_TRUE(d.isVisible()) << c.shown;
            EXPECT_EQ(d.result(), 0) << c.shown;
        }
        d.reject(); // the close command still closes it
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_EQ(info.nKeyValue1, 0x09);
}

TEST_F(SingleKeyDialog, CaptureEndsWhenTheDialogCloses) {
    QWidget other; // a key typed into another window after the dialog closed is not taken
    kxtest::showForCapture(other);
    TSINGLEKEYINFO info{};
    run(info, [&](TFrmSingleKey& d) {
        tapKey(d, Qt::Key_A);
        EXPECT_EQ(d.TextSingle->text(), "A");
        d.BTNOK->click();
        tapKey(other, Qt::Key_X); // reaches the other window now that no modal dialog blocks it
        EXPECT_EQ(d.TextSingle->text(), "A");
    });
    EXPECT_EQ(info.nKeyValue1, 0x41);
}

TEST_F(SingleKeyDialog, DrawsInEnglishAndChinese) {
    kxtest::TempEnv env;
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow); // reads the build's ui.local
    ASSERT_EQ(language->LanguageCount(), 3);
    QStringList hints;
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        TSINGLEKEYINFO info{0x74, 0};
        run(info, [&](TFrmSingleKey& d) {
            hints << d.LabelHint->shownText();
            kxtest::saveScreenshot(kxtest::renderWindow(d), QStringLiteral("single_key_dialog_%1").arg(id));
            EXPECT_EQ(d.TextSingle->text(), "F5") << "key names are never translated";
        });
    }
    EXPECT_EQ(hints,
              QStringList({"it can be any key on the keyboard", QString::fromUtf8("可以是键盘上的任意键")}));
    language->SetLang("0409");
}

} // namespace
