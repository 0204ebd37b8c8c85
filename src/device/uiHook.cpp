#include "device/uiHook.h"

#include "device/uiKeyCode.h"
#include "platform/fs.h"
#include "platform/guard.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

#include <algorithm>

namespace {

constexpr auto kLibraryFile = "uiHook.so";
constexpr std::int32_t VK_CONTROL = 0x11, VK_MENU = 0x12, VK_SHIFT = 0x10, VK_LWIN = 0x5B, VK_RWIN = 0x5C;
constexpr std::uint32_t kComboPairingMs = 100;
constexpr int kMacroStepLimit = 500;

// The process-wide binding: one module, held by every instance that bound it.
struct HookLibrary {
    void* module = nullptr;
    int holders = 0;
    EnableHookFn EnableKeyboardHook = nullptr;
    DisableHookFn DisableKeyboardHook = nullptr;
    EnableHookFn EnableMouseHook = nullptr;
    DisableHookFn DisableMouseHook = nullptr;
    HookGetKeyStateFn HookGetKeyState = nullptr;
    InjectMouseWheelFn InjectMouseWheel = nullptr;
    InjectKeyFn InjectKey = nullptr;
};
HookLibrary lib;

// Whose callback the library holds now.
TuiHook* keyboardOwner = nullptr;
TuiHook* mouseOwner = nullptr;

THookErrorMessage& errorMessage() {
    static THookErrorMessage handler = ShowHookErrorMessageBox;
    return handler;
}

template <class Fn> bool resolve(Fn& fn, const char* name) {
    fn = reinterpret_cast<Fn>(dlsym(lib.module, name));
    return fn != nullptr;
}

void release() {
    if (lib.module) dlclose(lib.module);
    lib = HookLibrary{};
}

bool isKeyDown(std::int32_t vk) {
    return (lib.HookGetKeyState(vk) & 0x80) != 0;
}

// The distance of two wrapping millisecond times.
std::uint32_t timeDistance(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t d = a - b;
    return d > 0x7FFFFFFFu ? 0u - d : d;
}

bool isModifierKey(std::uint32_t vk) {
    return vk == 0x5B || vk == 0x5C || (vk >= 0xA0 && vk <= 0xA5);
}

int extendedOf(const TKBDLLHOOKSTRUCT& key) {
    return (key.flags & LLKHF_EXTENDED) ? 1 : 0;
}

bool isRelease(const TKBDLLHOOKSTRUCT& key) {
    return (key.flags & LLKHF_UP) != 0;
}

TuiHook* self(void* instance) {
    return static_cast<TuiHook*>(instance);
}

} // namespace

THookErrorMessage SetHookErrorMessage(THookErrorMessage handler) {
    THookErrorMessage previous = std::move(errorMessage());
    errorMessage() = handler ? std::move(handler) : THookErrorMessage(ShowHookErrorMessageBox);
    return previous;
}

bool LoadHookDll() {
    if (lib.module) {
        ++lib.holders;
        return true;
    }
    // Only the copy in the program folder, by absolute path: a library of the same name
    // anywhere on the loader's search path must never run as ours.
    const QString folder = platform::programFolder();
    if (QDir::isAbsolutePath(folder)) {
        const QString path = platform::joinPath(folder, QLatin1String(kLibraryFile));
        lib.module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
        if (!lib.module && QFile::exists(path)) qWarning("%s: %s", qUtf8Printable(path), dlerror());
    }
    if (!lib.module) {
        errorMessage()(QStringLiteral("uiHook.so can not be found!"), QStringLiteral("Error"));
        return false;
    }
    if (!resolve(lib.EnableKeyboardHook, "EnableKeyboardHook") ||
        !resolve(lib.DisableKeyboardHook, "DisableKeyboardHook") ||
        !resolve(lib.EnableMouseHook, "EnableMouseHook") ||
        !resolve(lib.DisableMouseHook, "DisableMouseHook") ||
        !resolve(lib.HookGetKeyState, "HookGetKeyState") ||
        !resolve(lib.InjectMouseWheel, "InjectMouseWheel") || !resolve(lib.InjectKey, "InjectKey")) {
        release();
        return false;
    }
    lib.holders = 1;
    return true;
}

void UnloadHookDll() {
    if (lib.holders > 0 && --lib.holders > 0) return;
    release();
}

TuiHook::TuiHook(QObject* AOwner) : QObject(AOwner) {
    FDLLLoaded = LoadHookDll();
}

TuiHook::~TuiHook() {
    if (FDLLLoaded) {
        StopKeyboard();
        StopMouse();
        UnloadHookDll();
    }
}

// ---- synthetic input ----

void TuiHook::InjectMouseWheel(int Delta) {
    if (FDLLLoaded) lib.InjectMouseWheel(Delta);
}

void TuiHook::InjectKey(int VirtualKey, int Extended, bool Release) {
    if (!FDLLLoaded || VirtualKey < 0 || VirtualKey > 254) return;
    const std::uint32_t flags = (Extended ? KEYEVENTF_EXTENDEDKEY : 0u) | (Release ? KEYEVENTF_KEYUP : 0u);
    lib.InjectKey(static_cast<std::uint32_t>(VirtualKey), flags);
}

// ---- installing and removing the callbacks ----

void TuiHook::StartKeyboard(UiHookCallback proc) {
    if (!FDLLLoaded) return;
    lib.DisableKeyboardHook();
    lib.EnableKeyboardHook(proc, this, 0);
    keyboardOwner = this;
}

void TuiHook::StopKeyboard() {
    // Another instance's capture stays: only our own callback is removed.
    if (!FDLLLoaded || keyboardOwner != this) return;
    lib.DisableKeyboardHook();
    keyboardOwner = nullptr;
}

void TuiHook::StartMouse(UiHookCallback proc) {
    if (!FDLLLoaded) return;
    lib.DisableMouseHook();
    lib.EnableMouseHook(proc, this, 0);
    mouseOwner = this;
}

void TuiHook::StopMouse() {
    if (!FDLLLoaded || mouseOwner != this) return;
    lib.DisableMouseHook();
    mouseOwner = nullptr;
}

void TuiHook::RecordKeyboardSingleKey() {
    StartKeyboard(&TuiHook::SingleKeyProc);
}

void TuiHook::StopRecordKeyboardSingleKey() {
    StopKeyboard();
}

void TuiHook::RecordKeyboardComboKey() {
    if (!FDLLLoaded) return;
    StartKeyboard(&TuiHook::ComboKeyProc);
    FLastTimeKeyboardCombo = 0;
}

void TuiHook::StopRecordKeyboardComboKey() {
    if (!FDLLLoaded) return;
    StopKeyboard();
    FLastTimeKeyboardCombo = 0;
}

void TuiHook::RecordKeyboardMacroKeyEx() {
    if (!FDLLLoaded) return;
    FLastMacroKey = {};
    FTotalMacroTime = 0;
    FAllKeyState.fill(0);
    FMacroKeyList.Clear();
    StartKeyboard(&TuiHook::MacroKeyProc);
}

void TuiHook::StopRecordKeyboardMacroKeyEx() {
    StopRecordKeyboardMacroKey();
}

void TuiHook::StopRecordKeyboardMacroKey() {
    if (!FDLLLoaded) return;
    StopKeyboard();
    if (OnStopRecordKeyboardMacroKey) OnStopRecordKeyboardMacroKey(FMacroKeyList);
    FMacroKeyList.Clear();
}

void TuiHook::StartHookMouse() {
    StartMouse(&TuiHook::MouseProc);
}

void TuiHook::StopHookMouse() {
    StopMouse();
}

void TuiHook::AddMouseHookObject(std::unique_ptr<TMouseHookDetailObject> AObject) {
    if (!AObject) return;
    const QString text = QString::number(AObject->FMouseHookDetail.MouseButton);
    FMouseHookObjectList.AddObject(text, std::move(AObject));
}

void TuiHook::RemoveAllMouseHookObject() {
    FMouseHookObjectList.Clear();
}

// ---- the callbacks (the library calls them on this thread; nothing may escape to it) ----

void TuiHook::SingleKeyProc(void* instance, std::int32_t, std::uintptr_t, void* lParam, bool* Blocked) {
    if (!instance || !lParam || !Blocked) return;
    platform::runGuarded("TuiHook single key", [&] {
        self(instance)->KeyboardSingleKey(*static_cast<const TKBDLLHOOKSTRUCT*>(lParam), *Blocked);
    });
}

void TuiHook::ComboKeyProc(void* instance, std::int32_t, std::uintptr_t, void* lParam, bool* Blocked) {
    if (!instance || !lParam || !Blocked) return;
    platform::runGuarded("TuiHook combination", [&] {
        self(instance)->KeyboardComboKey(*static_cast<const TKBDLLHOOKSTRUCT*>(lParam), *Blocked);
    });
}

void TuiHook::MacroKeyProc(void* instance, std::int32_t, std::uintptr_t, void* lParam, bool* Blocked) {
    if (!instance || !lParam || !Blocked) return;
    platform::runGuarded("TuiHook macro recording", [&] {
        self(instance)->KeyboardMacroKey(*static_cast<const TKBDLLHOOKSTRUCT*>(lParam), *Blocked);
    });
}

void TuiHook::MouseProc(void* instance, std::int32_t, std::uintptr_t wParam, void* lParam, bool* Blocked) {
    if (!instance || !lParam || !Blocked) return;
    platform::runGuarded("TuiHook mouse", [&] {
        self(instance)->MouseButton(wParam, *static_cast<const TMSLLHOOKSTRUCT*>(lParam), *Blocked);
    });
}

void TuiHook::KeyboardSingleKey(const TKBDLLHOOKSTRUCT& key, bool& Blocked) {
    const int state = isRelease(key) ? 0 : 1;
    const int ext = extendedOf(key);
    if (OnRecordKeyboardSingleKey)
        OnRecordKeyboardSingleKey(static_cast<int>(key.vkCode), key.scanCode, state, ext,
                                  GetKeyDescription(static_cast<int>(key.vkCode), ext), Blocked);
}

void TuiHook::KeyboardComboKey(const TKBDLLHOOKSTRUCT& key, bool& Blocked) {
    if (!OnRecordKeyboardComboKey || isRelease(key) || isModifierKey(key.vkCode)) return;

    FComboKeyString.clear();
    FComboKeyInfo.nModifier = 0;
    if (FComboKeyInfo.nKeyValue1 != 0 && FComboKeyInfo.nKeyValue2 != 0) {
        FComboKeyInfo.nKeyValue1 = 0;
        FComboKeyInfo.nKeyValue2 = 0;
    }
    // The modifiers as the capture orders them.
    struct Modifier {
        bool down;
        std::uint16_t bit;
        const char* text;
    };
    const Modifier modifiers[] = {
        {isKeyDown(VK_CONTROL), MOD_CONTROL, "Ctrl+"},
        {isKeyDown(VK_MENU), MOD_ALT, "Alt+"},
        {isKeyDown(VK_LWIN) || isKeyDown(VK_RWIN), MOD_WIN, "Win+"},
        {isKeyDown(VK_SHIFT), MOD_SHIFT, "Shift+"},
    };
    for (const Modifier& m : modifiers) {
        if (!m.down) continue;
        FComboKeyInfo.nModifier |= m.bit;
        FComboKeyString += QLatin1String(m.text);
    }

    const auto vk = static_cast<std::uint16_t>(key.vkCode);
    const auto ext = static_cast<std::uint16_t>(extendedOf(key));
    // A second key counts only within 100 ms of the previous press; a held first key renews
    // that time with every auto-repeat.
    const std::uint32_t d = timeDistance(key.time, FLastTimeKeyboardCombo);
    TCOMBOKEY& c = FComboKeyInfo;
    if (d > kComboPairingMs) {
        c.nKeyValue1 = vk;
        c.nKeyValue1Extended = ext;
        c.nKeyValue2 = 0;
    } else if (c.nKeyValue1 == 0) {
        c.nKeyValue1 = vk;
        c.nKeyValue1Extended = ext;
    } else if (c.nKeyValue2 == 0) {
        if (vk == c.nKeyValue1) {
            c.nKeyValue1 = vk;
            c.nKeyValue1Extended = ext;
            c.nKeyValue2 = 0;
        } else {
            c.nKeyValue2 = vk;
            c.nKeyValue2Extended = ext;
        }
    }
    FLastTimeKeyboardCombo = key.time;

    if (c.nKeyValue1 != 0) {
        QString text = GetKeyDescription(c.nKeyValue1, c.nKeyValue1Extended);
        if (c.nKeyValue2 != 0)
            text += QLatin1Char('+') + GetKeyDescription(c.nKeyValue2, c.nKeyValue2Extended);
        if (!text.isEmpty()) {
            FComboKeyString += text;
            OnRecordKeyboardComboKey(c.nKeyValue1, c.nKeyValue1Extended, c.nKeyValue2, c.nKeyValue2Extended,
                                     c.nModifier, FComboKeyString);
        }
    }
    Blocked = true;
}

void TuiHook::KeyboardMacroKey(const TKBDLLHOOKSTRUCT& key, bool& Blocked) {
    if (!OnRecordKeyboardMacroKeyEx || FMacroKeyList.Count() > kMacroStepLimit) return;
    const int state = isRelease(key) ? 0 : 1;
    const int ext = extendedOf(key);
    const std::uint8_t vk = static_cast<std::uint8_t>(key.vkCode);

    bool delayDue = false;
    if (FLastMacroKey.vkCode == 0) {
        FLastMacroKey = key;
        FTotalMacroTime = 0;
    } else if (FLastMacroKey.vkCode == key.vkCode && extendedOf(FLastMacroKey) == ext &&
               !isRelease(FLastMacroKey) && !isRelease(key)) {
        // The keyboard repeating the held key.
        FTotalMacroTime = key.time - FLastMacroKey.time;
    } else {
        FTotalMacroTime = key.time - FLastMacroKey.time;
        FLastMacroKey = key;
        if (isRelease(key)) FAllKeyState[vk] = 0;
        delayDue = true;
    }

    if (delayDue && FTotalMacroTime > 0) {
        FTotalMacroTime = std::min<std::uint32_t>(FTotalMacroTime, 65535);
        auto step = std::make_unique<TMacroKeyObject>();
        step->FMacroKey.nKeyType = 0;
        step->FMacroKey.nKeyState = 0;
        step->FMacroKey.nKeyValue = static_cast<std::uint16_t>(FTotalMacroTime);
        step->FMacroKey.nKeyValueExtended = 0;
        FMacroKeyList.AddObject(QString::number(FMacroKeyList.Count()), std::move(step));
    }

    if (FAllKeyState[vk] == 0) {
        if (state == 1) FAllKeyState[vk] = 1;
        auto step = std::make_unique<TMacroKeyObject>();
        step->FMacroKey.nKeyType = 1;
        step->FMacroKey.nKeyState = static_cast<std::uint16_t>(state);
        step->FMacroKey.nKeyValue = vk;
        step->FMacroKey.nKeyValueExtended = static_cast<std::uint16_t>(ext);
        FMacroKeyList.AddObject(QString::number(FMacroKeyList.Count()), std::move(step));
        OnRecordKeyboardMacroKeyEx(1, vk, state, ext, static_cast<double>(key.time), FTotalMacroTime,
                                   GetKeyDescription(vk, ext),
                                   state == 1 ? QStringLiteral("Down") : QStringLiteral("Up"), FMacroKeyList);
    }
    Blocked = true;
}

void TuiHook::MouseButton(std::uintptr_t message, const TMSLLHOOKSTRUCT& mouse, bool& Blocked) {
    if (message == WM_MOUSEMOVE) return;
    // What a program synthesises (the monitor's own replays included) is never intercepted.
    if (mouse.flags & LLMHF_INJECTED) return;

    const int state = (message == WM_LBUTTONUP || message == WM_RBUTTONUP || message == WM_MBUTTONUP ||
                       message == WM_XBUTTONUP)
                          ? 0
                          : 1;
    const auto high = static_cast<std::int16_t>(mouse.mouseData >> 16);
    TMouseButtons button = BUTTON_NONE;
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
        button = LCLICK;
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        button = RCLICK;
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        button = MCLICK;
        break;
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
        button = high == XBUTTON1 ? XCLICK4 : high == XBUTTON2 ? XCLICK5 : BUTTON_NONE;
        break;
    case WM_MOUSEWHEEL:
        button = high > 0 ? WHEELUP : high < 0 ? WHEELDOWN : BUTTON_NONE;
        break;
    default:
        break;
    }

    if (!OnHookMouseButton) return;
    const std::uintptr_t offset = message - WM_MOUSEFIRST;
    for (int i = 0; i < FMouseHookObjectList.Count(); ++i) {
        const TMouseHookDetail& entry = FMouseHookObjectList.Objects(i)->FMouseHookDetail;
        if (offset > 15 || !entry.MouseStateSet.contains(static_cast<int>(offset))) continue;
        // An entry stands for its own button only: a remapped downward turn leaves the
        // upward turns alone.
        if (entry.MouseButton != button) continue;
        if (entry.ModifiedFunction != button) OnHookMouseButton(button, state, Blocked);
        return;
    }
}
