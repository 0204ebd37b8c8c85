#pragma once
// A skinned one-line box the user types a text into (a name, say). The typed text is the
// user's own and is never translated; its hint is. Keys reach the box like any line edit, so a
// window that wants to act on a key watches the box's keyReleased signal. Default style
// "textboxstyle", the same frame as the read-only TextBox.

#include "skin/SkinText.h"

#include <QLineEdit>

namespace skin {

class EditBox : public QLineEdit, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "textboxstyle";

    explicit EditBox(QWidget* parent = nullptr);

    void applyLook() override;

signals:
    // A key was released in the box (after the box handled its press); key is the Qt key.
    void keyReleased(int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
};

} // namespace skin
