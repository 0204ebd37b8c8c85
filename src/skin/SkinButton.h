#pragma once
// A skinned button drawn from the state pictures of its style (normal, hot, pressed,
// disabled), with a translated caption. A button with a modal result closes its dialog with
// that result when clicked.

#include "skin/SkinText.h"

#include <QAbstractButton>
#include <QString>

namespace skin {

enum class ButtonState { Normal, Hot, Pressed, Disabled };

class BitmapStateButton : public QAbstractButton, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "bitmapstatebuttonstyle";

    explicit BitmapStateButton(QWidget* parent = nullptr);
    BitmapStateButton(const QString& caption, QWidget* parent);

    // The source caption; text() holds what the button shows (its translation).
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    QString hint() const { return hintSource_; }
    void setHint(const QString& hint);

    QString styleLookup() const { return styleName_; }
    void setStyleLookup(const QString& name);

    // 0 keeps the style's size.
    void setFontSize(int pixelSize);
    void setBold(bool bold);

    // 0: none. Otherwise a click closes the dialog the button sits in with this result.
    int modalResult() const { return modalResult_; }
    void setModalResult(int result) { modalResult_ = result; }

    bool autoTranslate() const { return autoTranslate_; }
    void setAutoTranslate(bool on);

    // The state the button draws now.
    ButtonState visualState() const;

    QFont currentFont() const;
    void applyLook() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    void closeDialogWithResult();

    QString caption_;
    QString hintSource_;
    QString styleName_;
    int fontSize_ = 0;
    int bold_ = -1;
    int modalResult_ = 0;
    bool autoTranslate_ = true;
    bool hot_ = false;
};

} // namespace skin
