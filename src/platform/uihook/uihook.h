#pragma once
/* The hook library uiHook.so: system-wide keyboard and mouse hooks for the programs' input
 * capture. The programs load it at run time, by absolute path from their own folder, and reach
 * it only through the entry points below; this header is the one both sides agree on.
 *
 * A hook calls its callback on the thread that enabled it, once per input event, with the
 * event's message, its record and a Boolean that starts false: left true, the event is
 * swallowed and goes no further. At most one keyboard and one mouse callback are installed;
 * enabling one replaces the callback before it. The library never calls back after Disable
 * has returned. */

#include <stdint.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* One keyboard event. vkCode is a virtual-key code (0..254), scanCode the native key code when
 * one is known, time a millisecond counter that wraps at 2^32. */
typedef struct KBDLLHOOKSTRUCT {
    uint32_t vkCode;
    uint32_t scanCode;
    uint32_t flags;
    uint32_t time;
    uint32_t dwExtraInfo;
} KBDLLHOOKSTRUCT;

static const uint32_t LLKHF_EXTENDED = 0x01; /* an extended key (right Ctrl/Alt, navigation block, ...) */
static const uint32_t LLKHF_INJECTED = 0x10;
static const uint32_t LLKHF_UP = 0x80; /* a release */

typedef struct HOOKPOINT {
    int32_t x;
    int32_t y;
} HOOKPOINT;

/* One mouse event. The high 16 bits of mouseData hold the wheel delta (signed, 120 a notch)
 * of a wheel message, or XBUTTON1/XBUTTON2 of a side-button message. */
typedef struct MSLLHOOKSTRUCT {
    HOOKPOINT pt;
    uint32_t mouseData;
    uint32_t flags;
    uint32_t time;
    uint32_t dwExtraInfo;
} MSLLHOOKSTRUCT;

static const uint32_t LLMHF_INJECTED = 0x01; /* sent by a program, not by a device: never intercepted */

/* Messages (wParam of a callback). */
static const uint32_t WM_KEYDOWN = 0x0100;
static const uint32_t WM_KEYUP = 0x0101;
static const uint32_t WM_MOUSEFIRST = 0x0200;
static const uint32_t WM_MOUSEMOVE = 0x0200;
static const uint32_t WM_LBUTTONDOWN = 0x0201;
static const uint32_t WM_LBUTTONUP = 0x0202;
static const uint32_t WM_LBUTTONDBLCLK = 0x0203;
static const uint32_t WM_RBUTTONDOWN = 0x0204;
static const uint32_t WM_RBUTTONUP = 0x0205;
static const uint32_t WM_RBUTTONDBLCLK = 0x0206;
static const uint32_t WM_MBUTTONDOWN = 0x0207;
static const uint32_t WM_MBUTTONUP = 0x0208;
static const uint32_t WM_MBUTTONDBLCLK = 0x0209;
static const uint32_t WM_MOUSEWHEEL = 0x020A;
static const uint32_t WM_XBUTTONDOWN = 0x020B;
static const uint32_t WM_XBUTTONUP = 0x020C;
static const uint32_t WM_XBUTTONDBLCLK = 0x020D;
static const uint32_t WM_MOUSEHWHEEL = 0x020E;

static const uint32_t XBUTTON1 = 1, XBUTTON2 = 2, WHEEL_DELTA = 120, HC_ACTION = 0;

/* The callback: instance is what the Enable call was given; lParam points to a KBDLLHOOKSTRUCT
 * or an MSLLHOOKSTRUCT that lives for the call; *Blocked starts false. */
typedef void (*UiHookCallback)(void* instance, int32_t nCode, uintptr_t wParam, void* lParam, bool* Blocked);

/* reserved must be 0. */
void EnableKeyboardHook(UiHookCallback callback, void* instance, uint32_t reserved);
void DisableKeyboardHook(void);
void EnableMouseHook(UiHookCallback callback, void* instance, uint32_t reserved);
void DisableMouseHook(void);
/* The state of a key as the hooks last saw it: bit 0x80 while it is down. VK_SHIFT (0x10),
 * VK_CONTROL (0x11) and VK_MENU (0x12) stand for either key of their pair. */
int16_t HookGetKeyState(int32_t vk);

/* Synthetic input, marked as injected, so the hooks let it pass. A wheel turn of delta (WHEEL_DELTA
 * a notch, positive away from the user), and a key by virtual-key code pressed or released
 * (flags: KEYEVENTF_EXTENDEDKEY for an extended key, KEYEVENTF_KEYUP for a release). It goes to
 * the system through a virtual input device of the library where the user may make one; with
 * KX_HOOK_FEED named, to the test feed instead. Input that cannot be delivered is dropped. */
static const uint32_t KEYEVENTF_EXTENDEDKEY = 0x0001, KEYEVENTF_KEYUP = 0x0002;
void InjectMouseWheel(int32_t delta);
void InjectKey(uint32_t vk, uint32_t flags);

typedef void (*EnableHookFn)(UiHookCallback, void*, uint32_t);
typedef void (*InjectMouseWheelFn)(int32_t);
typedef void (*InjectKeyFn)(uint32_t, uint32_t);
typedef void (*DisableHookFn)(void);
typedef int16_t (*HookGetKeyStateFn)(int32_t);

#ifdef __cplusplus
}
#endif
