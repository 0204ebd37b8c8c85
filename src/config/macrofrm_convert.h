#pragma once
// How the macro manager turns a keyboard recording into a macro: the recorded keys and the
// gaps between them become key and delay actions under the options of the window (record
// delays, one fixed delay instead, repeat). Pure functions, no window: the manager calls them
// when a recording stops, and tests and benchmarks call them directly.

#include "device/pubunit_tellmark_records.h"
#include "device/uiHook.h"

// The options of the macro manager that shape a recording.
struct TMacroRecordOptions {
    bool AutoDelay = true;    // record the gaps as delays
    bool CustomDelay = false; // every recorded gap becomes FixedDelay
    int FixedDelay = 10;
    bool Loop = false; // repeat the macro LoopCount times (0: play once)
    int LoopCount = 0;
};

// Most actions a recording keeps; the last slot of a macro stays free for the mouse's loop mark.
inline constexpr int MacroRecordMaxActions = MacroActionCapacity - 1;
// Shortest delay a macro stores.
inline constexpr int MacroMinDelay = 10;

// AMacro with its actions replaced by the recording: at most 127 actions in recorded order;
// delays (when recorded) of 9 ms or less stored as 10; a key event that repeats the last key
// taken exactly (same state, code and extended flag) dropped; the loop count and
// nAutoAddDelay set from the options. Name, index and version stay; unused action slots are 0.
TMACROKEYINFO ConvertMacroRecording(const TMacroKeyList& ARecorded, const TMacroRecordOptions& AOptions,
                                    const TMACROKEYINFO& AMacro);
