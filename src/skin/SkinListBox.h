#pragma once
// A skinned list box whose rows are made from named row templates. A template fixes a row's
// height and its named parts: the row's text, a fixed caption (translated), pictures that can
// be shown or hidden, and one spin box (a NumberBox, made when first asked for, hidden until
// shown). The box keeps one selected row, scrolls by pixels, and reports changes of the
// selection (from code or the user), clicks and double-clicks on rows. Row texts are shown as
// given: they are names and numbers, never translated. A disabled box is deaf to the user.
// Used by the macro manager for its macro list and its action list.

#include "skin/SkinText.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <map>
#include <vector>

namespace skin {

class NumberBox;
class ListBox;

struct ListRowTemplate {
    struct Picture {
        QString binding; // the part's name
        QString art;     // skin drawing
        QRect at;        // in the row; a negative x counts from the right edge
        bool visible = false;
    };
    struct Spin {
        QString binding;
        QRect at; // as for pictures
        int minimum = 0;
        int maximum = 100;
        int step = 1;
    };

    QString name;
    int height = 22;
    int textLeft = 6;       // where the row's text starts
    int fontPixelSize = 13; // of the text and the caption
    QString caption;        // a fixed text of every row of this template (translated)
    int captionLeft = 6;
    QString captionArt; // a drawing before the caption (none when empty)
    std::vector<Picture> pictures;
    std::vector<Spin> spins;
};

class ListRow : public QWidget {
    Q_OBJECT
public:
    const QString& templateName() const { return template_->name; }
    int index() const { return index_; }
    bool isSelected() const { return selected_; }

    QString text() const { return text_; }
    void setText(const QString& text);

    bool hasPart(const QString& binding) const;
    bool isPictureVisible(const QString& binding) const;
    void setPictureVisible(const QString& binding, bool visible);
    // The spin box of that binding, made on first use (hidden); null when the template has none.
    NumberBox* spinBox(const QString& binding);
    // The spin box when it has been made, without making it.
    NumberBox* existingSpinBox(const QString& binding) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    friend class ListBox;
    ListRow(const ListRowTemplate& tmpl, ListBox* box, QWidget* canvas);
    QRect placed(const QRect& at) const;

    const ListRowTemplate* template_;
    ListBox* box_;
    QString text_;
    int index_ = -1;
    bool selected_ = false;
    std::vector<bool> pictureVisible_;
    std::map<QString, NumberBox*> spins_;
};

class ListBox : public QWidget, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "listboxstyle";

    explicit ListBox(QWidget* parent = nullptr);
    ~ListBox() override;

    // Adds a template, or replaces the one of that name (rows made from it take the new look).
    void addTemplate(const ListRowTemplate& tmpl);
    bool hasTemplate(const QString& name) const;

    // Appends a row made from the template; null when there is no template of that name.
    ListRow* addRow(const QString& templateName, const QString& text);
    int count() const { return static_cast<int>(rows_.size()); }
    ListRow* row(int index) const;
    // Removes every row (freed once the current event is over); the selection is gone (no event)
    // and the list scrolls back to the top.
    void clear();

    int selectedIndex() const { return selected_; }
    ListRow* selectedRow() const { return row(selected_); }
    // Selects the row (-1 or an index out of range: none); emits changed() when the selection
    // moves. The selected row is scrolled into view.
    void setSelectedIndex(int index);

    // The scroll position in pixels from the top, within [0, maximumScroll()].
    int scrollOffset() const { return offset_; }
    int maximumScroll() const;
    void setScrollOffset(int pixels);
    void scrollBy(int pixels) { setScrollOffset(offset_ + pixels); }
    int contentHeight() const { return contentHeight_; }

    void applyLook() override;

signals:
    void changed();       // the selection moved
    void clicked();       // the user clicked a row (after it was selected)
    void doubleClicked(); // the user double-clicked a row

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int rowAt(QPoint point) const;
    void ensureVisible(int index);
    void placeCanvas();

    std::map<QString, ListRowTemplate> templates_;
    QWidget* canvas_;
    std::vector<ListRow*> rows_;
    std::vector<int> tops_; // top of each row in the canvas
    int contentHeight_ = 0;
    int selected_ = -1;
    int offset_ = 0;
};

} // namespace skin
