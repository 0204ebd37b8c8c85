#include "config/fireset.h"

namespace {
constexpr int kFireMin = 1;
constexpr int kFireMax = 255;
constexpr int kDefaultShots = 2;
constexpr int kDefaultDelay = 60;
} // namespace

TFrmFire::TFrmFire(QWidget* parent) : skin::FramelessWindow(488, 302, parent) {
    setObjectName(QStringLiteral("FrmFire"));
    const TDialogFrame frame = BuildDialogFrame(*this, QStringLiteral("Fire Settings"));
    ImageMain = frame.ImageMain;
    ShadowEffect = frame.ShadowEffect;
    LabelTitle = frame.LabelTitle;
    BTNOK = frame.BTNOK;
    BTNCANCEL = frame.BTNCANCEL;

    auto box = [this](const char* name, int top) {
        auto* b = new skin::NumberBox(ImageMain);
        b->setObjectName(QLatin1String(name));
        b->setRange(kFireMin, kFireMax);
        b->setStep(1);
        b->setGeometry(200, top, 90, 26);
        return b;
    };
    LabelFire = AddDialogLabel(ImageMain, "LabelFire", QStringLiteral("Fire:"), {90, 95, 100, 26},
                               Qt::AlignRight | Qt::AlignVCenter);
    NumBoxFire = box("NumBoxFire", 95);
    LabelDelay = AddDialogLabel(ImageMain, "LabelDelay", QStringLiteral("Delay:"), {90, 145, 100, 26},
                                Qt::AlignRight | Qt::AlignVCenter);
    NumboxDelay = box("NumboxDelay", 145);
    LabelMs = AddDialogLabel(ImageMain, "LabelMs", QStringLiteral("ms"), {300, 145, 80, 26},
                             Qt::AlignLeft | Qt::AlignVCenter);

    connect(BTNOK, &QAbstractButton::clicked, this, &TFrmFire::BTNOKClick);
}

void TFrmFire::showEvent(QShowEvent* event) {
    skin::FramelessWindow::showEvent(event);
    FormShow();
}

void TFrmFire::FormShow() {
    const bool set = FFireKeyInfo.nLoopCount != 0;
    NumBoxFire->setValue(set ? FFireKeyInfo.nLoopCount : kDefaultShots);
    NumboxDelay->setValue(set ? FFireKeyInfo.DelyValue : kDefaultDelay);
}

void TFrmFire::BTNOKClick() {
    // A number still being typed counts as entered.
    for (skin::NumberBox* b : {NumBoxFire, NumboxDelay})
        if (b->hasFocus()) b->clearFocus();
    FFireKeyInfo.nLoopCount = static_cast<std::uint16_t>(NumBoxFire->value());
    FFireKeyInfo.DelyValue = static_cast<std::uint16_t>(NumboxDelay->value());
}

int ShowFireDialog(TFIREKEYINFO& AFireInfo) {
    TFrmFire dialog;
    dialog.FFireKeyInfo = AFireInfo;
    // The boxes show the values before the window does (a scripted run never shows it).
    dialog.FormShow();
    const int result = dialog.runModal();
    AFireInfo = dialog.FFireKeyInfo;
    return result;
}
