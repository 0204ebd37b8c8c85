#include "config/dialogframe.h"

#include <QKeyEvent>

TDialogFrame BuildDialogFrame(skin::FramelessWindow& window, const QString& title) {
    TDialogFrame f;
    f.ImageMain = new skin::Picture(QStringLiteral("dialog_background"), &window);
    f.ImageMain->setObjectName(QStringLiteral("ImageMain"));
    f.ImageMain->setGeometry(5, 5, 478, 292);
    f.ShadowEffect = skin::GlowEffect::shadow(f.ImageMain, QColor(0xFC, 0x98, 0x98), 6, {2, 3});

    f.LabelTitle = AddDialogTitle(f.ImageMain);
    f.LabelTitle->setText(title);
    AddDialogButtons(f.ImageMain, f.BTNOK, f.BTNCANCEL);
    return f;
}

skin::Label* AddDialogTitle(QWidget* picture) {
    auto* title = new skin::Label(picture);
    title->setObjectName(QStringLiteral("LabelTitle"));
    title->setStyleLookup(QStringLiteral("wlabel"));
    title->setFontSize(16);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(false);
    title->setGeometry(50, 0, 378, 31);
    return title;
}

void AddDialogButtons(QWidget* picture, skin::BitmapStateButton*& ok, skin::BitmapStateButton*& cancel) {
    auto button = [picture](const char* name, const char* caption, int result, int left) {
        auto* b = new skin::BitmapStateButton(QLatin1String(caption), picture);
        b->setObjectName(QLatin1String(name));
        b->setStyleLookup(QStringLiteral("mainbuttonstyle2"));
        b->setFontSize(13);
        b->setModalResult(result);
        b->setGeometry(left, 240, 80, 20);
        return b;
    };
    ok = button("BTNOK", "OK", skin::mrOk, 247);
    cancel = button("BTNCANCEL", "CANCEL", skin::mrCancel, 342);
}

skin::Label* AddDialogLabel(QWidget* picture, const char* name, const QString& text, QRect at,
                            Qt::Alignment alignment) {
    auto* label = new skin::Label(picture);
    label->setObjectName(QLatin1String(name));
    label->setStyleLookup(QStringLiteral("MyLabel"));
    label->setFontSize(13);
    label->setAlignment(alignment);
    label->setGeometry(at);
    label->setText(text);
    return label;
}

TKeyCaptureWindow::TKeyCaptureWindow(QWidget* parent) : skin::FramelessWindow(488, 302, parent) {
    // The window itself receives the keys (its controls take no focus) and does nothing with them.
    setFocusPolicy(Qt::StrongFocus);
}

bool TKeyCaptureWindow::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept(); // no shortcut of the application fires while a key is captured
        return true;
    }
    return skin::FramelessWindow::event(event);
}

void TKeyCaptureWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void TKeyCaptureWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}
