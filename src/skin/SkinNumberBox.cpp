#include "skin/SkinNumberBox.h"

#include "skin/SkinEffects.h"
#include "skin/SkinStyle.h"

#include <QKeyEvent>
#include <QValidator>
#include <QWheelEvent>

#include <algorithm>

namespace skin {

namespace {

// What a number box takes while it is typed into: at most nine digits after an optional minus
// sign. Whether the number is in range is settled on commit. A check of its own rather than a
// regular expression: a window holds many boxes, and each would compile its pattern at start.
class SignedDigitsValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override {
        const qsizetype first = input.startsWith(u'-') ? 1 : 0;
        if (input.size() - first > 9) return Invalid;
        for (qsizetype i = first; i < input.size(); ++i)
            if (input[i] < u'0' || input[i] > u'9') return Invalid;
        return Acceptable;
    }
};

} // namespace

NumberBox::NumberBox(QWidget* parent) : QLineEdit(parent), TextControl(this, kDefaultStyle) {
    setValidator(new SignedDigitsValidator(this));
    setFrame(false);
    connect(this, &QLineEdit::returnPressed, this, &NumberBox::commitTyped);
    applyLook();
    showValue();
}

void NumberBox::setValue(int value) {
    value_ = std::clamp(value, min_, max_);
    showValue();
}

void NumberBox::setRange(int min, int max) {
    min_ = min;
    max_ = std::max(min, max);
    setValue(value_);
}

void NumberBox::setStep(int step) {
    step_ = std::max(1, step);
}

void NumberBox::setGlow(bool on) {
    glowing_ = on;
    // The halo is a sibling drawn by the parent; a box without one glows once it is placed.
    if (!glow_ && on && parentWidget()) glow_ = GlowEffect::glow(this, skinStyle().accentColor);
    if (glow_) glow_->setActive(on);
}

void NumberBox::applyLook() {
    const Style& look = skinStyle();
    setFontIfChanged(this, currentFont());
    setAlignment(look.alignment);
    setToolTip(shown(hint()));
    setCursor(look.cursor);
    // Setting a sheet re-polishes the box even when it is the same; looks are applied again at
    // every language switch.
    const QString sheet = lineEditStyleSheet(look);
    if (sheet != styleSheet()) setStyleSheet(sheet);
}

void NumberBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up: stepBy(1); return;
    case Qt::Key_Down: stepBy(-1); return;
    default: QLineEdit::keyPressEvent(event);
    }
}

void NumberBox::wheelEvent(QWheelEvent* event) {
    const int delta = event->angleDelta().y();
    if (delta == 0) return QLineEdit::wheelEvent(event);
    // One step per notch; a high-resolution wheel's smaller deltas still move by one step.
    stepBy(delta > 0 ? std::max(1, delta / 120) : std::min(-1, delta / 120));
    event->accept();
}

void NumberBox::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    emit clicked();
}

void NumberBox::focusOutEvent(QFocusEvent* event) {
    commitTyped();
    QLineEdit::focusOutEvent(event);
}

void NumberBox::commitTyped() {
    bool ok = false;
    const qlonglong typed = text().toLongLong(&ok);
    if (!ok) return showValue(); // nothing usable typed: the box shows its value again
    userSet(int(std::clamp<qlonglong>(typed, min_, max_)));
}

void NumberBox::stepBy(int steps) {
    const qlonglong next = qlonglong(value_) + qlonglong(steps) * step_;
    userSet(int(std::clamp<qlonglong>(next, min_, max_)));
}

void NumberBox::userSet(int value) {
    const bool differs = value != value_;
    value_ = value;
    showValue();
    if (differs) emit changed();
}

void NumberBox::showValue() {
    const QString shownText = QString::number(value_);
    if (text() != shownText) setText(shownText);
}

} // namespace skin
