// Keyboard focus on the main window: Tab walks the controls in reading order, each stop shows
// the focus glow, and the title bar's buttons are no stops.

#include "support/ConfigWindow.h"
#include "support/KeyCapture.h"
#include "support/Screenshot.h"

#include "config/uiLanguage.h"
#include "config/uiMenuEx.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinFocus.h"
#include "skin/SkinTabControl.h"

#include <gtest/gtest.h>

#include <QMenu>

#include <QApplication>

namespace {

QString focusName(QWidget& window) {
    QWidget* f = QApplication::focusWidget();
    return f && f != &window && f->window() == &window ? f->objectName() : QStringLiteral("<none>");
}

// The glow shows around the focused control (a tab control: around its current caption).
bool glowsAroundFocus(QWidget& window) {
    QWidget* glow = skin::focusGlowOf(&window);
    QWidget* focus = QApplication::focusWidget();
    if (!glow || !focus) return false;
    QRect part = focus->rect();
    if (auto* tabs = qobject_cast<skin::TabControl*>(focus)) part = tabs->tabRect(tabs->currentIndex());
    const QRect control(focus->mapTo(&window, part.topLeft()), part.size());
    return glow->geometry().contains(control) && glow->geometry() != control &&
           glow->geometry().adjusted(8, 8, -8, -8).width() < control.width();
}

void tabTo(QWidget& window, const QString& name) {
    for (int i = 0; i < 80 && focusName(window) != name; ++i)
        kxtest::tapKey(window, Qt::Key_Tab);
    ASSERT_EQ(focusName(window), name);
}

// The top bar; the function buttons of the left side of the mouse, then of its right side;
// modes and profiles; the "General" page row by row; the bottom row.
const QStringList kGeneralTabOrder = {
    "PopBoxLanguage", "BSBTNHELP",
    "BtnSet1",     "BtnSet6",     "BtnSet4",       "BtnSet5",        "BtnSet7",
    "BtnSet2",     "BtnSet3",     "BtnSet8",     "Btnset9",       "BSBTNMODE1",     "BSBTNMODE2",
    "BtnLoadProfile", "BtnProfile1", "BtnProfile2", "BtnProfile3", "BtnProfile4",    "BtnProfile5",
    "TabControlMain", "DPI1",        "X1",          "Y1",          "dpi2",          "X2",             "Y2",
    "DPI3",        "X3",          "Y3",          "DPI4",          "X4",             "Y4",
    "CHKApplyDiffirentXY", "CHKApplyAccelaration", "RD125HZ", "RD250HZ", "RD500HZ", "RD1000HZ",
    "BSBTNSENSDEFAULTS", "BSBTNRESTOREDEFAULTS", "BSBTNAPPLY", "BSBTNCANCEL", "BSBTNOK"};

// Tab walks the controls in reading order, not in the order they were made in (which would
// start in the title bar and reach the close button at the third Tab), and the control that
// has the focus shows so.
TEST(MainWindowFocus, TabWalksTheWindowInReadingOrderAndEveryStopShowsTheGlow) {
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    kxtest::showForCapture(w);
    EXPECT_EQ(focusName(w), "<none>");
    QStringList stops;
    for (int i = 0; i <= kGeneralTabOrder.size(); ++i) {
        kxtest::tapKey(w, Qt::Key_Tab);
        stops << focusName(w);
        EXPECT_TRUE(glowsAroundFocus(w)) << "no glow at " << stops.last().toStdString();
    }
    EXPECT_EQ(stops.join(' ').toStdString(),
              (kGeneralTabOrder + QStringList{"PopBoxLanguage"}).join(' ').toStdString());
    kxtest::tapKey(w, Qt::Key_Backtab);
    EXPECT_EQ(focusName(w), "BSBTNOK");
}

TEST(MainWindowFocus, TheKeyboardReachesEveryPage) {
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    kxtest::showForCapture(w);
    tabTo(w, "TabControlMain");
    kxtest::tapKey(w, Qt::Key_Right);
    EXPECT_EQ(w.TabControlMain->currentIndex(), 1);
    EXPECT_TRUE(glowsAroundFocus(w)) << "the glow moved with the caption";
    kxtest::tapKey(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "rClose") << "the page shown comes next";
    kxtest::tapKey(w, Qt::Key_Backtab);
    kxtest::tapKey(w, Qt::Key_Right);
    kxtest::tapKey(w, Qt::Key_Right); // past the last tab: stays
    EXPECT_EQ(w.TabControlMain->currentIndex(), 2);
    kxtest::tapKey(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "TrackBarDoubleClickSpeed");
}

TEST(MainWindowFocus, TabThreeTimesAndSpaceOpenAFunctionMenuAndTheWindowStays) {
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    kxtest::showForCapture(w);
    for (int i = 0; i < 3; ++i)
        kxtest::tapKey(w, Qt::Key_Tab);
    EXPECT_EQ(focusName(w), "BtnSet1");
    kxtest::tapKey(w, Qt::Key_Space);
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(w.uiMenuExLRBUTTON->Items.IsOpen()) << "the button's function menu opened";
    w.uiMenuExLRBUTTON->Items.CloseAll();
    for (QWidget* titleBar : {static_cast<QWidget*>(w.BSBTNMIN), static_cast<QWidget*>(w.BtnClose)})
        EXPECT_FALSE(skin::readingOrder(&w).contains(titleBar)) << titleBar->objectName().toStdString();
}

void keys(QWidget& window, std::initializer_list<Qt::Key> sequence) {
    for (Qt::Key key : sequence)
        kxtest::tapKey(window, key);
}

TEST(MainWindowFocus, TheKeysChooseAButtonsFunctionInItsMenuAndItsSubMenus) {
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    kxtest::showForCapture(w);
    const TBUTTONFUNCINFO& sixth = DM->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[5];
    ASSERT_NE(sixth.MenuCode, 3);
    ASSERT_FALSE(w.SettingsChanged);
    tabTo(w, "BtnSet6");
    const struct Case {
        const char* what;
        std::initializer_list<Qt::Key> keys;
        int code; // the function the button holds afterwards
        const char* caption;
    } cases[] = {
        {"a function of the menu",
         {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         3,
         "Middle Button"},
        {"a function of the sub-menu \"Basic\"",
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up,
          Qt::Key_Up, Qt::Key_Right, Qt::Key_Down, Qt::Key_Space},
         802,
         "Copy"},
        {"into the macro sub-menu and back, then a function of the menu",
         {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left,
          Qt::Key_Down, Qt::Key_Down, Qt::Key_Return},
         13,
         "DPI +"},
    };
    for (const Case& c : cases) {
        kxtest::tapKey(w, Qt::Key_Space);
        ASSERT_TRUE(w.uiMenuEx1->IsOpen()) << c.what;
        keys(w, c.keys);
        EXPECT_FALSE(w.uiMenuEx1->IsOpen()) << c.what;
        EXPECT_EQ(sixth.MenuCode, c.code) << c.what;
        EXPECT_EQ(sixth.FuncIndex, TKorbanixCfgMain::FunctionCodeToIndex(c.code)) << c.what;
        EXPECT_EQ(w.BtnSet6->text(), Translate(QLatin1String(c.caption))) << c.what;
        EXPECT_TRUE(w.SettingsChanged) << c.what;
        EXPECT_EQ(focusName(w), "BtnSet6") << c.what << ": the focus is back on the button";
        EXPECT_TRUE(glowsAroundFocus(w)) << c.what;
    }
    // Opened again, Escape closes the menu and changes nothing.
    kxtest::tapKey(w, Qt::Key_Space);
    keys(w, {Qt::Key_Down, Qt::Key_Escape});
    EXPECT_FALSE(w.uiMenuEx1->IsOpen());
    EXPECT_EQ(sixth.MenuCode, 13);
    EXPECT_EQ(focusName(w), "BtnSet6");
}

TEST(MainWindowFocus, TheKeysLoadThePresetFromThePresetMenu) {
    kxtest::ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    kxtest::showForCapture(w);
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    config.CPIState[0].X = 1234;
    DM->SaveBackToCurrentProfileInfo();
    tabTo(w, "BtnLoadProfile");
    kxtest::tapKey(w, Qt::Key_Space);
    ASSERT_TRUE(w.uiMenuEx3->IsOpen());
    keys(w, {Qt::Key_Down, Qt::Key_Return}); // "Default Profile"
    EXPECT_FALSE(w.uiMenuEx3->IsOpen());
    EXPECT_EQ(config.CPIState[0].X, 400) << "the preset was loaded";
    EXPECT_TRUE(w.SettingsChanged);
    EXPECT_EQ(focusName(w), "BtnLoadProfile");
}

TEST(MainWindowFocus, TheLanguageListOpensAndChoosesByTheKeys) {
    for (Qt::Key opening : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Down}) {
        SCOPED_TRACE(opening);
        kxtest::ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        kxtest::showForCapture(w);
        ASSERT_EQ(w.PopBoxLanguage->itemIndex(), 0);
        const std::size_t told = rig.messagesOf(WM_LANGUAGECHANGED).size();
        tabTo(w, "PopBoxLanguage");
        EXPECT_TRUE(glowsAroundFocus(w));
        // Up, Home and End on the closed list change nothing.
        keys(w, {Qt::Key_Up, Qt::Key_End, Qt::Key_Home});
        EXPECT_EQ(w.PopBoxLanguage->itemIndex(), 0);
        EXPECT_EQ(w.PopBoxLanguage->popup(), nullptr);

        kxtest::tapKey(w, opening);
        ASSERT_NE(w.PopBoxLanguage->popup(), nullptr) << "the list opened";
        ASSERT_NE(w.PopBoxLanguage->popup()->activeAction(), nullptr);
        EXPECT_EQ(w.PopBoxLanguage->popup()->activeAction()->text(), w.PopBoxLanguage->itemText(0))
            << "the open list highlights the language shown";
        keys(w, {Qt::Key_Down, Qt::Key_Return});
        EXPECT_EQ(w.PopBoxLanguage->popup(), nullptr);
        EXPECT_EQ(w.PopBoxLanguage->itemIndex(), 1);
        EXPECT_EQ(DM->FAllProfileSettingInfo.CurrentLanguage, 1);
        ASSERT_EQ(rig.messagesOf(WM_LANGUAGECHANGED).size(), told + 1) << "the monitor was told";
        EXPECT_EQ(rig.messagesOf(WM_LANGUAGECHANGED).back().wParam, 1);
        EXPECT_EQ(focusName(w), "PopBoxLanguage");

        // Escape closes the list and chooses nothing.
        kxtest::tapKey(w, opening);
        keys(w, {Qt::Key_Down, Qt::Key_Escape});
        EXPECT_EQ(w.PopBoxLanguage->popup(), nullptr);
        EXPECT_EQ(w.PopBoxLanguage->itemIndex(), 1);
        EXPECT_EQ(focusName(w), "PopBoxLanguage");
    }
}

TEST(MainWindowFocus, ScreenshotsOfTheFocusInEnglishAndChinese) {
    for (int language : {0, 1}) {
        kxtest::ConfigWindow rig;
        TKorbanixCfgMain& w = rig.open();
        w.PopBoxLanguage->setItemIndex(language);
        kxtest::showForCapture(w);
        for (const char* stop : {"BtnSet8", "X2", "CHKApplyDiffirentXY"}) {
            tabTo(w, stop);
            ASSERT_TRUE(glowsAroundFocus(w));
            const QImage image = kxtest::renderWindow(w);
            EXPECT_FALSE(image.isNull());
            kxtest::saveScreenshot(image, QStringLiteral("kxcfg_focus_%1_%2").arg(language).arg(stop));
        }
    }
}

} // namespace
