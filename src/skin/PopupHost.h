#pragma once
// A frameless top-level popup window that shows one control (its content) next to a target
// control, on the target's screen. Popups nest into a chain (a sub-menu's popup names its
// parent's): while several are open, hover, press and release reach the popup under the
// pointer; a press outside every popup of the chain, Escape, or the owner window losing the
// activation closes the whole chain. Keys go to the content of the popup that has them (the
// last one opened) first; Escape closes the chain only when the content leaves it. Closing
// only hides: the popup and its content stay built for the next opening.
//
// Menus (config/uiMenuEx) use it; it knows nothing of menus and never frees its content.

#include <QPointer>
#include <QRect>
#include <QWidget>
#include <QWindow>

#include <vector>

namespace skin {

// Where a popup opens, relative to its target.
enum class Placement {
    Right,       // at the target's right edge, tops aligned
    RightCenter, // at the target's right edge, centred on the target vertically
};

class PopupHost : public QWidget {
    Q_OBJECT
public:
    // The owner window keeps the popup (it goes away with it).
    explicit PopupHost(QWidget* owner);
    ~PopupHost() override;

    // The control the popup shows, made to fill it. Mouse events for it pass through the chain.
    void setContent(QWidget* content);
    QWidget* content() const { return content_; }

    // The popup of the level above, for a nested popup; none for the first of a chain.
    void setParentPopup(PopupHost* parent) { parent_ = parent; }
    PopupHost* parentPopup() const { return parent_; }

    void setPlacement(Placement placement) { placement_ = placement; }
    Placement placement() const { return placement_; }
    void setPlacementTarget(QWidget* target) { target_ = target; }
    QWidget* placementTarget() const { return target_; }

    // Places the popup by its placement next to its target and shows it (a popup already
    // open moves). Without a target it opens where it is.
    void popup();
    bool isOpen() const { return isVisible(); }
    // Hides the popup (also every popup of the chain above it).
    void closePopup();
    // Closes every popup of the chain, as a press outside it does; then dismissed() is
    // emitted by the first popup of the chain.
    void dismissChain();

    // The screen the popup opens on: its target's (else its owner's, else the primary one).
    QRect screenGeometry() const;
    // The target's top-left corner in screen pixels at this moment (the origin without a
    // target), from where the window system has its window now (screenPosition).
    QPoint targetScreenPos() const;

signals:
    // The whole chain was closed by a press outside, Escape or the loss of the activation.
    void dismissed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PopupHost* chainRoot();
    // The topmost open popup of the chain whose area holds the global point, or none.
    PopupHost* openPopupAt(const QPoint& global);
    // Delivers a mouse event to the popup under the pointer; true when it went elsewhere
    // than this popup's content (or ended the chain).
    bool route(QMouseEvent* event);
    void deliver(PopupHost* host, QMouseEvent* event);
    void watchActivation(bool on);
    void checkActivation();
    bool ownsWindow(const QWindow* window);
    bool isChainWindow(const QWindow* window);

    QPointer<QWidget> content_;
    QPointer<QWidget> target_;
    QPointer<PopupHost> parent_;
    Placement placement_ = Placement::Right;
    // Chain state, kept by the first popup of a chain.
    std::vector<QPointer<PopupHost>> open_;
    QPointer<PopupHost> hovered_;
    QPointer<PopupHost> pressed_;
    QMetaObject::Connection focusWatch_;
    QPointer<QWindow> lastFocus_;
    bool activationCheckPending_ = false;
    bool forwardingKey_ = false;
};

// A point of a widget in screen pixels, from where the window system has the widget's window at
// this moment (platform/windowpos.h), not from the toolkit's cached window position, which a
// reparenting window manager can leave wrong after it placed the window; the toolkit's mapping
// where the window system cannot say.
QPoint screenPosition(const QWidget& widget, const QPoint& local = {});

} // namespace skin
