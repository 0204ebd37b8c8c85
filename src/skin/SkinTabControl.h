#pragma once
// A skinned tab control: a row of translated tab captions over one page per tab; the page of
// the current tab shows. Each page is a plain widget the window places its controls on
// (positions relative to the page). Choosing a tab, from code or by a click on its caption,
// emits currentChanged() when the current tab changes. Hidden tabs keep their page but show
// no caption. Tab reaches the caption row, and the Left and Right keys there choose the tab
// beside the current one. A disabled control is deaf to the user. Default style
// "tabcontrolstyle".

#include "skin/SkinText.h"

#include <QStringList>
#include <QWidget>

#include <vector>

namespace skin {

class TabControl : public QWidget, public TextControl {
    Q_OBJECT
public:
    static constexpr char kDefaultStyle[] = "tabcontrolstyle";
    // Height of the caption row; pages fill the rest.
    static constexpr int kTabRowHeight = 28;

    explicit TabControl(QWidget* parent = nullptr);

    // Adds a tab with a source caption; returns its page (owned by the control).
    QWidget* addTab(const QString& caption);
    int count() const { return int(tabs_.size()); }
    QWidget* page(int index) const;
    QString caption(int index) const;

    void setTabVisible(int index, bool visible);
    bool isTabVisible(int index) const;

    int currentIndex() const { return current_; }
    void setCurrentIndex(int index); // an index outside the tabs is ignored

    // The caption area of a tab (for clicks in tests); empty for a hidden tab.
    QRect tabRect(int index) const;

    void applyLook() override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Tab {
        QString caption;
        QString shown;
        QWidget* page;
        bool visible = true;
    };
    void layoutPages();

    std::vector<Tab> tabs_;
    int current_ = -1;
};

} // namespace skin
