#include "skin/PopupHost.h"

#include "platform/windowpos.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace skin {

namespace {

// The popup whose content is being handed an event by the chain right now: its filter lets
// that event through instead of routing it again.
PopupHost* delivering = nullptr;

bool isMouseEvent(const QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        return true;
    default:
        return false;
    }
}

} // namespace

PopupHost::PopupHost(QWidget* owner) : QWidget(owner, Qt::Popup | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    resize(100, 0);
}

PopupHost::~PopupHost() {
    if (delivering == this) delivering = nullptr;
}

void PopupHost::setContent(QWidget* content) {
    if (content_) content_->removeEventFilter(this);
    content_ = content;
    if (!content) return;
    content->setParent(this);
    content->setGeometry(rect());
    content->setMouseTracking(true);
    content->installEventFilter(this);
    content->show();
}

PopupHost* PopupHost::chainRoot() {
    PopupHost* root = this;
    while (root->parent_)
        root = root->parent_;
    return root;
}

QRect PopupHost::screenGeometry() const {
    QScreen* screen = nullptr;
    if (target_) screen = target_->screen();
    if (!screen && parentWidget()) screen = parentWidget()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QPoint PopupHost::targetScreenPos() const {
    return target_ ? screenPosition(*target_) : QPoint();
}

QPoint screenPosition(const QWidget& widget, const QPoint& local) {
    const QWidget* top = widget.window();
    if (const QWindow* handle = top->windowHandle())
        if (const auto origin = platform::windowScreenOrigin(*handle)) return *origin + widget.mapTo(top, local);
    return widget.mapToGlobal(local);
}

void PopupHost::popup() {
    if (target_) {
        const QPoint topLeft = targetScreenPos();
        const int x = topLeft.x() + target_->width();
        int y = topLeft.y();
        if (placement_ == Placement::RightCenter) y += (target_->height() - height()) / 2;
        move(x, y);
    }
    PopupHost* root = chainRoot();
    auto& open = root->open_;
    open.erase(std::remove(open.begin(), open.end(), nullptr), open.end());
    if (std::find(open.begin(), open.end(), this) == open.end()) open.emplace_back(this);
    if (root == this) watchActivation(true);
    show();
}

void PopupHost::closePopup() {
    PopupHost* root = chainRoot();
    // Popups opened above this one in the chain close first.
    std::vector<QPointer<PopupHost>> above;
    for (const auto& host : root->open_) {
        if (!host || host == this) continue;
        for (PopupHost* p = host->parent_; p; p = p->parent_)
            if (p == this) {
                above.push_back(host);
                break;
            }
    }
    for (auto it = above.rbegin(); it != above.rend(); ++it)
        if (*it) (*it)->hide();
    hide();
}

void PopupHost::dismissChain() {
    PopupHost* root = chainRoot();
    QPointer<PopupHost> guard(root);
    root->closePopup();
    if (guard) emit root->dismissed();
}

void PopupHost::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    PopupHost* root = chainRoot();
    auto& open = root->open_;
    open.erase(std::remove_if(open.begin(), open.end(), [this](const auto& h) { return !h || h == this; }),
               open.end());
    if (root->hovered_ == this) root->hovered_ = nullptr;
    if (root->pressed_ == this) root->pressed_ = nullptr;
    if (root == this) watchActivation(false);
}

void PopupHost::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (content_) content_->setGeometry(rect());
}

PopupHost* PopupHost::openPopupAt(const QPoint& global) {
    for (auto it = open_.rbegin(); it != open_.rend(); ++it)
        if (*it && (*it)->isVisible() && (*it)->geometry().contains(global)) return *it;
    return nullptr;
}

void PopupHost::deliver(PopupHost* host, QMouseEvent* event) {
    QWidget* receiver = host->content_ ? host->content_.data() : static_cast<QWidget*>(host);
    const QPointF global = event->globalPosition();
    QMouseEvent copy(event->type(), receiver->mapFromGlobal(global), global, event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    PopupHost* previous = delivering;
    delivering = host;
    QCoreApplication::sendEvent(receiver, &copy);
    delivering = previous;
}

bool PopupHost::route(QMouseEvent* event) {
    PopupHost* root = chainRoot();
    const QPoint global = event->globalPosition().toPoint();
    QPointer<PopupHost> under = root->openPopupAt(global);
    const QEvent::Type type = event->type();

    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (!under) {
            event->accept();
            dismissChain();
            return true;
        }
        root->pressed_ = under;
    } else if (type == QEvent::MouseMove) {
        if (!under && event->buttons() != Qt::NoButton) under = root->pressed_;
        if (root->hovered_ != under) {
            // The pointer left one popup of the chain for another (or for none).
            if (QPointer<PopupHost> left = root->hovered_; left && left->content_) {
                QEvent leave(QEvent::Leave);
                QCoreApplication::sendEvent(left->content_, &leave);
            }
            root->hovered_ = under;
        }
        if (!under) return true;
    } else if (type == QEvent::MouseButtonRelease) {
        if (!under) under = root->pressed_ ? root->pressed_.data() : this;
        root->pressed_ = nullptr;
    }
    if (under == this) return false;
    deliver(under, event);
    event->accept();
    return true;
}

bool PopupHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == content_ && isMouseEvent(event) && delivering != this)
        return route(static_cast<QMouseEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

void PopupHost::mousePressEvent(QMouseEvent* event) {
    if (!route(event)) deliver(this, event);
}

void PopupHost::mouseMoveEvent(QMouseEvent* event) {
    if (!route(event)) deliver(this, event);
}

void PopupHost::mouseReleaseEvent(QMouseEvent* event) {
    if (!route(event)) deliver(this, event);
}

void PopupHost::keyPressEvent(QKeyEvent* event) {
    // A key the content leaves comes up the parent chain to this popup while it is being handed
    // on: that delivery passes; the hand-over goes on below with it.
    if (forwardingKey_) {
        event->ignore();
        return;
    }
    // The content acts on the keys first (a menu moves its highlight and chooses).
    if (content_) {
        const std::unique_ptr<QKeyEvent> copy(event->clone());
        copy->setAccepted(false);
        QPointer<PopupHost> self(this);
        forwardingKey_ = true;
        QCoreApplication::sendEvent(content_, copy.get());
        if (!self) return; // the content's answer freed the popup
        forwardingKey_ = false;
        if (copy->isAccepted()) {
            event->accept();
            return;
        }
    }
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        dismissChain();
        return;
    }
    event->ignore();
}

bool PopupHost::ownsWindow(const QWindow* window) {
    if (!window) return false;
    if (QWidget* owner = parentWidget(); owner && owner->window()->windowHandle() == window) return true;
    if (target_ && target_->window()->windowHandle() == window) return true;
    for (const auto& host : open_)
        if (host && host->windowHandle() == window) return true;
    return false;
}

bool PopupHost::isChainWindow(const QWindow* window) {
    if (!window) return false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            if (auto* host = qobject_cast<PopupHost*>(top)) return host->chainRoot() == this;
    return false;
}

void PopupHost::watchActivation(bool on) {
    if (!on) {
        disconnect(focusWatch_);
        focusWatch_ = {};
        return;
    }
    if (focusWatch_) return;
    lastFocus_ = QGuiApplication::focusWindow();
    // The activation moves through the popups themselves as they open and close; only a
    // window outside the chain and its owner taking it, or the program losing it, ends the
    // menu. A popup of the chain that closes while it holds the activation hands it to the
    // topmost one still open.
    focusWatch_ = connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* now) {
        QPointer<QWindow> before = lastFocus_;
        lastFocus_ = now;
        if (!now && before && !before->isVisible() && isChainWindow(before)) {
            for (auto it = open_.rbegin(); it != open_.rend(); ++it)
                if (*it && (*it)->isVisible()) {
                    (*it)->activateWindow();
                    return;
                }
        }
        if (now && ownsWindow(now)) return;
        if (activationCheckPending_) return;
        activationCheckPending_ = true;
        QTimer::singleShot(0, this, [this] {
            activationCheckPending_ = false;
            checkActivation();
        });
    });
}

void PopupHost::checkActivation() {
    if (!isVisible()) return;
    if (!ownsWindow(QGuiApplication::focusWindow())) dismissChain();
}

} // namespace skin
