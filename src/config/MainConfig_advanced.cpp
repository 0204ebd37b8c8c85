// Tab "Advanced": the desktop's double-click time (set at once), pointer speed and precision,
// wheel scrolling (these reach the desktop with Apply), the test picture that turns on a double
// click, how the refresh shows them, and the note on the settings a desktop does not take.

#include "config/MainConfig.h"

#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "platform/pointer.h"
#include "profile/DMUnit.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinPicture.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinTrackBar.h"

#include <QEasingCurve>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>

#include <iterator>

namespace {

// The test picture's turn: a full turn each way, bouncing at both ends.
constexpr int kTurnMs = 1200;
constexpr qreal kFullTurn = 360;

// The tab's settings in the order it shows them, by the caption that names each.
const struct {
    platform::PointerSetting setting;
    const char* caption;
} kPointerSettingCaptions[] = {
    {platform::PointerSetting::DoubleClickTime, "Double Click Speed"},
    {platform::PointerSetting::Speed, "Pointer Speed"},
    {platform::PointerSetting::Acceleration, "Enhance pointer precision"},
    {platform::PointerSetting::Wheel, "Scroll Speed"},
};

// The track bar's value for a stored value, and back: the bar runs the other way (right is
// a shorter double-click time).
int Mirrored(const skin::TrackBar* Bar, int Value) {
    return Bar->maximum() + Bar->minimum() - Value;
}

} // namespace

void TKorbanixCfgMain::DOSpeedValueChangedEvent(QObject* Sender) {
    if (FInitlizing) return;
    TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    if (RDSCROLL->isChecked()) {
        config.VWheelSpeed = std::uint16_t(TRACKBARSCROLLSPEED->position());
        MouseParams.VWheelSpeed = TRACKBARSCROLLSPEED->position();
        TRACKBARSCROLLSPEED->setEnabled(true);
    }
    if (RDSCROLLONEPAGE->isChecked()) {
        config.VWheelSpeed = WheelScrollOnePage;
        MouseParams.VWheelSpeed = WheelScrollOnePage;
        TRACKBARSCROLLSPEED->setEnabled(false);
    }
    if (Sender == TrackBarDoubleClickSpeed) {
        config.DoubleClickSpeed = std::uint16_t(Mirrored(TrackBarDoubleClickSpeed, TrackBarDoubleClickSpeed->position()));
        // The desktop's double-click time follows at once, not with Apply.
        platform::setDoubleClickTime(config.DoubleClickSpeed);
    }
    if (Sender == TrackBarPointerSpeed) {
        config.PointerSpeed = std::uint16_t(TrackBarPointerSpeed->position());
        MouseParams.PointerSpeed = TrackBarPointerSpeed->position();
    }
    if (Sender == CHKENHANCEPOINTER) {
        const int precision = CHKENHANCEPOINTER->isChecked() ? 1 : 0;
        config.PointerAcceleration = std::uint16_t(precision);
        MouseParams.PointerAcceleration = precision;
    }
    DM->SaveBackToCurrentProfileInfo();
    SettingsChanged = true;
}

void TKorbanixCfgMain::ShowUntakenPointerSettings() {
    if (FUntakenPointerSettingsShown) return;
    FUntakenPointerSettingsShown = true;
    const platform::PointerSettings taken = platform::pointerBackend().takes();
    QString untaken;
    int count = 0;
    for (const auto& entry : kPointerSettingCaptions) {
        if (taken.testFlag(entry.setting)) continue;
        const QString caption = Translate(QString::fromLatin1(entry.caption));
        // Each language writes a list its own way.
        untaken = untaken.isEmpty() ? caption : Translate(QStringLiteral("%1, %2")).arg(untaken, caption);
        ++count;
    }
    if (count == 0) return;
    // A list of all of them would not fit the message's two lines.
    const QString text =
        count == int(std::size(kPointerSettingCaptions))
            ? Translate(QStringLiteral("This desktop cannot apply the pointer settings of the Advanced tab."))
            : Translate(QStringLiteral("This desktop cannot apply: %1")).arg(untaken);
    ShowMessageDialog(Translate(QStringLiteral("Warning")), text,
                      Translate(QStringLiteral("They stay stored with the profile.")));
}

void TKorbanixCfgMain::imageTestDblClick(QObject*) {
    if (FInitlizing) return;
    if (!FTestAnimation) {
        FTestAnimation = new QSequentialAnimationGroup(this);
        for (auto [from, to] : {std::pair{qreal(0), kFullTurn}, std::pair{kFullTurn, qreal(0)}}) {
            auto* turn = new QPropertyAnimation(imageTest, "rotation", FTestAnimation);
            turn->setDuration(kTurnMs);
            turn->setStartValue(from);
            turn->setEndValue(to);
            turn->setEasingCurve(QEasingCurve::InOutBounce);
            FTestAnimation->addAnimation(turn);
        }
    }
    // A double click while it turns starts the turn again.
    FTestAnimation->stop();
    FTestAnimation->start();
}

void TKorbanixCfgMain::ShowMouseParams() {
    const TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    // What the profile holds now: the handlers the controls raise below write back as they go.
    const int wheel = config.VWheelSpeed;
    const int doubleClick = config.DoubleClickSpeed;
    const int pointerSpeed = config.PointerSpeed;
    const bool precision = config.PointerAcceleration == 1;

    if (wheel >= WheelScrollOnePage) {
        RDSCROLLONEPAGE->setChecked(true);
        TRACKBARSCROLLSPEED->setEnabled(false);
    } else {
        RDSCROLL->setChecked(true);
        TRACKBARSCROLLSPEED->setPosition(wheel);
        TRACKBARSCROLLSPEED->setEnabled(true);
    }
    MouseParams.VWheelSpeed = config.VWheelSpeed;
    TrackBarDoubleClickSpeed->setPosition(Mirrored(TrackBarDoubleClickSpeed, doubleClick));
    TrackBarPointerSpeed->setPosition(pointerSpeed);
    MouseParams.PointerSpeed = TrackBarPointerSpeed->position();
    CHKENHANCEPOINTER->setChecked(precision);
}
