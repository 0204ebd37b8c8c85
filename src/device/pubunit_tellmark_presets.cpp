#include "device/pubunit_tellmark_presets.h"

#include "device/pubunit_tellmark_functions.h"
#include "device/uiKeyCode.h"

#include <array>

namespace {

template <typename T> using PresetTable = std::array<T, PresetTableSize>;

struct ComboTables {
    PresetTable<TCOMBOKEYINFO> basic{};
    PresetTable<TCOMBOKEYINFO> advanced{};

    ComboTables() {
        // Cut, copy, paste, select all, find, new, print, save.
        constexpr std::uint16_t basicKeys[] = {0x58, 0x43, 0x56, 0x41, 0x46, 0x4E, 0x50, 0x53};
        for (std::size_t i = 0; i < std::size(basicKeys); ++i)
            basic[i] = MakeComboKeyInfo(MOD_CONTROL, basicKeys[i], 0, 0, 0);
        // Switch window, close window, open explorer, run, show desktop, lock the computer.
        constexpr std::pair<std::uint16_t, std::uint16_t> advancedKeys[] = {{MOD_ALT, 0x09}, {MOD_ALT, 0x73},
                                                                            {MOD_WIN, 0x45}, {MOD_WIN, 0x52},
                                                                            {MOD_WIN, 0x44}, {MOD_WIN, 0x4C}};
        for (std::size_t i = 0; i < std::size(advancedKeys); ++i)
            advanced[i] = MakeComboKeyInfo(advancedKeys[i].first, advancedKeys[i].second, 0, 0, 0);
    }
};

struct HidTables {
    PresetTable<THID_CODE_INFO> media{};

    HidTables() {
        // Play/pause, stop, previous, next, volume up, volume down, mute; the last one has
        // no menu item.
        constexpr std::uint16_t mediaKeys[] = {0xB3, 0xB2, 0xB1, 0xB0, 0xAF, 0xAE, 0xAD, 0xB5};
        for (std::size_t i = 0; i < std::size(mediaKeys); ++i)
            media[i] = MakeHidCodeInfo(0, mediaKeys[i], 1, 0, 0);
    }
};

const ComboTables& comboTables() {
    static const ComboTables instance;
    return instance;
}

const HidTables& hidTables() {
    static const HidTables instance;
    return instance;
}

template <typename T> void copyEntry(const PresetTable<T>& table, int entry, T& out) {
    if (entry >= 0 && entry < PresetTableSize) out = table[static_cast<std::size_t>(entry)];
}

} // namespace

TCOMBOKEYINFO MakeComboKeyInfo(std::uint16_t modifier, std::uint16_t key1, std::uint16_t key1Extended,
                               std::uint16_t key2, std::uint16_t key2Extended) {
    TCOMBOKEYINFO info{};
    info.nKeyValue1 = key1;
    info.nKey1Extended = key1Extended;
    info.nKeyValue2 = key2;
    info.nKey2Extended = key2Extended;
    info.nModifier = modifier;
    return info;
}

THID_CODE_INFO MakeHidCodeInfo(std::uint16_t modifier, std::uint16_t key1, std::uint16_t key1Extended,
                               std::uint16_t key2, std::uint16_t key2Extended) {
    THID_CODE_INFO info{};
    info.nKeyValue1 = static_cast<std::uint16_t>(GetHIDCodeOfKey(key1, key1Extended));
    info.nKeyValue2 = static_cast<std::uint16_t>(GetHIDCodeOfKey(key2, key2Extended));
    info.nModifier = modifier;
    return info;
}

void GetBasicComboKey(int entry, TCOMBOKEYINFO& out) {
    copyEntry(comboTables().basic, entry, out);
}

void GetAdvancedComboKey(int entry, TCOMBOKEYINFO& out) {
    copyEntry(comboTables().advanced, entry, out);
}

void GetMediaKeyHidCode(int entry, THID_CODE_INFO& out) {
    copyEntry(hidTables().media, entry, out);
}
