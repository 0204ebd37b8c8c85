#include "config/dialogmessage.h"

#include "config/dialogframe.h"

#include <QFontMetrics>

TFrmMessageDialog::TFrmMessageDialog(QWidget* parent) : skin::FramelessWindow(488, 302, parent) {
    setObjectName(QStringLiteral("FrmMessageDialog"));

    ImageMain = new skin::Picture(QStringLiteral("dialog_background"), this);
    ImageMain->setObjectName(QStringLiteral("ImageMain"));
    ImageMain->setGeometry(5, 5, 478, 292);
    ShadowEffect = skin::GlowEffect::shadow(ImageMain, QColor(0xFC, 0x98, 0x98), 6, {2, 3});
    GlowEffect = skin::GlowEffect::glow(ImageMain, QColor(0xFE, 0x86, 0x5F), 5);

    LabelTitle = AddDialogTitle(ImageMain);

    LabelText = new skin::Label(ImageMain);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    LabelText->setFontSize(15);
    LabelText->setAlignment(Qt::AlignCenter);
    LabelText->setGeometry(90, 101, 363, 43);

    LabelText1 = new skin::Label(ImageMain);
    LabelText1->setObjectName(QStringLiteral("LabelText1"));
    LabelText1->setStyleLookup(QStringLiteral("MyLabel"));
    LabelText1->setAlignment(Qt::AlignCenter);
    LabelText1->setWordWrap(false);
    LabelText1->setGeometry(105, 150, 300, 18);

    IMGWARNING = new skin::Picture(QStringLiteral("warning"), ImageMain);
    IMGWARNING->setObjectName(QStringLiteral("IMGWARNING"));
    IMGWARNING->setScale(skin::Picture::Scale::Fit);
    IMGWARNING->setGeometry(24, 115, 50, 50);

    AddDialogButtons(ImageMain, BTNOK, BTNCANCEL);
}

int ShowMessageDialog(const QString& ATitle, const QString& AText, const QString& AText1) {
    TFrmMessageDialog dialog;
    dialog.LabelTitle->setText(ATitle);
    dialog.LabelText->setText(AText);
    dialog.LabelText1->setText(AText1);
    // A second text longer than its line (one naming a file, with advice) wraps, and takes the
    // width of the main text and the room down to the buttons.
    skin::Label& second = *dialog.LabelText1;
    if (QFontMetrics(second.currentFont()).horizontalAdvance(second.shownText()) > second.width()) {
        second.setWordWrap(true);
        second.setGeometry(90, 150, 363, 84);
    }
    return dialog.runModal();
}
