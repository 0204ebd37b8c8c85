// The configuration window's General, Light and Advanced tabs and its full refresh, over the
// emulated mouse and the recording pointer backend.

#include "support/ConfigWindow.h"
#include "support/Screenshot.h"
#include "support/UserInput.h"
#include "support/Wait.h"

#include "device/pubunit_tellmark_memory.h"
#include "device/pubunit_tellmark_protocol.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinTabControl.h"
#include "skin/SkinTrackBar.h"
#include "skin/SkinWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

namespace {

using kxtest::ConfigWindow;

TMOUSECONFIGINFO& config() {
    return DM->FCurrentProfileInfo.ConfigInfo;
}

// What the current profile's stream holds (what a profile switch or Apply would see).
TMOUSECONFIGINFO stored() {
    auto profile = std::make_unique<TMOUSEPROFILEINFO>();
    DM->ReadProfileInfo(*profile, DM->FProfileIndex);
    return profile->ConfigInfo;
}

// The user types a value into a number box and presses Enter.
void typeInto(skin::NumberBox* box, int value) {
    box->selectAll();
    kxtest::typeText(box, QString::number(value));
    kxtest::key(box, Qt::Key_Return);
}

// The light previews the mouse got, each as the five bytes of its op 4 in hex; every one must
// sit between op 6 (0, 0) and op 6 (1, 0) with the wheel byte right after it.
QStringList previews(ConfigWindow& rig) {
    QStringList found;
    const std::vector<kxtest::Emulator::Report> reports = rig.emu.reports();
    std::vector<std::string> lines;
    for (const auto& r : reports) lines.push_back(kxtest::describeReport(r));
    for (std::size_t i = 0; i < reports.size(); ++i) {
        const QByteArray& bytes = reports[i].bytes;
        if (!reports[i].set || std::uint8_t(bytes.at(WireHeaderOffset)) != DeviceOpLedPreview) continue;
        found << QString::fromLatin1(bytes.mid(WireHeaderOffset + 1, 5).toHex(' ').toUpper());
        const bool framed = i >= 1 && i + 2 < reports.size() && lines[i - 1] == "op6 0 0" &&
                            lines[i + 1] == "write 003E+1" && lines[i + 2] == "op6 1 0";
        EXPECT_TRUE(framed) << "preview " << found.size() << " is not one whole sequence";
    }
    return found;
}

// The wheel byte the mouse holds: bit 7 is the wheel light.
bool wheelLightOn(ConfigWindow& rig) {
    return (std::uint8_t(rig.emu.dump(DeviceAddrWheelByte, 1).at(0)) & 0x80) != 0;
}

// A picture's colour in its middle.
QColor shownColour(skin::Picture* picture) {
    const QImage image = picture->renderedPixmap().toImage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

// The window after start-up, with the reports of start-up forgotten.
struct Tabs {
    ConfigWindow rig;
    TKorbanixCfgMain& w;
    Tabs() : Tabs(ConfigWindow::Options{}) {}
    explicit Tabs(const ConfigWindow::Options& options) : rig(options), w(rig.open()) { rig.emu.clear(); }
    // The full refresh the mode and profile buttons run.
    void refresh() { w.uiCommandSetting1->SetData(&DM->FProfileSettingGroup, int(sizeof DM->FProfileSettingGroup)); }
};

// ----- General ---------------------------------------------------------------------------------

TEST(MainWindowTabs, DpiBoxesStoreXAndYTogetherOrApartWithTheNearestHardwareStep) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    if (w.CHKApplyDiffirentXY->isChecked()) kxtest::click(w.CHKApplyDiffirentXY);
    typeInto(w.X2, 1250);
    EXPECT_EQ(w.X2->value(), 1250) << "typed values stay as typed";
    EXPECT_EQ(w.Y2->value(), 1250);
    EXPECT_EQ(std::tuple(config().CPIState[1].X, config().CPIState[1].Y), std::tuple(1250, 1250));
    EXPECT_EQ(std::tuple(config().HWCPIState[1].X, config().HWCPIState[1].Y), std::tuple(1250, 1250));
    EXPECT_EQ(stored().CPIState[1].X, 1250);
    EXPECT_TRUE(w.SettingsChanged);

    kxtest::click(w.CHKApplyDiffirentXY);
    EXPECT_EQ(config().ApplyDiffirentXY, 1);
    typeInto(w.X1, 800);
    typeInto(w.Y1, 1600);
    EXPECT_EQ(std::tuple(config().CPIState[0].X, config().CPIState[0].Y), std::tuple(800, 1600));
    EXPECT_EQ(std::tuple(config().HWCPIState[0].X, config().HWCPIState[0].Y), std::tuple(1500, 1500));
    EXPECT_EQ(w.X1->value(), 800);

    // Keys step by 100 from what was typed.
    kxtest::key(w.X2, Qt::Key_Up);
    EXPECT_EQ(config().CPIState[1].X, 1350);
    EXPECT_EQ(config().CPIState[1].Y, 1250) << "apart now";
}

TEST(MainWindowTabs, DpiTogglesSwitchLevelsButNeverTheLastOne) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    // Only the third level on.
    for (int i = 0; i < 4; ++i) config().CPIState[i].Enabled = i == 2;
    t.refresh();
    EXPECT_TRUE(w.DPI1->isPressed()) << "a switched-off level's toggle shows it";
    EXPECT_EQ(w.DPI1->styleLookup(), "MyDPIBtn");
    EXPECT_EQ(w.DPI3->styleLookup(), "MyDPIBtnA");
    ASSERT_TRUE(w.HandCursor());
    EXPECT_EQ(w.DPI1->cursor().shape(), Qt::BitmapCursor) << "a new look keeps the window's hand";
    EXPECT_FALSE(w.X1->isEnabled());
    kxtest::click(w.DPI3);
    EXPECT_EQ(config().CPIState[2].Enabled, 1);
    EXPECT_FALSE(w.DPI3->isPressed());

    // Back on, the first level is the current one again.
    for (int i = 0; i < 4; ++i) config().CPIState[i].Enabled = 1;
    config().CurrentCPIIndex = 2;
    config().CPILevel = 2;
    t.refresh();
    kxtest::click(w.DPI1);
    EXPECT_EQ(config().CPIState[0].Enabled, 0);
    EXPECT_EQ(config().CurrentCPIIndex, 1);
    EXPECT_EQ(w.DPI1->styleLookup(), "MyDPIBtn");
    kxtest::click(w.DPI1);
    EXPECT_EQ(config().CPIState[0].Enabled, 1);
    EXPECT_EQ(config().CurrentCPIIndex, 0);
    EXPECT_EQ(config().CPILevel, 4);
    EXPECT_EQ(stored().CPIState[0].Enabled, 1);
    EXPECT_TRUE(w.SettingsChanged);
}

TEST(MainWindowTabs, AClickIntoABoxMovesTheGlowToItsRowAndTheRefreshToTheSecond) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    auto glowing = [&] {
        QStringList on;
        for (skin::NumberBox* b : {w.X1, w.X2, w.X3, w.X4, w.Y1, w.Y2, w.Y3, w.Y4})
            if (b->glowing()) on << b->objectName();
        return on;
    };
    EXPECT_EQ(glowing(), (QStringList{"X2", "Y2"}));
    kxtest::click(w.Y3);
    EXPECT_EQ(glowing(), (QStringList{"X3", "Y3"}));
    t.refresh();
    EXPECT_EQ(glowing(), (QStringList{"X2", "Y2"}));
}

TEST(MainWindowTabs, DpiCheckBoxesStoreTheirFlags) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    struct Case {
        skin::CheckBox* box;
        std::int32_t TMOUSECONFIGINFO::*field;
    } cases[] = {{w.CHKApplyDiffirentXY, &TMOUSECONFIGINFO::ApplyDiffirentXY},
                 {w.CHKApplyAccelaration, &TMOUSECONFIGINFO::ApplyAccelaration},
                 {w.CHKAPPLYSETTINGEACHPROFILE, &TMOUSECONFIGINFO::ApplyCPISettingEachProfile}};
    for (const Case& c : cases) {
        const bool was = c.box->isChecked();
        c.box->setChecked(!was); // the hidden one can only change from code
        EXPECT_EQ(config().*c.field, was ? 0 : 1) << c.box->objectName().toStdString();
        EXPECT_EQ(stored().*c.field, was ? 0 : 1) << c.box->objectName().toStdString();
    }
    EXPECT_TRUE(w.SettingsChanged);
}

// ----- Light -----------------------------------------------------------------------------------

TEST(MainWindowTabs, BreathingButtonsSetTheLightAndPreviewEachChangeFinalStateLast) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    config().LEDConfig = {255, 0, 0, 3, 2, 0};
    config().WheelLedOnOff = 1;
    t.refresh();
    ASSERT_TRUE(w.rMedium->isChecked());
    t.rig.emu.clear();

    kxtest::click(w.rClose);
    EXPECT_EQ(std::tuple(config().LEDConfig.BRIGHT_LEVEL, config().LEDConfig.BREATH_SPEED, config().WheelLedOnOff),
              std::tuple(0, 0, 0));
    EXPECT_FALSE(wheelLightOn(t.rig));
    // Medium loses the selection (a preview of its own), then Closed is selected.
    EXPECT_EQ(previews(t.rig), (QStringList{"FF FF 00 03 02", "FF FF 00 00 00"}));

    t.rig.emu.clear();
    kxtest::click(w.rlow);
    EXPECT_EQ(std::tuple(config().LEDConfig.BRIGHT_LEVEL, config().LEDConfig.BREATH_SPEED, config().WheelLedOnOff),
              std::tuple(3, 1, 1));
    EXPECT_TRUE(wheelLightOn(t.rig));
    EXPECT_EQ(previews(t.rig), (QStringList{"FF FF 00 03 01", "FF FF 00 03 01"}));
    EXPECT_EQ(stored().LEDConfig.BREATH_SPEED, 1);
    EXPECT_TRUE(w.SettingsChanged);
}

TEST(MainWindowTabs, AColourStoresItsBytesAndPreviewsTheirComplements) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    config().LEDConfig = {255, 0, 0, 3, 2, 0};
    kxtest::click(w.C4);
    const TLEDCONFIG& led = config().LEDConfig;
    EXPECT_EQ(std::tuple(led.R, led.G, led.B, led.BRIGHT_LEVEL, led.BREATH_SPEED), std::tuple(0, 96, 96, 3, 2));
    EXPECT_EQ(stored().LEDConfig.G, 96);
    EXPECT_EQ(previews(t.rig), (QStringList{"9F 9F FF 03 02"}));
    EXPECT_EQ(shownColour(w.ImageLightColor), QColor(0, 0x60, 0x60));
    EXPECT_TRUE(w.SettingsChanged);
}

TEST(MainWindowTabs, APreviewWithoutTheMouseSaysNothingAndLeavesNothingRunning) {
    int dialogs = 0;
    skin::ScriptedModal answer([&](skin::FramelessWindow& window) {
        ++dialogs;
        window.done(2);
    });
    ConfigWindow rig;
    TKorbanixCfgMain& w = rig.open();
    rig.emu.unplug();
    kxtest::click(w.C2);
    kxtest::click(w.rHigh);
    EXPECT_EQ(dialogs, 0);
    EXPECT_FALSE(w.SequenceGuard().Running());
    EXPECT_EQ(w.SequenceGuard().DeferredCount(), 0);
    EXPECT_EQ(std::tuple(config().LEDConfig.R, config().LEDConfig.G, config().LEDConfig.BREATH_SPEED),
              std::tuple(255, 255, 3));
    EXPECT_TRUE(w.SettingsChanged);
}

TEST(MainWindowTabs, ReportRateAndHiddenFireBoxesStoreButSendNothing) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    for (auto [button, rate] : {std::pair{w.RD1000HZ, 1000}, std::pair{w.RD250HZ, 250}}) {
        kxtest::click(button);
        EXPECT_EQ(config().ReportRate, rate);
    }
    w.NBFireDelay->setFocus();
    typeInto(w.NBFireDelay, 40);
    typeInto(w.NBFIRECOUNT, 7);
    EXPECT_EQ(std::tuple(config().FireKeySpeed, config().FireKeyCount), std::tuple(40, 7));
    EXPECT_TRUE(t.rig.trace().empty()) << "the rate reaches the mouse with Apply";
}

// ----- Advanced --------------------------------------------------------------------------------

TEST(MainWindowTabs, AdvancedControlsStoreAndOnlyTheDoubleClickTimeActsAtOnce) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    w.TrackBarDoubleClickSpeed->setPosition(300);
    EXPECT_EQ(config().DoubleClickSpeed, 800);
    EXPECT_EQ(t.rig.pointerCalls(), (QStringList{"double-click 800"}));

    kxtest::click(w.RDSCROLLONEPAGE);
    EXPECT_EQ(config().VWheelSpeed, 20);
    EXPECT_EQ(w.MouseParams.VWheelSpeed, 20);
    EXPECT_FALSE(w.TRACKBARSCROLLSPEED->isEnabled());
    kxtest::click(w.RDSCROLL);
    EXPECT_EQ(config().VWheelSpeed, w.TRACKBARSCROLLSPEED->position());
    EXPECT_EQ(w.MouseParams.VWheelSpeed, w.TRACKBARSCROLLSPEED->position());
    EXPECT_TRUE(w.TRACKBARSCROLLSPEED->isEnabled());
    w.TRACKBARSCROLLSPEED->setPosition(7);
    EXPECT_EQ(config().VWheelSpeed, 7);

    if (w.CHKENHANCEPOINTER->isChecked()) kxtest::click(w.CHKENHANCEPOINTER);
    kxtest::click(w.CHKENHANCEPOINTER);
    EXPECT_EQ(std::tuple(config().PointerAcceleration, w.MouseParams.PointerAcceleration), std::tuple(1, 1));
    w.TrackBarPointerSpeed->setPosition(14);
    EXPECT_EQ(std::tuple(config().PointerSpeed, w.MouseParams.PointerSpeed), std::tuple(14, 14));
    EXPECT_EQ(stored().PointerSpeed, 14);
    EXPECT_TRUE(w.SettingsChanged);
    EXPECT_EQ(t.rig.pointerCalls(), (QStringList{"double-click 800"})) << "the rest waits for Apply";
}

TEST(MainWindowTabs, ADoubleClickTurnsTheTestPictureOnceRoundAndBack) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    kxtest::click(w.imageTest);
    EXPECT_EQ(w.TestAnimation(), nullptr) << "a single click does nothing";
    QMouseEvent press(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.imageTest, &press);
    QSequentialAnimationGroup* group = w.TestAnimation();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->animationCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* turn = qobject_cast<QPropertyAnimation*>(group->animationAt(i));
        EXPECT_EQ(turn->targetObject(), w.imageTest);
        EXPECT_EQ(turn->propertyName(), "rotation");
        EXPECT_EQ(turn->duration(), 1200);
        EXPECT_EQ(turn->easingCurve().type(), QEasingCurve::InOutBounce);
        EXPECT_EQ(turn->startValue().toReal(), i == 0 ? 0 : 360);
        EXPECT_EQ(turn->endValue().toReal(), i == 0 ? 360 : 0);
    }
    EXPECT_TRUE(kxtest::waitUntil([&] { return w.imageTest->rotation() > 300; }, 3000));
    EXPECT_TRUE(kxtest::waitUntil([&] { return group->state() == QAbstractAnimation::Stopped; }, 4000));
    EXPECT_EQ(w.imageTest->rotation(), 0);
}

// ----- Start-up and the full refresh -----------------------------------------------------------

TEST(MainWindowTabs, AtStartUpTheHandlersAreInert) {
    ConfigWindow rig;
    config().ReportRate = 300;
    config().LEDConfig = {0, 0, 255, 3, 3, 0};
    config().VWheelSpeed = 25;
    config().DoubleClickSpeed = 450;
    DM->SaveBackToCurrentProfileInfo();
    TKorbanixCfgMain& w = rig.open();
    EXPECT_TRUE(w.RD125HZ->isChecked());
    EXPECT_TRUE(w.rHigh->isChecked());
    EXPECT_TRUE(w.RDSCROLLONEPAGE->isChecked());
    EXPECT_EQ(config().ReportRate, 300);
    EXPECT_EQ(config().VWheelSpeed, 25);
    EXPECT_FALSE(w.SettingsChanged);
    // Only the colour is previewed; the breathing buttons the refresh selected sent nothing.
    EXPECT_EQ(previews(rig), (QStringList{"FF 00 FF 03 03"}));
    EXPECT_TRUE(rig.pointerCalls().isEmpty());
}

TEST(MainWindowTabs, TheCommandsOfTheRefreshInTheirOrder) {
    Tabs t;
    QStringList names;
    QStringList withHandler;
    const TuiCommands& list = t.w.uiCommandSetting1->Commands();
    for (int i = 0; i < list.Count(); ++i) {
        names << list.Items(i).Name;
        if (list.Items(i).OnExecute) withHandler << list.Items(i).Name;
    }
    EXPECT_EQ(names, (QStringList{"SetButton", "SetCPI", "SetMouseParam", "SetProfileBtn", "SetReport", "SetLED"}));
    EXPECT_EQ(withHandler, (QStringList{"SetButton", "SetCPI", "SetMouseParam", "SetProfileBtn", "SetReport"}));
}

TEST(MainWindowTabs, ARefreshAfterStartUpRunsTheHandlersOfWhatItChanges) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;

    // A rate the buttons lack shows as 125 Hz, and the handler stores that.
    kxtest::click(w.RD500HZ);
    w.SettingsChanged = false;
    config().ReportRate = 300;
    t.refresh();
    EXPECT_TRUE(w.RD125HZ->isChecked());
    EXPECT_EQ(config().ReportRate, 125);
    EXPECT_TRUE(w.SettingsChanged);

    // Colours: a preset is previewed once; any other colour shows red and sends nothing.
    struct Colour {
        TLEDCONFIG led;
        QStringList previews;
        QColor shown;
    } colours[] = {
        {{0, 255, 0, 3, 2, 0}, {"00 FF FF 03 02"}, QColor(0, 255, 0)},
        {{1, 2, 3, 3, 2, 0}, {}, QColor(255, 0, 0)},
    };
    kxtest::click(w.rMedium);
    for (const Colour& c : colours) {
        config().LEDConfig = c.led;
        t.rig.emu.clear();
        t.refresh();
        EXPECT_EQ(previews(t.rig), c.previews);
        EXPECT_EQ(shownColour(w.ImageLightColor), c.shown);
    }

    // Brightness 0 is "Closed" whatever the speed says; an unknown speed is "Medium Speed".
    for (auto [bright, speed, shown] : {std::tuple{0, 2, w.rClose}, std::tuple{3, 9, w.rMedium},
                                        std::tuple{4, 3, w.rHigh}}) {
        config().LEDConfig = {1, 2, 3, std::uint8_t(bright), std::uint8_t(speed), 0};
        t.refresh();
        EXPECT_TRUE(shown->isChecked()) << bright << " " << speed;
    }

    // Wheel, double-click time, pointer.
    config().VWheelSpeed = 20;
    config().DoubleClickSpeed = 600;
    config().PointerSpeed = 3;
    t.refresh();
    EXPECT_TRUE(w.RDSCROLLONEPAGE->isChecked());
    EXPECT_FALSE(w.TRACKBARSCROLLSPEED->isEnabled());
    EXPECT_EQ(w.TrackBarDoubleClickSpeed->position(), 500);
    EXPECT_EQ(t.rig.pointerCalls(), (QStringList{"double-click 600"}));
    EXPECT_EQ(w.MouseParams.PointerSpeed, 3);
    config().VWheelSpeed = 5;
    t.refresh();
    EXPECT_TRUE(w.RDSCROLL->isChecked());
    EXPECT_EQ(w.TRACKBARSCROLLSPEED->position(), 5);
    EXPECT_EQ(config().VWheelSpeed, 5) << "the profile's wheel lines survive the refresh";
    EXPECT_EQ(w.MouseParams.VWheelSpeed, 5);
}

TEST(MainWindowTabs, TheRefreshShowsTheModeAndTheProfileWithoutClicking) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    int clicks = 0;
    const std::array profiles{w.BtnProfile1, w.BtnProfile2, w.BtnProfile3, w.BtnProfile4, w.BtnProfile5};
    for (auto* b : profiles) QObject::connect(b, &skin::BitmapStateButton::clicked, [&] { ++clicks; });
    for (auto* b : {w.BSBTNMODE1, w.BSBTNMODE2}) QObject::connect(b, &skin::BitmapStateButton::clicked, [&] { ++clicks; });
    struct Case {
        int mode, profile;
        const char *mode1, *mode2;
    } cases[] = {{1, 3, "MyMODEBtn", "MyMODEBtnA"}, {0, 0, "MyMODEBtnA", "MyMODEBtn"}, {7, 2, "MyMODEBtnA", "MyMODEBtn"}};
    for (const Case& c : cases) {
        DM->FProfileGroupIndex = c.mode;
        DM->FProfileIndex = c.profile;
        t.refresh();
        EXPECT_EQ(w.BSBTNMODE1->styleLookup(), c.mode1) << c.mode;
        EXPECT_EQ(w.BSBTNMODE2->styleLookup(), c.mode2) << c.mode;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(profiles[i]->isPressed(), i == c.profile) << c.profile << " " << i;
    }
    DM->FProfileIndex = 0;
    EXPECT_EQ(clicks, 0);
}

// ----- A profile switch and a stored count beyond the record -----------------------------------

TEST(MainWindowTabs, DpiToggleFollowsTheShownProfileAfterASwitch) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    ASSERT_EQ(config().CPIState[1].Enabled, 1);
    kxtest::click(w.dpi2); // level 1 off in profile 1
    ASSERT_EQ(config().CPIState[1].Enabled, 0);
    DM->SwitchToProfile(1);
    ASSERT_EQ(config().CPIState[1].Enabled, 1);
    t.refresh();
    EXPECT_FALSE(w.dpi2->isPressed());
    kxtest::click(w.dpi2);
    EXPECT_EQ(config().CPIState[1].Enabled, 0) << "the first click switches the level off";
}

TEST(MainWindowTabs, AStoredButtonCountBeyondTheRecordShowsItsFifteenRecords) {
    Tabs t;
    TKorbanixCfgMain& w = t.w;
    for (int i = 0; i < 15; ++i) {
        config().ButtonFuncInfo[i].MenuCode = 100 + i;
    }
    config().ButtonFuncInfo[6].MenuCode = 0;
    config().ButtonFuncInfo[6].FuncIndex = 2; // its row's code
    config().ButtonCount = 5000;
    t.refresh();
    for (int i = 0; i < 6; ++i) EXPECT_EQ(w.FConfigButtonSet[i]->property("MenuCode").toInt(), 100 + i);
    EXPECT_EQ(w.BtnSet7->property("MenuCode").toInt(), TKorbanixCfgMain::FunctionIndexToCode(2));
    EXPECT_EQ(TKorbanixCfgMain::FunctionIndexToCode(34), -1);
    EXPECT_EQ(TKorbanixCfgMain::FunctionIndexToCode(-1), -1);
}

// ----- Screenshots -----------------------------------------------------------------------------

TEST(MainWindowTabs, ScreenshotsOfTheTabsAfterARefresh) {
    for (int language = 0; language < 3; ++language) {
        Tabs t;
        TKorbanixCfgMain& w = t.w;
        w.PopBoxLanguage->setItemIndex(language);
        config().CPIState[3].Enabled = 0;
        config().CPIState[0].X = 800;
        config().LEDConfig = {0, 96, 96, 3, 2, 0};
        config().VWheelSpeed = 20;
        config().PointerAcceleration = 1;
        t.refresh();
        for (int tab = 0; tab < 3; ++tab) {
            w.TabControlMain->setCurrentIndex(tab);
            const QImage image = kxtest::renderWindow(w);
            EXPECT_FALSE(image.isNull());
            kxtest::saveScreenshot(image, QStringLiteral("kxcfg_tabs_%1_tab%2").arg(language).arg(tab));
        }
        EXPECT_TRUE(w.rMedium->isChecked());
    }
}

} // namespace
