#pragma once
// A skinned drop-down list of texts with one selected item. Every change of the selected
// index, from code or by the user (choosing in the opened list, Up/Down keys), emits
// changed(), synchronously; setting the index it already has emits nothing, and an index
// outside the items selects none (-1). Before the box acts on a key, keyDown() lets a handler
// eat it: a handler that sets the key to 0 and the text to empty leaves the box untouched.
// Item texts are shown as given (they are names such as the languages' own, never
// translated). A disabled box is deaf to the user. Default style "comboboxstyle".

#include "skin/SkinText.h"

#include <QStringList>
#include <QWidget>

class QMenu;

namespace skin {

// A key on its way into a control; a keyDown handler may change or clear it.
struct KeyPress {
    int key = 0;                       // Qt::Key; 0 once eaten
    QString text;                      // the character(s); empty once eaten
    Qt::KeyboardModifiers modifiers{};
    bool eaten() const { return key == 0 && text.isEmpty(); }
};

class ComboBox : public QWidget, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "comboboxstyle";

    explicit ComboBox(QWidget* parent = nullptr);

    // Changing the items keeps the index when it still names an item, else selects none
    // (emitting changed() when that changes the index).
    void clear();
    void addItem(const QString& text);
    void setItems(const QStringList& items);
    QStringList items() const { return items_; }
    int count() const { return int(items_.size()); }
    QString itemText(int index) const;

    int itemIndex() const { return index_; }
    void setItemIndex(int index);
    QString currentText() const { return itemText(index_); }

    // Opens the list under the box (what a click does); the user's choice sets the index.
    void showPopup();
    // The open list, or null (tests choose from it).
    QMenu* popup() const { return popup_; }

    void applyLook() override;
    QSize sizeHint() const override;

signals:
    void changed();
    // Raised for every key press before the box handles it (connect directly).
    void keyDown(skin::KeyPress* press);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStringList items_;
    int index_ = -1;
    QMenu* popup_ = nullptr;
};

} // namespace skin
