#pragma once
// A skinned box holding one whole number within a range. Setting the value or the range from
// code clamps the value and raises no event. The user types a number (kept as typed, then
// clamped, when Enter is pressed or the box loses the focus) or steps it with the Up/Down
// keys and the wheel; every change the user makes emits changed(). A click into the box emits
// clicked(). The box can glow (a halo around it, used to mark a highlighted row). A disabled
// box is deaf to the user. Default style "numberboxstyle".

#include "skin/SkinText.h"

#include <QLineEdit>

namespace skin {

class GlowEffect;

class NumberBox : public QLineEdit, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "numberboxstyle";

    explicit NumberBox(QWidget* parent = nullptr);

    int value() const { return value_; }
    // Clamped into [minimum, maximum]; no event.
    void setValue(int value);

    int minimum() const { return min_; }
    int maximum() const { return max_; }
    // A range with max < min is taken as [min, min]. The value is clamped into it; no event.
    void setRange(int min, int max);
    void setMinimum(int min) { setRange(min, max_); }
    void setMaximum(int max) { setRange(min_, max); }

    // How far one key press or wheel notch moves the value (at least 1).
    int step() const { return step_; }
    void setStep(int step);

    // The halo around the box (colour of the style's accent).
    bool glowing() const { return glowing_; }
    void setGlow(bool on);
    // The halo widget (null until the box first glows inside a parent).
    GlowEffect* glowEffect() const { return glow_; }

    void applyLook() override;

signals:
    // The user changed the value (typed, keys, wheel); never raised by the setters.
    void changed();
    // The user clicked into the box.
    void clicked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void commitTyped();
    void stepBy(int steps);
    void userSet(int value);
    void showValue();

    int value_ = 0;
    int min_ = 0;
    int max_ = 100;
    int step_ = 1;
    GlowEffect* glow_ = nullptr;
    bool glowing_ = false;
};

} // namespace skin
