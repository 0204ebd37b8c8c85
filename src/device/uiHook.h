#pragma once
// TuiHook: keyboard and mouse input of the whole desktop, seen through the hook library
// uiHook.so. The single-key and combination dialogs capture keys with it, the macro manager
// records timed keystrokes, and the monitor intercepts the mouse buttons and wheel turns it
// remaps. Each callback of the library becomes the events the owner needs, and tells the
// library whether the input goes on.
//
// The library is loaded by absolute path from the program folder, once per process, and held
// while any TuiHook holds it. It keeps one keyboard and one mouse callback: starting a capture
// replaces whichever was installed, and an instance's Stop only removes its own. Everything
// runs on the thread that created the instance (the library calls back there); nothing here
// starts a thread. Without the library every operation does nothing and no event fires.

#include "platform/uihook/uihook.h"

#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

enum TMouseButtons : std::uint8_t {
    BUTTON_NONE,
    LCLICK,
    RCLICK,
    MCLICK,
    XCLICK4,
    XCLICK5,
    WHEELUP,
    WHEELDOWN,
    BUTTONX1,
    BUTTONX2,
    BUTTONX3
};

// Member n stands for the mouse message WM_MOUSEFIRST + n.
enum TMouseButtonStates : std::uint8_t {
    MOUSEMOVE,
    LBUTTONDOWN,
    LBUTTONUP,
    LBUTTONDBLCLK,
    RBUTTONDOWN,
    RBUTTONUP,
    RBUTTONDBLCLK,
    MBUTTONDOWN,
    MBUTTONUP,
    MBUTTONDBLCLK,
    MOUSEWHEEL,
    XBUTTONDOWN,
    XBUTTONUP,
    XBUTTONDBLCLK,
    MOUSEHWHEEL,
    OTHERFUNCTION
};

// A set of TMouseButtonStates: bit n = member n.
struct TMouseButtonStateSet {
    std::uint16_t bits = 0;
    constexpr TMouseButtonStateSet() = default;
    constexpr TMouseButtonStateSet(std::initializer_list<TMouseButtonStates> states) {
        for (TMouseButtonStates s : states)
            bits = static_cast<std::uint16_t>(bits | (1u << s));
    }
    constexpr bool contains(int state) const { return state >= 0 && state <= 15 && (bits >> state) & 1u; }
};

static_assert(sizeof(TMouseButtonStateSet) == 2);

enum TMouseStatesToHook : std::uint8_t { HOOK_DOWN, HOOK_UP };

using TKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT;
using TMSLLHOOKSTRUCT = MSLLHOOKSTRUCT;

// The combination being captured: virtual keys, extended flags 0/1, MOD_* bits.
struct TCOMBOKEY {
    std::uint16_t nKeyValue1 = 0;
    std::uint16_t nKeyValue1Extended = 0;
    std::uint16_t nKeyValue2 = 0;
    std::uint16_t nKeyValue2Extended = 0;
    std::uint16_t nModifier = 0;
};

// One recorded macro step: a key (nKeyType 1; nKeyState 1 press, 0 release) or a delay
// (nKeyType 0, nKeyValue milliseconds).
struct TMACROKEYHOOK {
    std::uint16_t nKeyType = 0;
    std::uint16_t nKeyState = 0;
    std::uint16_t nKeyValue = 0;
    std::uint16_t nKeyValueExtended = 0;
    double Time = 0;
    QString MacroKeyString;
    QString MacroKeyStateString;
};

// One entry of the mouse interception list.
struct TMouseHookDetail {
    TMouseButtons MouseButton = BUTTON_NONE;
    TMouseButtonStateSet MouseStateSet;
    TMouseButtons ModifiedFunction = BUTTON_NONE;
    TMouseStatesToHook MouseStateToHook = HOOK_DOWN; // not consulted
};

struct TMacroKeyObject {
    TMACROKEYHOOK FMacroKey;
};
struct TMouseHookDetailObject {
    TMouseHookDetail FMouseHookDetail;
};

// A list of texts, each with an object the list owns.
template <class T> class TObjectStringList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    const QString& Strings(int i) const { return items_.at(static_cast<std::size_t>(i)).text; }
    T* Objects(int i) const { return items_.at(static_cast<std::size_t>(i)).object.get(); }
    void AddObject(const QString& text, std::unique_ptr<T> object) {
        items_.push_back({text, std::move(object)});
    }
    void Clear() { items_.clear(); }

private:
    struct Item {
        QString text;
        std::unique_ptr<T> object;
    };
    std::vector<Item> items_;
};
using TMacroKeyList = TObjectStringList<TMacroKeyObject>;
using TMouseHookList = TObjectStringList<TMouseHookDetailObject>;

using TOnRecordKeyboardSingleKey =
    std::function<void(int Key, std::uint32_t ScanKey, int AState, int AKeyExtended,
                       const QString& SingleKeyString, bool& ABlocked)>;
using TOnRecordKeyboardComboKey = std::function<void(int Key1, int Key1Extended, int Key2, int Key2Extended,
                                                     int Modifier, const QString& ComboKeyString)>;
using TOnRecordKeyboardMacroKeyEx = std::function<void(
    int MacroType, int Key1, int AState, int Extended, double Time, std::uint32_t TotalTime,
    const QString& MacroKeyString, const QString& MacroKeyStateString, const TMacroKeyList& KeyList)>;
using TOnStopRecordKeyboardMacroKey = std::function<void(const TMacroKeyList& KeyoboardRecordList)>;
using TOnHookMouseButton = std::function<void(TMouseButtons AuiButton, int AState, bool& ABlocked)>;

class TuiHook : public QObject {
    Q_OBJECT
public:
    explicit TuiHook(QObject* AOwner = nullptr);
    ~TuiHook() override;

    bool DLLLoaded() const { return FDLLLoaded; }

    void RecordKeyboardSingleKey();
    void StopRecordKeyboardSingleKey();
    void RecordKeyboardComboKey();
    void StopRecordKeyboardComboKey();
    void RecordKeyboardMacroKeyEx();
    void StopRecordKeyboardMacroKeyEx();
    void StopRecordKeyboardMacroKey();
    void StartHookMouse();
    void StopHookMouse();
    void AddMouseHookObject(std::unique_ptr<TMouseHookDetailObject> AObject);
    void RemoveAllMouseHookObject();
    // Synthetic input, marked as injected so that no hook catches it again: a wheel turn
    // (WHEEL_DELTA a notch, positive away from the user) and a key, by virtual-key code with its
    // extended flag (0 or 1), pressed or released.
    void InjectMouseWheel(int Delta);
    void InjectKey(int VirtualKey, int Extended, bool Release);

    TOnRecordKeyboardSingleKey OnRecordKeyboardSingleKey;
    TOnRecordKeyboardComboKey OnRecordKeyboardComboKey;
    TOnRecordKeyboardMacroKeyEx OnRecordKeyboardMacroKeyEx;
    TOnStopRecordKeyboardMacroKey OnStopRecordKeyboardMacroKey;
    TOnHookMouseButton OnHookMouseButton;

    // The recording so far (read-only view for owners and tests).
    const TMacroKeyList& MacroKeyList() const { return FMacroKeyList; }
    const TMouseHookList& MouseHookObjectList() const { return FMouseHookObjectList; }

private:
    static void SingleKeyProc(void* instance, std::int32_t nCode, std::uintptr_t wParam, void* lParam,
                              bool* Blocked);
    static void ComboKeyProc(void* instance, std::int32_t nCode, std::uintptr_t wParam, void* lParam,
                             bool* Blocked);
    static void MacroKeyProc(void* instance, std::int32_t nCode, std::uintptr_t wParam, void* lParam,
                             bool* Blocked);
    static void MouseProc(void* instance, std::int32_t nCode, std::uintptr_t wParam, void* lParam,
                          bool* Blocked);

    void KeyboardSingleKey(const TKBDLLHOOKSTRUCT& key, bool& Blocked);
    void KeyboardComboKey(const TKBDLLHOOKSTRUCT& key, bool& Blocked);
    void KeyboardMacroKey(const TKBDLLHOOKSTRUCT& key, bool& Blocked);
    void MouseButton(std::uintptr_t message, const TMSLLHOOKSTRUCT& mouse, bool& Blocked);

    void StartKeyboard(UiHookCallback proc);
    void StopKeyboard();
    void StartMouse(UiHookCallback proc);
    void StopMouse();

    bool FDLLLoaded = false;
    TCOMBOKEY FComboKeyInfo;
    QString FComboKeyString;
    std::uint32_t FLastTimeKeyboardCombo = 0;
    TMacroKeyList FMacroKeyList;
    TMouseHookList FMouseHookObjectList;
    TKBDLLHOOKSTRUCT FLastMacroKey{};
    std::uint32_t FTotalMacroTime = 0;
    std::array<std::uint8_t, 256> FAllKeyState{};
};

// Binding of the hook library, counted per holder; the first holder loads it. False (with the
// message box shown when the file is missing) when the library or an entry point is missing.
bool LoadHookDll();
// Releases one holder's binding; the last one unloads the library.
void UnloadHookDll();

// The error message a missing library shows ("uiHook.so can not be found!", caption "Error",
// error icon, no owner). Tests replace it; the previous one comes back with the returned value.
using THookErrorMessage = std::function<void(const QString& Text, const QString& Caption)>;
THookErrorMessage SetHookErrorMessage(THookErrorMessage handler);
// The message's own form: an error box (a log line when the program has no windows).
void ShowHookErrorMessageBox(const QString& Text, const QString& Caption);
