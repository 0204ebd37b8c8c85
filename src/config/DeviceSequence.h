#pragma once
// The one guard around the configuration window's device sequences (Apply, the light preview,
// a mode switch, a profile click). A sequence lets the event loop run in its middle (pumps and
// pauses) so the window keeps painting and its controls stay live; an event handled there may
// ask for another sequence, or for the window to close. The guard keeps sequences from nesting:
//
// - a sequence asked for while none runs, or by the running sequence itself, runs at once;
// - a sequence asked for by an event handled inside a pump or pause of the running one is
//   deferred until that one has ended (its last command sent), and then runs;
// - an action that must not cut a sequence short (closing the window, ending the program) is
//   likewise deferred while a sequence runs;
// - an action that must only not cut the mouse's write short (the monitor's quit) waits while a
//   write is open (from the command that opens it to the one that closes it) and no longer: it
//   is posted to the event loop as the write closes, and runs at the sequence's end at the latest.
//
// Deferred work runs in the order it was asked for. The guard never talks to the mouse itself.

#include <QObject>
#include <QtGlobal>

#include <deque>
#include <functional>

class TDeviceSequenceGuard {
public:
    TDeviceSequenceGuard() = default;
    TDeviceSequenceGuard(const TDeviceSequenceGuard&) = delete;
    TDeviceSequenceGuard& operator=(const TDeviceSequenceGuard&) = delete;

    // Runs Body as a device sequence, now or once the running sequence has ended (see above).
    // True when it ran now.
    bool Run(const std::function<void()>& Body);
    // While a sequence runs, keeps Action for after it (behind what was deferred before) and
    // returns true; otherwise returns false and the caller acts now.
    bool DeferIfRunning(const std::function<void()>& Action);

    // While the mouse's write is open, keeps Action for its close (see above) and returns true;
    // otherwise returns false and the caller acts now.
    bool DeferIfWriting(const std::function<void()>& Action);
    // The running sequence opens and closes the mouse's write. A write still open when the
    // outermost sequence ends counts as closed then.
    void WriteOpened() { FWriteOpen = true; }
    void WriteClosed();
    bool WriteOpen() const { return FWriteOpen; }

    bool Running() const { return FDepth > 0; }
    // True while the running sequence lets the event loop run.
    bool InPump() const { return FInPump; }

    // Lets the event loop handle the events that are pending now (input, paint, queued calls).
    void Pump();
    // Waits Ms milliseconds in a local event loop, which keeps handling events meanwhile.
    void Pause(int Ms);

    // Nanoseconds spent in pumps and pauses so far (the outermost ones), for measurements.
    qint64 WaitedNs() const { return FWaitedNs; }

    // Forgets everything deferred (the window is gone; nothing of it may run any more).
    void DropDeferred() {
        FDeferred.clear();
        FAfterWrite.clear();
    }
    int DeferredCount() const { return int(FDeferred.size()); }

private:
    void RunDeferred();
    void RunAfterWrite();

    int FDepth = 0;
    bool FWriteOpen = false;
    bool FInPump = false;
    bool FDraining = false;
    qint64 FWaitedNs = 0;
    std::deque<std::function<void()>> FDeferred;
    std::deque<std::function<void()>> FAfterWrite;
    QObject FPosts; // the calls posted at a write's close go with the guard
};
