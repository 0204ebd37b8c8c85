#include "skin/SkinFocus.h"

#include "skin/SkinStyle.h"
#include "skin/SkinTabControl.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <map>
#include <vector>

namespace skin {

namespace {

// How far the glow reaches outside the control.
constexpr int kGlowMargin = 4;

class FocusGlow : public QWidget {
public:
    explicit FocusGlow(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("FocusGlow"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget* target) {
        if (target_ != target) {
            unwatch();
            target_ = target;
            target_->installEventFilter(this);
            // A tab control shows the focus on its current caption, which moves.
            if (auto* tabs = qobject_cast<TabControl*>(target))
                tabWatch_ = connect(tabs, &TabControl::currentChanged, this, [this] { place(); });
        }
        place();
    }
    void release() {
        unwatch();
        target_ = nullptr;
        hide();
    }
    QWidget* target() const { return target_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == target_) {
            switch (event->type()) {
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::EnabledChange:
                place();
                break;
            default:
                break;
            }
        }
        return QWidget::eventFilter(watched, event);
    }

    void paintEvent(QPaintEvent*) override {
        const QColor accent = styleByName(QStringLiteral("focusglowstyle")).accentColor;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF inner = QRectF(rect()).adjusted(kGlowMargin, kGlowMargin, -kGlowMargin, -kGlowMargin);
        // A soft glow outside, then a crisp light line close around the control: lighter than
        // the red highlights the skin already draws, so that the focus never looks like one.
        for (int ring = kGlowMargin; ring >= 2; --ring) {
            QColor glow = accent;
            glow.setAlpha(70 + (kGlowMargin - ring) * 50);
            painter.setPen(QPen(glow, 1.5));
            painter.drawRoundedRect(inner.adjusted(-ring + 0.5, -ring + 0.5, ring - 0.5, ring - 0.5), ring + 2, ring + 2);
        }
        painter.setPen(QPen(accent.lighter(185), 2));
        painter.drawRoundedRect(inner.adjusted(-1, -1, 1, 1), 3, 3);
    }

private:
    void unwatch() {
        if (target_) target_->removeEventFilter(this);
        disconnect(tabWatch_);
    }

    void place() {
        QWidget* window = parentWidget();
        if (!target_ || !window || !target_->isVisibleTo(window) || !target_->isEnabled()) {
            hide();
            return;
        }
        QRect part = target_->rect();
        if (auto* tabs = qobject_cast<TabControl*>(target_.data())) part = tabs->tabRect(tabs->currentIndex());
        const QRect area(target_->mapTo(window, part.topLeft()), part.size());
        setGeometry(area.adjusted(-kGlowMargin, -kGlowMargin, kGlowMargin, kGlowMargin));
        raise();
        show();
        update();
    }

    QPointer<QWidget> target_;
    QMetaObject::Connection tabWatch_;
};

bool isSkinnedWindow(const QWidget* window);

// Follows the focus of the whole program and keeps one glow per window.
class FocusWatch : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        // The keyboard is in use from a key on until the next press of a mouse button.
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            keyboard_ = true;
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            keyboard_ = false;
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            break;
        default:
            return false;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        QWidget* window = widget->window();
        if (widget == window || !isSkinnedWindow(window)) return false;
        if (event->type() == QEvent::FocusOut) {
            if (FocusGlow* glow = glowOf(window, false); glow && glow->target() == widget) glow->release();
            return false;
        }
        // A click gives the focus before the filter sees the press itself.
        if (static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) keyboard_ = false;
        if (keyboard_ || qobject_cast<QLineEdit*>(widget))
            glowOf(window, true)->follow(widget);
        else if (FocusGlow* glow = glowOf(window, false))
            glow->release();
        return false;
    }

    FocusGlow* glowOf(const QWidget* window, bool make) {
        auto it = glows_.find(window);
        if (it != glows_.end() && it->second) return it->second;
        if (!make) return nullptr;
        auto* glow = new FocusGlow(const_cast<QWidget*>(window));
        glows_[window] = glow;
        return glow;
    }

private:
    std::map<const QWidget*, QPointer<FocusGlow>> glows_;
    bool keyboard_ = false;
};

FocusWatch* theWatch = nullptr;

bool isSkinnedWindow(const QWidget* window) {
    return window && window->property("skinFocusGlow").toBool();
}

bool takesTab(const QWidget* w, const QWidget* window) {
    return w->window() == window && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
           w->isVisibleTo(window) && !w->focusProxy() && !dynamic_cast<const FocusGlow*>(w);
}

struct Block {
    QWidget* widget;
    QRect area; // in the window
};

// The widest gap along one axis that crosses all the blocks: the blocks before it and after it
// (both empty when there is no such gap), and its width.
struct Cut {
    std::vector<Block> before, after;
    int width = -1;
};

Cut widestCut(std::vector<Block> blocks, bool vertical) {
    const auto start = [vertical](const Block& b) { return vertical ? b.area.top() : b.area.left(); };
    const auto end = [vertical](const Block& b) { return vertical ? b.area.bottom() : b.area.right(); };
    std::sort(blocks.begin(), blocks.end(), [&](const Block& a, const Block& b) { return start(a) < start(b); });
    Cut cut;
    std::size_t at = 0;
    int reach = end(blocks.front());
    for (std::size_t i = 1; i < blocks.size(); ++i) {
        if (start(blocks[i]) > reach && start(blocks[i]) - reach > cut.width) {
            cut.width = start(blocks[i]) - reach;
            at = i;
        }
        reach = std::max(reach, end(blocks[i]));
    }
    if (cut.width < 0) return cut;
    cut.before.assign(blocks.begin(), blocks.begin() + std::ptrdiff_t(at));
    cut.after.assign(blocks.begin() + std::ptrdiff_t(at), blocks.end());
    return cut;
}

// The widest gap decides first, and the parts on either side are ordered the same way: a band
// above a band where it runs across, a column before a column where it runs down. So two panels
// side by side read one after the other, and the rows of a form row by row.
void orderBlocks(std::vector<Block> blocks, std::vector<Block>& out) {
    if (blocks.size() <= 1) {
        out.insert(out.end(), blocks.begin(), blocks.end());
        return;
    }
    Cut bands = widestCut(blocks, true);
    Cut columns = widestCut(blocks, false);
    Cut& chosen = columns.width > bands.width ? columns : bands;
    if (chosen.width >= 0) {
        orderBlocks(std::move(chosen.before), out);
        orderBlocks(std::move(chosen.after), out);
        return;
    }
    // Overlapping every way: top to bottom, then left to right.
    std::sort(blocks.begin(), blocks.end(), [](const Block& a, const Block& b) {
        return a.area.top() != b.area.top() ? a.area.top() < b.area.top() : a.area.left() < b.area.left();
    });
    out.insert(out.end(), blocks.begin(), blocks.end());
}

// The focusable controls among `members` (descendants of container), in reading order.
void orderIn(QWidget* container, const QList<QWidget*>& members, QWidget* window, QList<QWidget*>& out) {
    // Each member counts under the child of the container that holds it.
    std::map<QWidget*, QList<QWidget*>> byChild;
    std::vector<Block> blocks;
    for (QWidget* m : members) {
        QWidget* child = m;
        while (child->parentWidget() != container)
            child = child->parentWidget();
        if (!byChild.count(child))
            blocks.push_back({child, QRect(child->mapTo(window, QPoint(0, 0)), child->size())});
        byChild[child].append(m);
    }
    std::vector<Block> ordered;
    orderBlocks(std::move(blocks), ordered);
    for (const Block& b : ordered) {
        QList<QWidget*> inner = byChild[b.widget];
        if (inner.removeAll(b.widget) > 0) out.append(b.widget);
        if (!inner.isEmpty()) orderIn(b.widget, inner, window, out);
    }
}

} // namespace

void showKeyboardFocus() {
    if (theWatch || !qApp) return;
    theWatch = new FocusWatch;
    theWatch->setParent(qApp);
    qApp->installEventFilter(theWatch);
}

QWidget* focusGlowOf(const QWidget* window) {
    if (!theWatch) return nullptr;
    FocusGlow* glow = theWatch->glowOf(window, false);
    return glow && glow->isVisible() ? glow : nullptr;
}

QList<QWidget*> readingOrder(QWidget* window) {
    QList<QWidget*> members;
    for (QWidget* w : window->findChildren<QWidget*>())
        if (takesTab(w, window)) members.append(w);
    QList<QWidget*> out;
    orderIn(window, members, window, out);
    return out;
}

bool focusNextInReadingOrder(QWidget* window, bool next) {
    const QList<QWidget*> order = readingOrder(window);
    if (order.isEmpty()) return false;
    QWidget* now = window->focusWidget();
    // A control inside a focusable one (a list's editor) counts as that one.
    qsizetype at = -1;
    for (QWidget* w = now; w && w != window && at < 0; w = w->parentWidget())
        at = order.indexOf(w);
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : order.size() - 1;
    else
        to = (at + (next ? 1 : order.size() - 1)) % order.size();
    order[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

} // namespace skin
