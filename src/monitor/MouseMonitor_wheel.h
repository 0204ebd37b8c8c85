#pragma once
// The monitor's wheel functions: which of the six a direction's record asks for, whether the
// direction is remapped at all (and so hooked), and the queue that carries the actions out one
// after another. The monitor's main window rebuilds its hook objects from the current profile
// and hands each swallowed turn to the queue; the queue injects through the window's TuiHook.
// Everything runs on the main thread; nothing here waits or pumps messages: the pauses before an
// action and between a key's press and release are timers.

#include "device/pubunit_tellmark_records.h"

#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

class QTimer;
class TuiHook;

// The wheel functions by FuncIndex, for FuncKind 1 (mouse action).
enum class TWheelAction : std::uint8_t { WheelUp, WheelDown, VolumeUp, VolumeDown, Backward, Forward };
inline constexpr int WheelDirectionUp = 0;   // entry 0 of VWheelButtonFuncInfo: away from the user
inline constexpr int WheelDirectionDown = 1; // entry 1: towards the user

// The function a record asks for; nothing when it is no wheel function (another kind, a row
// beyond the table, an empty or damaged record).
std::optional<TWheelAction> WheelActionOf(const TBUTTONFUNCINFO& AFuncInfo);
// Whether a direction must be hooked: its record asks for a wheel function other than its own
// default (up: "Wheel Up", down: "Wheel Down"). A record that asks for no wheel function counts
// as the default, so that direction keeps working.
bool IsWheelDirectionRemapped(const TBUTTONFUNCINFO& AFuncInfo, int ADirection);

// What one action injects: a wheel turn, or a key pressed and released.
struct TWheelActionInput {
    int WheelDelta = 0; // +120 / -120, or 0 for a key
    int VirtualKey = 0; // with the extended flag and scan code 0
};
TWheelActionInput WheelActionInput(TWheelAction AAction);

class TWheelActionQueue : public QObject {
public:
    // The action of a direction at the moment it is carried out (the current profile may have
    // changed since the turn).
    using TResolve = std::function<std::optional<TWheelAction>(int ADirection)>;

    static constexpr int DelayBeforeAction = 10; // ms
    static constexpr int KeyHoldTime = 50;       // ms between a key's press and release

    TWheelActionQueue(TuiHook* AHook, TResolve AResolve, QObject* AParent);
    // A key still held is released: none stays down when the monitor ends.
    ~TWheelActionQueue() override;

    // One swallowed turn of a direction: its action runs after the ones before it.
    void Enqueue(int ADirection);
    // Turns not yet carried out: those queued (the first waits for its pause) and a key held.
    int Pending() const { return static_cast<int>(FQueue.size()) + (FHeldKey != 0 ? 1 : 0); }

private:
    void StartNext();
    void RunAction();
    void ReleaseKey();
    void Finish();

    QPointer<TuiHook> FHook; // the window's; it may go first when the window is destroyed
    TResolve FResolve;
    QTimer* FTimer;
    std::deque<int> FQueue;
    bool FRunning = false;
    int FHeldKey = 0; // the key pressed and waiting for its release, 0 for none
};
