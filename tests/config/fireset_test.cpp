#include "config/fireset.h"

#include "config/uiLanguage.h"
#include "platform/fs.h"
#include "support/GuiApp.h"
#include "support/Screenshot.h"
#include "support/TempEnv.h"
#include "support/UserInput.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class FireDialog : public ::testing::Test {
protected:
    void SetUp() override {
        kxtest::guiApp();
        platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR));
    }
    void TearDown() override { platform::setProgramFolder(QString()); }

    int run(TFIREKEYINFO& info, const std::function<void(TFrmFire&)>& script) {
        skin::ScriptedModal modal(
            [&](skin::FramelessWindow& window) { script(static_cast<TFrmFire&>(window)); });
        return ShowFireDialog(info);
    }
};

TEST_F(FireDialog, OpensOnTheRecordOrOnTwoShotsOfSixtyMilliseconds) {
    struct Case {
        TFIREKEYINFO in;
        int fire, delay;
    } cases[] = {{{0, 0}, 2, 60}, {{0, 200}, 2, 60}, {{5, 100}, 5, 100}, {{255, 1}, 255, 1}};
    for (const Case& c : cases) {
        TFIREKEYINFO info = c.in;
        const int result = run(info, [&](TFrmFire& d) {
            EXPECT_EQ(d.NumBoxFire->value(), c.fire);
            EXPECT_EQ(d.NumboxDelay->value(), c.delay);
            d.BTNOK->click();
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(info.nLoopCount, c.fire);
        EXPECT_EQ(info.DelyValue, c.delay);
    }
}

TEST_F(FireDialog, TypedValuesAreHeldToOneTo255) {
    TFIREKEYINFO info{5, 100};
    run(info, [](TFrmFire& d) {
        d.NumBoxFire->selectAll();
        kxtest::typeText(d.NumBoxFire, "0");
        kxtest::key(d.NumBoxFire, Qt::Key_Return);
        d.NumboxDelay->selectAll();
        kxtest::typeText(d.NumboxDelay, "300");
        kxtest::key(d.NumboxDelay, Qt::Key_Return);
        d.BTNOK->click();
    });
    EXPECT_EQ(info.nLoopCount, 1);
    EXPECT_EQ(info.DelyValue, 255);
}

TEST_F(FireDialog, CancelLeavesTheRecordAsItCame) {
    TFIREKEYINFO info{7, 90};
    EXPECT_EQ(run(info,
                  [](TFrmFire& d) {
                      d.NumBoxFire->setValue(9);
                      d.BTNCANCEL->click();
                  }),
              2);
    EXPECT_EQ(info.nLoopCount, 7);
    EXPECT_EQ(info.DelyValue, 90);
}

TEST_F(FireDialog, DrawsInEnglishAndChinese) {
    kxtest::TempEnv env;
    QWidget mainWindow;
    auto* language = new TuiLanguage(&mainWindow);
    QStringList texts;
    for (const char* id : {"0409", "0804"}) {
        language->SetLang(id);
        TFIREKEYINFO info{3, 80};
        run(info, [&](TFrmFire& d) {
            texts << d.LabelFire->shownText() + " " + d.LabelDelay->shownText() + " " +
                         d.LabelMs->shownText();
            kxtest::saveScreenshot(kxtest::renderWindow(d), QStringLiteral("fire_dialog_%1").arg(id));
        });
    }
    EXPECT_EQ(texts, QStringList({"Fire: Delay: ms", QString::fromUtf8("连发： 延迟： 毫秒")}));
    language->SetLang("0409");
}

} // namespace
