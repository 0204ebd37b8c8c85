#pragma once
// A skinned button drawn from the state pictures of its style (normal, hot, pressed,
// disabled), with a translated caption. A button with a modal result closes its dialog with
// that result when clicked. A button that stays pressed (a toggle) keeps its pressed state
// between clicks: setting that state from code raises no event; a user's click toggles it
// first and then emits clicked(). A disabled button is deaf to the user; a disabled toggle
// still shows whether it is pressed (its pressed picture, dimmed).

#include "skin/SkinText.h"

#include <QAbstractButton>
#include <QString>

namespace skin {

enum class ButtonState { Normal, Hot, Pressed, Disabled, DisabledPressed };

class BitmapStateButton : public QAbstractButton, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "bitmapstatebuttonstyle";

    explicit BitmapStateButton(QWidget* parent = nullptr);
    BitmapStateButton(const QString& caption, QWidget* parent);

    // The source caption; text() holds what the button shows (its translation).
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    // 0: none. Otherwise a click closes the dialog the button sits in with this result.
    int modalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }

    // A button that stays pressed toggles its pressed state on each click (off by default).
    bool staysPressed() const { return isCheckable(); }
    void setStaysPressed(bool stays);
    // The pressed state of a button that stays pressed. Setting it from code raises no event
    // (neither clicked() nor toggled()); it is ignored for a button that does not stay pressed.
    bool isPressed() const { return isChecked(); }
    void setPressed(bool pressed);

    // The state the button draws now.
    ButtonState visualState() const;

    void applyLook() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void closeDialogWithResult();

    QString caption_;
    int modalResult_ = 0;
    bool hot_ = false;
};

} // namespace skin
