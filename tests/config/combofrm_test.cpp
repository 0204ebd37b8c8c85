#include "config/combofrm.h"

#include "config/uiLanguage.h"
#include "device/uiKeyCode.h"
#include "support/KeyCapture.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using kxtest::pressKey;
using kxtest::releaseKey;
using kxtest::tapKey;

class ComboDialog : public ::testing::Test {
protected:
    int run(TCOMBOKEYINFO& info, const std::function<void(TFrmCombo&)>& script) {
        skin::ScriptedModal modal([&](skin::FramelessWindow& window) {
            auto& d = static_cast<TFrmCombo&>(window);
            kxtest::showForCapture(d);
            script(d);
        });
        return ShowComboKeyDialog(info);
    }
    kxtest::KeyCaptureEnv capture;
};

TEST_F(ComboDialog, OpensOnTheRecordAndCapturesAltB) {
    TCOMBOKEYINFO info{0x41, 0, 0, 0, MOD_CONTROL};
    const int result = run(info, [](TFrmCombo& d) {
        EXPECT_EQ(d.TextCombo->text(), "Ctrl+A");
        pressKey(d, Qt::Key_Alt);
        tapKey(d, Qt::Key_B, Qt::AltModifier);
        releaseKey(d, Qt::Key_Alt);
        EXPECT_EQ(d.TextCombo->text(), "Alt+B");
        d.BTNOK->click();
    });
    EXPECT_EQ(result, 1);
    const TCOMBOKEYINFO expected{0x42, 0, 0, 0, MOD_ALT};
    EXPECT_EQ(std::make_tuple(info.nKeyValue1, info.nKey1Extended, info.nKeyValue2, info.nKey2Extended,
                              info.nModifier),
              std::make_tuple(expected.nKeyValue1, expected.nKey1Extended, expected.nKeyValue2,
                              expected.nKey2Extended, expected.nModifier));
}

TEST_F(ComboDialog, EscapeIsCapturedNotACancel) {
    TCOMBOKEYINFO info{};
    run(info, [](TFrmCombo& d) {
        tapKey(d, Qt::Key_Escape);
        EXPECT_EQ(d.TextCombo->text(), "ESC");
        EXPECT_TRUE(d.isVisible());
        d.BTNCANCEL->click();
    });
}

TEST(ComboKeyText, PreparedTextOrdersModifiersAltCtrlShiftWin) {
    struct Case {
        TCOMBOKEYINFO info;
        const char* text;
    } cases[] = {
        {{0x41, 0, 0, 0, 15}, "Alt+Ctrl+Shift+WIN+A"},
        {{0x41, 0, 0x2E, 1, MOD_SHIFT}, "Shift+A+DEL"},
        {{0, 0, 0, 0, MOD_ALT}, ""},
        {{0x0D, 1, 0, 0, 0}, "ENTER"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComboKeyText(c.info), c.text) << c.text;
}

TEST_F(ComboDialog, DrawsInEnglishAndChinese) {
    kxtest::TempEnv env;
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    QStringList titles;
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        TCOMBOKEYINFO info{0x41, 0, 0x42, 0, MOD_CONTROL | MOD_SHIFT};
        run(info, [&](TFrmCombo& d) {
            titles << d.LabelTitle->shownText();
            EXPECT_EQ(d.TextCombo->text(), "Ctrl+Shift+A+B");
            kxtest::saveScreenshot(kxtest::renderWindow(d), QStringLiteral("combo_key_dialog_%1").arg(id));
        });
    }
    EXPECT_EQ(titles, QStringList({"Edit Combo Key...", QString::fromUtf8("编辑组合键...")}));
    language->SetLang("0409");
}

} // namespace
