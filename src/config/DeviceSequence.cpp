#include "config/DeviceSequence.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

namespace {

// Restores a value when the scope ends, also when the body throws.
// Adds the time of its scope to a counter, unless an outer scope counts it already.
class WaitClock {
public:
    WaitClock(qint64& total, bool outer) : total_(total), outer_(outer) { clock_.start(); }
    ~WaitClock() {
        if (outer_) total_ += clock_.nsecsElapsed();
    }
    WaitClock(const WaitClock&) = delete;
    WaitClock& operator=(const WaitClock&) = delete;

private:
    qint64& total_;
    bool outer_;
    QElapsedTimer clock_;
};

template <class T> class Restore {
public:
    Restore(T& slot, T value) : slot_(slot), saved_(slot) { slot_ = value; }
    ~Restore() { slot_ = saved_; }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;

private:
    T& slot_;
    T saved_;
};

} // namespace

bool TDeviceSequenceGuard::Run(const std::function<void()>& Body) {
    if (FInPump) {
        // Asked for by an event handled in the running sequence's pump: after it.
        FDeferred.push_back([this, Body] { Run(Body); });
        return false;
    }
    {
        Restore<int> depth(FDepth, FDepth + 1);
        Body();
    }
    if (FDepth == 0) {
        FWriteOpen = false; // no write outlives the sequence that opened it
        RunAfterWrite();
        RunDeferred();
    }
    return true;
}

bool TDeviceSequenceGuard::DeferIfWriting(const std::function<void()>& Action) {
    if (!FWriteOpen) return false;
    FAfterWrite.push_back(Action);
    return true;
}

void TDeviceSequenceGuard::WriteClosed() {
    FWriteOpen = false;
    if (FAfterWrite.empty()) return;
    // Not here: the sequence goes on from the close. The next turn of the event loop (a pump, a
    // message window the sequence shows, or the end of the sequence) runs what waited.
    QMetaObject::invokeMethod(&FPosts, [this] { RunAfterWrite(); }, Qt::QueuedConnection);
}

void TDeviceSequenceGuard::RunAfterWrite() {
    while (!FAfterWrite.empty() && !FWriteOpen) {
        auto next = std::move(FAfterWrite.front());
        FAfterWrite.pop_front();
        next();
    }
}

bool TDeviceSequenceGuard::DeferIfRunning(const std::function<void()>& Action) {
    if (!Running()) return false;
    FDeferred.push_back(Action);
    return true;
}

void TDeviceSequenceGuard::RunDeferred() {
    if (FDraining) return; // the outer drain goes on with the rest
    Restore<bool> draining(FDraining, true);
    while (!FDeferred.empty() && FDepth == 0) {
        auto next = std::move(FDeferred.front());
        FDeferred.pop_front();
        next();
    }
}

void TDeviceSequenceGuard::Pump() {
    WaitClock clock(FWaitedNs, !FInPump);
    Restore<bool> pump(FInPump, Running() || FInPump);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TDeviceSequenceGuard::Pause(int Ms) {
    WaitClock clock(FWaitedNs, !FInPump);
    Restore<bool> pump(FInPump, Running() || FInPump);
    QEventLoop loop;
    QTimer::singleShot(Ms, &loop, &QEventLoop::quit);
    loop.exec();
}
