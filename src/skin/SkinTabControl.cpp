#include "skin/SkinTabControl.h"

#include "skin/SkinStyle.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace skin {

namespace {
constexpr int kCaptionPadding = 28;
}

TabControl::TabControl(QWidget* parent) : QWidget(parent), TextControl(this, kDefaultStyle) {
    // A keyboard user reaches the other pages through the caption row; a click leaves the
    // keyboard where it was.
    setFocusPolicy(Qt::TabFocus);
    applyLook();
}

QWidget* TabControl::addTab(const QString& caption) {
    auto* page = new QWidget(this);
    tabs_.push_back(Tab{caption, shown(caption), page});
    if (current_ < 0) current_ = 0; // the first tab is current from the start, quietly
    layoutPages();
    update();
    return page;
}

QWidget* TabControl::page(int index) const {
    return index >= 0 && index < count() ? tabs_[index].page : nullptr;
}

QString TabControl::caption(int index) const {
    return index >= 0 && index < count() ? tabs_[index].caption : QString();
}

void TabControl::setTabVisible(int index, bool visible) {
    if (index < 0 || index >= count()) return;
    tabs_[index].visible = visible;
    update();
}

bool TabControl::isTabVisible(int index) const {
    return index >= 0 && index < count() && tabs_[index].visible;
}

void TabControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == current_) return;
    current_ = index;
    layoutPages();
    update();
    emit currentChanged(index);
}

QRect TabControl::tabRect(int index) const {
    if (!isTabVisible(index)) return {};
    const QFontMetrics metrics(currentFont());
    int x = 0;
    for (int i = 0; i < count(); ++i) {
        if (!tabs_[i].visible) continue;
        const int w = metrics.horizontalAdvance(tabs_[i].shown) + kCaptionPadding;
        if (i == index) return {x, 0, w, kTabRowHeight};
        x += w;
    }
    return {};
}

void TabControl::applyLook() {
    for (Tab& tab : tabs_)
        tab.shown = shown(tab.caption);
    setFontIfChanged(this, currentFont());
    update();
}

void TabControl::layoutPages() {
    const QRect area(0, kTabRowHeight, width(), std::max(0, height() - kTabRowHeight));
    for (int i = 0; i < count(); ++i) {
        tabs_[i].page->setGeometry(area);
        tabs_[i].page->setVisible(i == current_);
    }
}

void TabControl::resizeEvent(QResizeEvent*) {
    layoutPages();
}

void TabControl::paintEvent(QPaintEvent*) {
    const Style& look = skinStyle();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(QRect(0, kTabRowHeight, width(), height() - kTabRowHeight), look.backgroundColor);
    painter.setPen(look.frameColor);
    painter.drawLine(0, kTabRowHeight - 1, width(), kTabRowHeight - 1);
    painter.setFont(currentFont());
    for (int i = 0; i < count(); ++i) {
        const QRect area = tabRect(i);
        if (area.isEmpty()) continue;
        const bool current = i == current_;
        if (current) {
            painter.fillRect(area.adjusted(1, 0, -1, -1), look.backgroundColor);
            painter.fillRect(QRect(area.left() + 1, area.bottom() - 2, area.width() - 2, 3), look.accentColor);
        }
        painter.setPen(!isEnabled() ? look.disabledTextColor
                       : current && look.hotTextColor.isValid() ? look.hotTextColor
                                                                : look.textColor);
        painter.drawText(area, Qt::AlignCenter | Qt::TextSingleLine, tabs_[i].shown);
    }
}

void TabControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < count(); ++i)
        if (tabRect(i).contains(event->position().toPoint())) return setCurrentIndex(i);
}

void TabControl::keyPressEvent(QKeyEvent* event) {
    const int step = event->key() == Qt::Key_Right ? 1 : event->key() == Qt::Key_Left ? -1 : 0;
    if (step == 0) return QWidget::keyPressEvent(event);
    for (int i = current_ + step; i >= 0 && i < count(); i += step)
        if (tabs_[size_t(i)].visible) return setCurrentIndex(i);
}

} // namespace skin
