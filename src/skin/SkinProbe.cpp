#include "skin/SkinProbe.h"

#include "platform/fs.h"
#include "platform/ipc.h"
#include "skin/SkinButton.h"
#include "skin/SkinCheckBox.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinLabel.h"
#include "skin/SkinNumberBox.h"
#include "skin/SkinRadioButton.h"
#include "skin/SkinTrackBar.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>

namespace skin {

namespace {

// One named control as "<kind> <value>"; empty for widgets the probe does not describe.
QString describe(QWidget* w) {
    if (auto* b = dynamic_cast<BitmapStateButton*>(w))
        return QStringLiteral("button %1 %2 %3")
            .arg(b->isPressed() ? 1 : 0)
            .arg(b->styleLookup(), b->caption().simplified())
            .trimmed();
    if (auto* c = dynamic_cast<CheckBox*>(w)) return QStringLiteral("check %1").arg(c->isChecked() ? 1 : 0);
    if (auto* r = dynamic_cast<RadioButton*>(w))
        return QStringLiteral("radio %1").arg(r->isChecked() ? 1 : 0);
    if (auto* n = dynamic_cast<NumberBox*>(w)) return QStringLiteral("number %1").arg(n->value());
    if (auto* t = dynamic_cast<TrackBar*>(w)) return QStringLiteral("track %1").arg(t->position());
    if (auto* c = dynamic_cast<ComboBox*>(w)) return QStringLiteral("combo %1").arg(c->itemIndex());
    if (auto* l = dynamic_cast<Label*>(w)) return QStringLiteral("label ") + l->shownText().simplified();
    return {};
}

// The visible top-level windows, the active modal one first.
QList<QWidget*> visibleWindows() {
    QList<QWidget*> windows;
    if (QWidget* modal = QApplication::activeModalWidget()) windows << modal;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !windows.contains(w)) windows << w;
    return windows;
}

std::int64_t snapshot(const QString& windowClass) {
    QStringList lines;
    for (QWidget* window : visibleWindows()) {
        lines << QStringLiteral("window %1 %2").arg(window->objectName(), window->windowTitle()).trimmed();
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->objectName().isEmpty() || !w->isVisibleTo(window)) continue;
            const QString state = describe(w);
            if (!state.isEmpty()) lines << QStringLiteral("  %1 %2").arg(w->objectName(), state);
        }
        if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == window)
            lines << QStringLiteral("  focus %1").arg(focus->objectName());
    }
    if (!platform::replaceFileAtomically(probePath(windowClass), (lines.join('\n') + '\n').toUtf8()))
        return -1;
    return lines.size();
}

std::int64_t picture(const QString& windowClass, std::uint32_t hash) {
    for (QWidget* window : visibleWindows()) {
        if (probeNameHash(window->objectName()) != hash) continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!window->grab().save(&buffer, "PNG")) return -1;
        return platform::replaceFileAtomically(probePicturePath(windowClass), png) ? 1 : -1;
    }
    return 0;
}

void clickCentre(QPointer<QWidget> w) {
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    const QPointF global = w->mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    if (!w) return;
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

std::int64_t click(std::uint32_t hash, QObject* context) {
    for (QWidget* window : visibleWindows()) {
        QList<QWidget*> candidates{window};
        candidates += window->findChildren<QWidget*>();
        for (QWidget* w : candidates) {
            if (probeNameHash(w->objectName()) != hash || !w->isVisible() || !w->isEnabled()) continue;
            // After the answer: the click may open a modal window that runs its own loop.
            QPointer<QWidget> target(w);
            QMetaObject::invokeMethod(
                context,
                [target] {
                    if (target) clickCentre(target);
                },
                Qt::QueuedConnection);
            return 1;
        }
        if (window->isModal()) return 0; // a modal window takes the clicks
    }
    // A menu's item, also of a menu that is not open (the tray's): triggered as a click on it.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (probeNameHash(action->objectName()) != hash || !action->isEnabled()) continue;
            QPointer<QAction> target(action);
            QMetaObject::invokeMethod(
                context,
                [target] {
                    if (target) target->trigger();
                },
                Qt::QueuedConnection);
            return 1;
        }
    }
    return 0;
}

} // namespace

std::uint32_t probeNameHash(const QString& objectName) {
    std::uint32_t h = 2166136261u;
    for (const char c : objectName.toUtf8()) {
        h ^= std::uint8_t(c);
        h *= 16777619u;
    }
    return h;
}

QString probePath(const QString& windowClass) {
    return platform::joinPath(platform::ipcFolder(), windowClass + QStringLiteral(".probe"));
}

QString probePicturePath(const QString& windowClass) {
    return platform::joinPath(platform::ipcFolder(), windowClass + QStringLiteral(".png"));
}

bool testProbeWanted() {
    return qgetenv("KX_TEST_PROBE") == "1";
}

void attachTestProbe(platform::Endpoint& endpoint) {
    if (!testProbeWanted()) return;
    const QString windowClass = endpoint.windowClass();
    endpoint.setHandler(ProbeSnapshot,
                        [windowClass](std::int64_t, std::int64_t) { return snapshot(windowClass); });
    QObject* context = &endpoint;
    endpoint.setHandler(ProbeClick, [context](std::int64_t hash, std::int64_t) {
        return click(std::uint32_t(hash), context);
    });
    endpoint.setHandler(ProbePicture, [windowClass](std::int64_t hash, std::int64_t) {
        return picture(windowClass, std::uint32_t(hash));
    });
}

} // namespace skin
