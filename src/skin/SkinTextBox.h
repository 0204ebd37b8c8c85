#pragma once
// A skinned read-only text box: one line of text in a framed box, shown as given (it shows key
// names, which are never translated). It takes no keyboard focus, so the keys a capture
// dialog records reach the dialog and not the box. Default style "textboxstyle"; the key
// capture dialogs use "KEYINPUTBOX".

#include "skin/SkinText.h"

#include <QWidget>

namespace skin {

class TextBox : public QWidget, public TextControl {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    static constexpr char kDefaultStyle[] = "textboxstyle";

    explicit TextBox(QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    void applyLook() override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString text_;
};

} // namespace skin
