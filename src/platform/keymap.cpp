#include "platform/keymap.h"

#include <Qt>

#include <linux/input-event-codes.h>

#include <algorithm>
#include <array>

namespace platform::keymap {

namespace {

constexpr VirtualKey P(int vk) {
    return {static_cast<std::uint8_t>(vk), 0};
}
constexpr VirtualKey X(int vk) {
    return {static_cast<std::uint8_t>(vk), 1};
}

// The keys a hook reports, by evdev code. Extended (X) are the right-hand Ctrl and Alt, the
// Windows and menu keys, the dedicated navigation block and arrows, keypad Enter and "/",
// NumLock, PrintScreen and the media and browser keys; keypad digits are the NumLock-on keys.
constexpr KeyRow kRows[] = {
    {KEY_ESC, P(0x1B)},        {KEY_1, P(0x31)},         {KEY_2, P(0x32)},
    {KEY_3, P(0x33)},          {KEY_4, P(0x34)},         {KEY_5, P(0x35)},
    {KEY_6, P(0x36)},          {KEY_7, P(0x37)},         {KEY_8, P(0x38)},
    {KEY_9, P(0x39)},          {KEY_0, P(0x30)},         {KEY_MINUS, P(0xBD)},
    {KEY_EQUAL, P(0xBB)},      {KEY_BACKSPACE, P(0x08)}, {KEY_TAB, P(0x09)},
    {KEY_Q, P('Q')},           {KEY_W, P('W')},          {KEY_E, P('E')},
    {KEY_R, P('R')},           {KEY_T, P('T')},          {KEY_Y, P('Y')},
    {KEY_U, P('U')},           {KEY_I, P('I')},          {KEY_O, P('O')},
    {KEY_P, P('P')},           {KEY_LEFTBRACE, P(0xDB)}, {KEY_RIGHTBRACE, P(0xDD)},
    {KEY_ENTER, P(0x0D)},      {KEY_LEFTCTRL, P(0xA2)},  {KEY_A, P('A')},
    {KEY_S, P('S')},           {KEY_D, P('D')},          {KEY_F, P('F')},
    {KEY_G, P('G')},           {KEY_H, P('H')},          {KEY_J, P('J')},
    {KEY_K, P('K')},           {KEY_L, P('L')},          {KEY_SEMICOLON, P(0xBA)},
    {KEY_APOSTROPHE, P(0xDE)}, {KEY_GRAVE, P(0xC0)},     {KEY_LEFTSHIFT, P(0xA0)},
    {KEY_BACKSLASH, P(0xDC)},  {KEY_Z, P('Z')},          {KEY_X, P('X')},
    {KEY_C, P('C')},           {KEY_V, P('V')},          {KEY_B, P('B')},
    {KEY_N, P('N')},           {KEY_M, P('M')},          {KEY_COMMA, P(0xBC)},
    {KEY_DOT, P(0xBE)},        {KEY_SLASH, P(0xBF)},     {KEY_RIGHTSHIFT, P(0xA1)},
    {KEY_KPASTERISK, P(0x6A)}, {KEY_LEFTALT, P(0xA4)},   {KEY_SPACE, P(0x20)},
    {KEY_CAPSLOCK, P(0x14)},   {KEY_F1, P(0x70)},        {KEY_F2, P(0x71)},
    {KEY_F3, P(0x72)},         {KEY_F4, P(0x73)},        {KEY_F5, P(0x74)},
    {KEY_F6, P(0x75)},         {KEY_F7, P(0x76)},        {KEY_F8, P(0x77)},
    {KEY_F9, P(0x78)},         {KEY_F10, P(0x79)},       {KEY_NUMLOCK, X(0x90)},
    {KEY_SCROLLLOCK, P(0x91)}, {KEY_KP7, P(0x67)},       {KEY_KP8, P(0x68)},
    {KEY_KP9, P(0x69)},        {KEY_KPMINUS, P(0x6D)},   {KEY_KP4, P(0x64)},
    {KEY_KP5, P(0x65)},        {KEY_KP6, P(0x66)},       {KEY_KPPLUS, P(0x6B)},
    {KEY_KP1, P(0x61)},        {KEY_KP2, P(0x62)},       {KEY_KP3, P(0x63)},
    {KEY_KP0, P(0x60)},        {KEY_KPDOT, P(0x6E)},     {KEY_102ND, P(0xE2)},
    {KEY_F11, P(0x7A)},        {KEY_F12, P(0x7B)},       {KEY_KPENTER, X(0x0D)},
    {KEY_RIGHTCTRL, X(0xA3)},  {KEY_KPSLASH, X(0x6F)},   {KEY_SYSRQ, X(0x2C)},
    {KEY_RIGHTALT, X(0xA5)},   {KEY_HOME, X(0x24)},      {KEY_UP, X(0x26)},
    {KEY_PAGEUP, X(0x21)},     {KEY_LEFT, X(0x25)},      {KEY_RIGHT, X(0x27)},
    {KEY_END, X(0x23)},        {KEY_DOWN, X(0x28)},      {KEY_PAGEDOWN, X(0x22)},
    {KEY_INSERT, X(0x2D)},     {KEY_DELETE, X(0x2E)},    {KEY_MUTE, X(0xAD)},
    {KEY_VOLUMEDOWN, X(0xAE)}, {KEY_VOLUMEUP, X(0xAF)},  {KEY_KPCOMMA, P(0x6C)},
    {KEY_PAUSE, P(0x13)},      {KEY_LEFTMETA, X(0x5B)},  {KEY_RIGHTMETA, X(0x5C)},
    {KEY_COMPOSE, X(0x5D)},    {KEY_STOP, X(0xA9)},      {KEY_HELP, P(0x2F)},
    {KEY_CALC, X(0xB7)},       {KEY_MAIL, X(0xB4)},      {KEY_BOOKMARKS, X(0xAB)},
    {KEY_COMPUTER, X(0xB6)},   {KEY_BACK, X(0xA6)},      {KEY_FORWARD, X(0xA7)},
    {KEY_NEXTSONG, X(0xB0)},   {KEY_PLAYPAUSE, X(0xB3)}, {KEY_PREVIOUSSONG, X(0xB1)},
    {KEY_STOPCD, X(0xB2)},     {KEY_HOMEPAGE, X(0xAC)},  {KEY_REFRESH, X(0xA8)},
    {KEY_F13, P(0x7C)},        {KEY_F14, P(0x7D)},       {KEY_F15, P(0x7E)},
    {KEY_F16, P(0x7F)},        {KEY_F17, P(0x80)},       {KEY_F18, P(0x81)},
    {KEY_F19, P(0x82)},        {KEY_F20, P(0x83)},       {KEY_F21, P(0x84)},
    {KEY_F22, P(0x85)},        {KEY_F23, P(0x86)},       {KEY_F24, P(0x87)},
    {KEY_SEARCH, X(0xAA)},     {KEY_MEDIA, X(0xB5)},
};

// Keys of Qt events without a native code. Keypad keys come from the keypad rows below.
struct QtRow {
    int qt;
    VirtualKey key;
};
constexpr QtRow kQtRows[] = {
    {Qt::Key_Escape, P(0x1B)},
    {Qt::Key_Tab, P(0x09)},
    {Qt::Key_Backtab, P(0x09)},
    {Qt::Key_Backspace, P(0x08)},
    {Qt::Key_Return, P(0x0D)},
    {Qt::Key_Enter, X(0x0D)},
    {Qt::Key_Insert, X(0x2D)},
    {Qt::Key_Delete, X(0x2E)},
    {Qt::Key_Pause, P(0x13)},
    {Qt::Key_Print, X(0x2C)},
    {Qt::Key_SysReq, X(0x2C)},
    {Qt::Key_Home, X(0x24)},
    {Qt::Key_End, X(0x23)},
    {Qt::Key_Left, X(0x25)},
    {Qt::Key_Up, X(0x26)},
    {Qt::Key_Right, X(0x27)},
    {Qt::Key_Down, X(0x28)},
    {Qt::Key_PageUp, X(0x21)},
    {Qt::Key_PageDown, X(0x22)},
    {Qt::Key_Shift, P(0xA0)},
    {Qt::Key_Control, P(0xA2)},
    {Qt::Key_Alt, P(0xA4)},
    {Qt::Key_AltGr, X(0xA5)},
    {Qt::Key_Meta, X(0x5B)},
    {Qt::Key_Super_L, X(0x5B)},
    {Qt::Key_Super_R, X(0x5C)},
    {Qt::Key_Menu, X(0x5D)},
    {Qt::Key_CapsLock, P(0x14)},
    {Qt::Key_NumLock, X(0x90)},
    {Qt::Key_ScrollLock, P(0x91)},
    {Qt::Key_Space, P(0x20)},
    {Qt::Key_Help, P(0x2F)},
    {Qt::Key_Semicolon, P(0xBA)},
    {Qt::Key_Colon, P(0xBA)},
    {Qt::Key_Equal, P(0xBB)},
    {Qt::Key_Plus, P(0xBB)},
    {Qt::Key_Comma, P(0xBC)},
    {Qt::Key_Less, P(0xBC)},
    {Qt::Key_Minus, P(0xBD)},
    {Qt::Key_Underscore, P(0xBD)},
    {Qt::Key_Period, P(0xBE)},
    {Qt::Key_Greater, P(0xBE)},
    {Qt::Key_Slash, P(0xBF)},
    {Qt::Key_Question, P(0xBF)},
    {Qt::Key_QuoteLeft, P(0xC0)},
    {Qt::Key_AsciiTilde, P(0xC0)},
    {Qt::Key_BracketLeft, P(0xDB)},
    {Qt::Key_BraceLeft, P(0xDB)},
    {Qt::Key_Backslash, P(0xDC)},
    {Qt::Key_Bar, P(0xDC)},
    {Qt::Key_BracketRight, P(0xDD)},
    {Qt::Key_BraceRight, P(0xDD)},
    {Qt::Key_Apostrophe, P(0xDE)},
    {Qt::Key_QuoteDbl, P(0xDE)},
    {Qt::Key_VolumeMute, X(0xAD)},
    {Qt::Key_VolumeDown, X(0xAE)},
    {Qt::Key_VolumeUp, X(0xAF)},
    {Qt::Key_MediaNext, X(0xB0)},
    {Qt::Key_MediaPrevious, X(0xB1)},
    {Qt::Key_MediaStop, X(0xB2)},
    {Qt::Key_MediaPlay, X(0xB3)},
    {Qt::Key_MediaTogglePlayPause, X(0xB3)},
    {Qt::Key_LaunchMail, X(0xB4)},
    {Qt::Key_LaunchMedia, X(0xB5)},
    {Qt::Key_Launch0, X(0xB6)},
    {Qt::Key_Calculator, X(0xB7)},
    {Qt::Key_Back, X(0xA6)},
    {Qt::Key_Forward, X(0xA7)},
    {Qt::Key_Refresh, X(0xA8)},
    {Qt::Key_Stop, X(0xA9)},
    {Qt::Key_Search, X(0xAA)},
    {Qt::Key_Favorites, X(0xAB)},
    {Qt::Key_HomePage, X(0xAC)},
};

// With the keypad modifier: the keypad's own keys (NumLock on).
constexpr QtRow kQtKeypadRows[] = {
    {Qt::Key_Asterisk, P(0x6A)}, {Qt::Key_Plus, P(0x6B)},    {Qt::Key_Minus, P(0x6D)},
    {Qt::Key_Period, P(0x6E)},   {Qt::Key_Comma, P(0x6C)},   {Qt::Key_Slash, X(0x6F)},
    {Qt::Key_Enter, X(0x0D)},    {Qt::Key_NumLock, X(0x90)},
};

template <class Row, std::size_t N> std::optional<VirtualKey> findQt(const Row (&rows)[N], int qtKey) {
    for (const Row& r : rows)
        if (r.qt == qtKey) return r.key;
    return std::nullopt;
}

// Sorted by evdev code for the lookup of every event.
const std::array<KeyRow, std::size(kRows)>& sortedRows() {
    static const auto sorted = [] {
        std::array<KeyRow, std::size(kRows)> a{};
        std::copy(std::begin(kRows), std::end(kRows), a.begin());
        std::sort(a.begin(), a.end(), [](const KeyRow& l, const KeyRow& r) { return l.evdev < r.evdev; });
        return a;
    }();
    return sorted;
}

} // namespace

std::span<const KeyRow> rows() {
    return sortedRows();
}

std::optional<VirtualKey> fromEvdev(int code) {
    const auto& rows = sortedRows();
    auto it =
        std::lower_bound(rows.begin(), rows.end(), code, [](const KeyRow& r, int c) { return r.evdev < c; });
    if (it == rows.end() || it->evdev != code) return std::nullopt;
    return it->key;
}

std::optional<int> toEvdev(VirtualKey key) {
    for (const KeyRow& r : kRows)
        if (r.key == key) return r.evdev;
    return std::nullopt;
}

std::optional<VirtualKey> fromXkbKeycode(std::uint32_t keycode) {
    if (keycode < 8 || keycode > 8 + KEY_MAX) return std::nullopt;
    return fromEvdev(static_cast<int>(keycode - 8));
}

std::optional<VirtualKey> fromQtKey(int qtKey, bool keypad) {
    if (keypad) {
        if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return P(0x60 + (qtKey - Qt::Key_0));
        if (auto k = findQt(kQtKeypadRows, qtKey)) return k;
    }
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return P(qtKey);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return P(qtKey);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return P(0x70 + (qtKey - Qt::Key_F1));
    return findQt(kQtRows, qtKey);
}

} // namespace platform::keymap
