#include "device/uiKeyCode.h"

namespace {

constexpr int None = -1; // no HID usage

struct KeyRow {
    int code;
    const char* name;
    const char* description;
    int extended;
    int hid;
};

// Named keys among codes 0x00..0xB7. Digits, letters, keypad digits, function keys and the
// unassigned codes follow rules and are generated (see fillMainRanges).
constexpr KeyRow kMainRows[] = {
    {0x00, "VK_NULL", "", KeyPlain, None},
    {0x01, "VK_LBUTTON", "Mouse Left Click", KeyPlain, None},
    {0x02, "VK_RBUTTON", "Mouse Right Click", KeyPlain, None},
    {0x03, "VK_CANCEL", "Control Break", KeyPlain, None},
    {0x04, "VK_MBUTTON", "Mouse Middle Click", KeyPlain, None},
    {0x08, "VK_BACK", "BACKSPACE", KeyPlain, 0x2A},
    {0x09, "VK_TAB", "TAB", KeyPlain, 0x2B},
    {0x0C, "VK_CLEAR", "CLEAR", KeyPlain, 0x9C},
    {0x0D, "VK_RETURN", "ENTER", KeyPlain, 0x28},
    {0x10, "VK_SHIFT", "SHIFT", KeyPlain, None},
    {0x11, "VK_CONTROL", "CTRL", KeyPlain, None},
    {0x12, "VK_MENU", "ALT", KeyPlain, None},
    {0x13, "VK_PAUSE", "PAUSE", KeyPlain, 0x48},
    {0x14, "VK_CAPITAL", "CAPS LOCK", KeyPlain, 0x39},
    {0x1B, "VK_ESCAPE", "ESC", KeyPlain, 0x29},
    {0x20, "VK_SPACE", "SPACEBAR", KeyPlain, 0x2C},
    // A plain navigation key is a keypad key: it carries the keypad usage.
    {0x21, "VK_PRIOR", "PAGE UP", KeyPlain, 0x61},
    {0x22, "VK_NEXT", "PAGE DOWN", KeyPlain, 0x5B},
    {0x23, "VK_END", "END", KeyPlain, 0x59},
    {0x24, "VK_HOME", "HOME", KeyPlain, 0x5F},
    {0x25, "VK_LEFT", "LEFT ARROW", KeyPlain, 0x5C},
    {0x26, "VK_UP", "UP ARROW", KeyPlain, 0x60},
    {0x27, "VK_RIGHT", "RIGHT ARROW", KeyPlain, 0x5E},
    {0x28, "VK_DOWN", "DOWN ARROW", KeyPlain, 0x5A},
    {0x29, "VK_SELECT", "SELECT", KeyPlain, None},
    {0x2A, "VK_PRINT", "PRINT", KeyPlain, None},
    {0x2B, "VK_EXECUTE", "EXECUTE", KeyPlain, None},
    {0x2C, "VK_SNAPSHOT", "PRINT SCREEN", KeyExtended, 0x46},
    {0x2D, "VK_NUMPAD0_INSERT", "Keypad 0 Insert", KeyPlain, 0x62},
    {0x2E, "VK_DELETE", "Keypad DEL", KeyPlain, 0x63},
    {0x2F, "VK_HELP", "HELP", KeyPlain, None},
    {0x5B, "VK_LWIN", "L WIN", KeyExtended, 0xE3},
    {0x5C, "VK_RWIN", "R WIN", KeyExtended, 0xE7},
    {0x5D, "VK_APP", "APP", KeyExtended, 0x65},
    {0x6A, "VK_MULTIPLY", "Multiply", KeyPlain, 0x55},
    {0x6B, "VK_ADD", "Add", KeyPlain, 0x57},
    {0x6C, "VK_SEPARATOR", "Separator", KeyPlain, 0x97},
    {0x6D, "VK_SUBTRACT", "Subtract", KeyPlain, 0x56},
    {0x6E, "VK_DECIMAL", "Decimal", KeyPlain, 0x63},
    {0x6F, "VK_DIVIDE", "Divide", KeyExtended, 0x54},
    {0x90, "VK_NUMLOCK", "NUM LOCK", KeyExtended, 0x53},
    {0x91, "VK_SCROLL", "Scroll Lock", KeyPlain, 0x47},
    {0xA0, "VK_LSHIFT", "L SHIFT", KeyPlain, 0xE1},
    {0xA1, "VK_RSHIFT", "R SHIFT", KeyExtended, 0xE5},
    {0xA2, "VK_LCONTROL", "L CTRL", KeyPlain, 0xE0},
    {0xA3, "VK_RCONTROL", "R CTRL", KeyExtended, 0xE4},
    {0xA4, "VK_LMENU", "L ALT", KeyPlain, 0xE2},
    {0xA5, "VK_RMENU", "R ALT", KeyExtended, 0xE6},
    // Consumer-page usages from here to 0xB7.
    {0xA6, "VK_BROWSER_BACK", "BROWSER_BACK", KeyExtended, 0x224},
    {0xA7, "VK_BROWSER_FORWARD", "BROWSER_FORWARD", KeyExtended, 0x225},
    {0xA8, "VK_BROWSER_REFRESH", "BROWSER_REFRESH", KeyExtended, 0x227},
    {0xA9, "VK_BROWSER_STOP", "BROWSER_STOP", KeyExtended, 0x226},
    {0xAA, "VK_BROWSER_SEARCH", "BROWSER_SEARCH", KeyExtended, 0x221},
    {0xAB, "VK_BROWSER_FAVORITES", "BROWSER_FAVORITES", KeyExtended, 0x22A},
    {0xAC, "VK_BROWSER_HOME", "BROWSER_HOME", KeyExtended, 0x223},
    {0xAD, "VK_VOLUME_MUTE", "VOLUME_MUTE", KeyExtended, 0xE2},
    {0xAE, "VK_VOLUME_DOWN", "VOLUME_DOWN", KeyExtended, 0xEA},
    {0xAF, "VK_VOLUME_UP", "VOLUME_UP", KeyExtended, 0xE9},
    {0xB0, "VK_MEDIA_NEXT_TRACK", "MEDIA_NEXT_TRACK", KeyExtended, 0xB5},
    {0xB1, "VK_MEDIA_PREV_TRACK", "MEDIA_PREV_TRACK", KeyExtended, 0xB6},
    {0xB2, "VK_MEDIA_STOP", "MEDIA_STOP", KeyExtended, 0xB7},
    {0xB3, "VK_MEDIA_PLAY_PAUSE", "MEDIA_PLAY_PAUSE", KeyExtended, 0xCD},
    {0xB4, "VK_LAUNCH_MAIL", "LAUNCH_MAIL", KeyExtended, 0x18A},
    {0xB5, "VK_LAUNCH_MEDIA_SELECT", "LAUNCH_MEDIA_SELECT", KeyExtended, 0x183},
    {0xB6, "VK_LAUNCH_APP1", "LAUNCH_APP1", KeyExtended, 0x194},
    {0xB7, "VK_LAUNCH_APP2", "LAUNCH_APP2", KeyExtended, 0x192},
};

// Codes of the main range that stand for no key: shown as "Undefined".
constexpr std::pair<int, int> kUndefinedRanges[] = {
    {0x05, 0x07}, {0x0A, 0x0B}, {0x0E, 0x0F}, {0x15, 0x1A}, {0x1C, 0x1F},
    {0x3A, 0x40}, {0x5E, 0x5F}, {0x88, 0x8F}, {0x92, 0x9F},
};

// Punctuation keys above the main range.
constexpr KeyRow kPunctuationRows[] = {
    {0xBA, "VK_OEM_1", ";:", KeyPlain, 0x33},      {0xBB, "VK_OEM_PLUS", "+=", KeyPlain, 0x2E},
    {0xBC, "VK_OEM_COMMA", ",<", KeyPlain, 0x36},  {0xBD, "VK_OEM_MINUS", "-_", KeyPlain, 0x2D},
    {0xBE, "VK_OEM_PERIOD", ".>", KeyPlain, 0x37}, {0xBF, "VK_OEM_2", "/?", KeyPlain, 0x38},
    {0xC0, "VK_OEM_3", "~`", KeyPlain, 0x35},
};

constexpr KeyRow kOemRows[] = {
    {0xDB, "VK_OEM_4", "[{", KeyPlain, 0x2F},   {0xDC, "VK_OEM_5", "\\|", KeyPlain, 0x31},
    {0xDD, "VK_OEM_6", "]}", KeyPlain, 0x30},   {0xDE, "VK_OEM_7", "'\"", KeyPlain, 0x34},
    {0xDF, "VK_OEM_8", "None", KeyPlain, None}, {0xE0, "VK_UNDEFINED_E0", "Undefined", KeyPlain, None},
    {0xE1, "VK_OEM_AX", "AX", KeyPlain, None},  {0xE2, "VK_OEM_102", "\\|", KeyPlain, None},
};

// Keys that exist both plain and extended: the extended ones are the dedicated keys.
constexpr KeyRow kExtendedRows[] = {
    {0x0D, "VK_RETURN", "ENTER", KeyExtended, 0x58},
    {0x2D, "VK_INSERT", "INS", KeyExtended, 0x49},
    {0x2E, "VK_DELETE", "DEL", KeyExtended, 0x4C},
};

constexpr KeyRow kExtendedNavigationRows[] = {
    {0x21, "VK_PRIOR", "PAGE UP", KeyExtended, 0x4B},     {0x22, "VK_NEXT", "PAGE DOWN", KeyExtended, 0x4E},
    {0x23, "VK_END", "END", KeyExtended, 0x4D},           {0x24, "VK_HOME", "HOME", KeyExtended, 0x4A},
    {0x25, "VK_LEFT", "LEFT ARROW", KeyExtended, 0x50},   {0x26, "VK_UP", "UP ARROW", KeyExtended, 0x52},
    {0x27, "VK_RIGHT", "RIGHT ARROW", KeyExtended, 0x4F}, {0x28, "VK_DOWN", "DOWN ARROW", KeyExtended, 0x51},
};

QString hex(int value, int digits) {
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

void put(TKeyboardInfoTables& table, int code, const QString& name, const QString& description, int extended,
         int hid) {
    TKeyboardInfoTable& e = table[static_cast<std::size_t>(code)];
    e.VKName = name;
    e.VKCode = code;
    e.ScanCode = 0;
    e.Extended = extended;
    e.HIDCode = hid;
    e.KeyDescription = description;
}

template <std::size_t N> void overlay(TKeyboardInfoTables& table, const KeyRow (&rows)[N]) {
    for (const KeyRow& r : rows)
        put(table, r.code, QLatin1String(r.name), QLatin1String(r.description), r.extended, r.hid);
}

// Every entry starts as an unnamed code of the given kind.
void fillDefaults(TKeyboardInfoTables& table, int extended) {
    for (int i = 0; i < KeyTableSize; ++i)
        put(table, i, QStringLiteral("VK_UNDEFINED_") + hex(i, 3), QStringLiteral("UNDEFINED_") + hex(i, 3),
            extended, None);
}

void fillMainRanges(TKeyboardInfoTables& table) {
    for (int d = 0; d <= 9; ++d) {
        const QString digit = QString::number(d);
        put(table, 0x30 + d, QStringLiteral("VK_") + digit, digit, KeyPlain, d == 0 ? 0x27 : 0x1D + d);
        put(table, 0x60 + d, QStringLiteral("VK_NUMPAD") + digit, QStringLiteral("NUMPAD ") + digit, KeyPlain,
            d == 0 ? 0x62 : 0x58 + d);
    }
    for (int l = 0; l < 26; ++l) {
        const QString letter(QChar(u'A' + l));
        put(table, 0x41 + l, QStringLiteral("VK_") + letter, letter, KeyPlain, 0x04 + l);
    }
    for (int f = 1; f <= 24; ++f) {
        const QString name = QStringLiteral("F") + QString::number(f);
        put(table, 0x6F + f, QStringLiteral("VK_") + name, name, KeyPlain,
            f <= 12 ? 0x39 + f : 0x67 + (f - 12));
    }
    for (auto [first, last] : kUndefinedRanges)
        for (int c = first; c <= last; ++c)
            put(table, c, QStringLiteral("VK_UNDEFINED_") + hex(c, 2), QStringLiteral("Undefined"), KeyPlain,
                None);
}

struct Tables {
    TKeyboardInfoTables plain;
    TKeyboardInfoTables extended;

    Tables() {
        fillDefaults(plain, KeyPlain);
        fillMainRanges(plain);
        overlay(plain, kMainRows);
        overlay(plain, kPunctuationRows);
        overlay(plain, kOemRows);

        fillDefaults(extended, KeyExtended);
        overlay(extended, kExtendedRows);
        overlay(extended, kExtendedNavigationRows);
    }
};

const Tables& tables() {
    static const Tables instance;
    return instance;
}

// The entry a (code, flag) pair names, or nullptr when the code is out of range.
const TKeyboardInfoTable* selectEntry(int VK, int Ext) {
    if (Ext == KeyPlain)
        Ext = 0;
    else if (Ext == KeyExtended)
        Ext = 1;
    if (VK < 0 || VK >= KeyTableSize) return nullptr;
    const Tables& t = tables();
    const auto index = static_cast<std::size_t>(VK);
    if (Ext == 0) return &t.plain[index];
    // Keys that exist only as extended keys (Windows keys, right-hand modifiers, ...) live in
    // the plain table with the extended mark.
    if (Ext == 1 && t.plain[index].Extended == KeyExtended) return &t.plain[index];
    return &t.extended[index];
}

} // namespace

const TKeyboardInfoTables& KeyboardInfoTable() {
    return tables().plain;
}

const TKeyboardInfoTables& ExtKeyboardInfoTable() {
    return tables().extended;
}

int GetHIDCodeOfKey(int VK, int Ext) {
    const TKeyboardInfoTable* e = selectEntry(VK, Ext);
    if (!e || e->HIDCode < 0) return 0;
    return e->HIDCode;
}

QString GetKeyDescription(int VK, int Ext) {
    const TKeyboardInfoTable* e = selectEntry(VK, Ext);
    return e ? e->KeyDescription : QString();
}

QString GetModifierText(std::uint8_t Bits) {
    QString text;
    if (Bits & MOD_ALT) text += QStringLiteral("Alt+");
    if (Bits & MOD_CONTROL) text += QStringLiteral("Ctrl+");
    if (Bits & MOD_SHIFT) text += QStringLiteral("Shift+");
    if (Bits & MOD_WIN) text += QStringLiteral("WIN+");
    return text;
}

std::uint8_t ModifiersToHID(std::uint8_t Bits) {
    std::uint8_t hid = 0;
    if (Bits & MOD_CONTROL) hid |= 0x01;
    if (Bits & MOD_SHIFT) hid |= 0x02;
    if (Bits & MOD_ALT) hid |= 0x04;
    if (Bits & MOD_WIN) hid |= 0x08;
    return hid;
}
