// The entry points of uiHook.so. Only these are visible outside the library.

#include "platform/uihook/uihook.h"
#include "platform/uihook/uihook_hub.h"
#include "platform/uihook/uihook_inject.h"

#define UIHOOK_EXPORT extern "C" __attribute__((visibility("default")))

using uihook::HookKind;
using uihook::Hub;

UIHOOK_EXPORT void EnableKeyboardHook(UiHookCallback callback, void* instance, uint32_t) {
    Hub::get().enable(HookKind::Keyboard, callback, instance);
}

UIHOOK_EXPORT void DisableKeyboardHook(void) {
    Hub::get().disable(HookKind::Keyboard);
}

UIHOOK_EXPORT void EnableMouseHook(UiHookCallback callback, void* instance, uint32_t) {
    Hub::get().enable(HookKind::Mouse, callback, instance);
}

UIHOOK_EXPORT void DisableMouseHook(void) {
    Hub::get().disable(HookKind::Mouse);
}

UIHOOK_EXPORT int16_t HookGetKeyState(int32_t vk) {
    return Hub::get().keyState(vk);
}

UIHOOK_EXPORT void InjectMouseWheel(int32_t delta) {
    uihook::Injector::get().wheel(delta);
}

UIHOOK_EXPORT void InjectKey(uint32_t vk, uint32_t flags) {
    uihook::Injector::get().key(vk, flags);
}

// Unloading ends every hook: no reader thread or event filter may outlive the code.
__attribute__((destructor)) static void unloadHooks() {
    Hub::shutdown();
    uihook::Injector::shutdown();
}
