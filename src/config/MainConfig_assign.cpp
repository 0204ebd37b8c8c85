// The nine function boxes of the main window: the menus they open (with the menu codes that
// button records store), what each choice does to the current profile's record, the captions
// and hints the boxes show, and the macro sub-menu. Nothing here talks to the mouse: Apply
// sends the records.

#include "config/MainConfig.h"

#include "config/SingleKeyfrm.h"
#include "config/combofrm.h"
#include "config/dialogmessage.h"
#include "config/fireset.h"
#include "config/macrofrm.h"
#include "config/uiLanguage.h"
#include "config/uiMenuEx.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_presets.h"
#include "device/pubunit_tellmark_text.h"
#include "device/uiKeyCode.h"
#include "platform/guard.h"
#include "profile/DMUnit.h"
#include "profile/uiMacroClassUnit.h"
#include "skin/SkinButton.h"

#include <QEvent>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <type_traits>

namespace {

using W = TKorbanixCfgMain;

// One menu item: its menu code and caption. Button records store the codes, so each is given
// here and checked against the number the menu hands out.
struct MenuItemRow {
    int code;
    const char* caption;
};
struct MenuRow {
    int code;
    const char* caption;
    std::initializer_list<MenuItemRow> subItems;
};

const MenuRow kButtonMenu[] = {
    {1, "Click", {}},
    {2, "Right Click", {}},
    {3, "Middle Button", {}},
    {4, "Forward", {}},
    {5, "Backward", {}},
    {6, "Single Key", {}},
    {7, "Combo Key", {}},
    {8, "Basic", {{801, "Cut"}, {802, "Copy"}, {803, "Paste"}, {804, "Select All"}, {805, "Find"},
                  {806, "New"}, {807, "Print"}, {808, "Save"}}},
    {9, "Advanced", {{901, "Switch Window"}, {902, "Close Window"}, {903, "Open Explorer"}, {904, "Run"},
                     {905, "Show Desktop"}, {906, "Lock PC"}}},
    {10, "Media", {{1001, "Play/Pause"}, {1002, "Stop"}, {1003, "Previous"}, {1004, "Next"}, {1005, "Volume Up"},
                   {1006, "Volume Down"}, {1007, "Mute"}}},
    {11, "Macro", {}}, // its sub-items mirror the current profile's macros (RebuildMacroMenu)
    {12, "DPI Switch", {}},
    {13, "DPI +", {}},
    {14, "DPI -", {}},
    {15, "Fire Key...", {}},
    {16, "Disable", {}},
};
const MenuRow kLeftRightMenu[] = {{1, "Click", {}}, {2, "Right Click", {}}};
const MenuRow kWheelMenu[] = {{1, "Wheel Up", {}},   {2, "Wheel Down", {}}, {3, "Volume +", {}},
                              {4, "Volume -", {}},   {5, "Backward", {}},   {6, "Forward", {}}};

// Menu codes with a meaning of their own.
constexpr int kCodeClick = 1;
constexpr int kCodeRightClick = 2;
constexpr int kCodeSingleKey = 6;
constexpr int kCodeComboKey = 7;
constexpr int kCodeMacro = 11;
constexpr int kCodeDisable = 16;
constexpr int kCodeMacroManager = 1101;
constexpr int kCodeFirstMacro = 1102;
constexpr int kCodeLastMacro = 1199;

// Function kinds of a button record.
constexpr std::uint8_t kKindPlain = 1;
constexpr std::uint8_t kKindCombo = 3;
constexpr std::uint8_t kKindMacro = 4;
constexpr std::uint8_t kKindFire = 5;
constexpr std::uint8_t kKindSingle = 8;
constexpr std::uint8_t kKindMedia = 10;
constexpr std::uint8_t kKindDpi = 0;

// At most this many different macros may sit on buttons.
constexpr int kMacroButtonLimit = 5;
// The button records the macro limit counts.
constexpr int kMacroCountedRecords = 10;
constexpr int kButtonRecords = int(std::extent_v<decltype(TMOUSECONFIGINFO::ButtonFuncInfo)>);
constexpr int kWheelRecords = int(std::extent_v<decltype(TMOUSECONFIGINFO::VWheelButtonFuncInfo)>);
// A combination caption longer than this is cut to its first kComboCut characters and "...".
constexpr int kComboCaptionMax = 12;
constexpr int kComboCut = 9;

TMOUSECONFIGINFO& Config() {
    return DM->FCurrentProfileInfo.ConfigInfo;
}

// How many entries of a stored macro list may be read: its count, never beyond its slots.
int MacroCount(const TMACROKEYINFOLIST& List) {
    return std::clamp<int>(List.nMacroInfoCount, 0, MacroListCapacity);
}

QString MacroName(const TMACROKEYINFO& Macro) {
    return ReadFixedText(Macro.szMacroName);
}

void AddItem(TuiMenuItemsEx& Level, int Code, const char* Caption) {
    TuiMenuItemEx* item = Level.Add(QLatin1String(Caption));
    // The menu numbers items by position; a table out of order would store wrong codes.
    if (item->ItemID() != quint32(Code))
        throw std::logic_error("menu item \"" + std::string(Caption) + "\" would get code " +
                               std::to_string(item->ItemID()) + ", not " + std::to_string(Code));
}

template <std::size_t N> void FillMenu(TuiMenuEx& Menu, const MenuRow (&Rows)[N]) {
    for (const MenuRow& row : Rows) {
        AddItem(Menu.Items, row.code, row.caption);
        TuiMenuItemEx* item = Menu.Items.Items(Menu.Items.Count() - 1);
        for (const MenuItemRow& sub : row.subItems) AddItem(item->SubItems, sub.code, sub.caption);
    }
}

// The item of a menu with that code, at any depth; none when the menu has no such item.
TuiMenuItemEx* FindItem(const TuiMenuItemsEx& Level, quint32 Code) {
    for (int i = 0; i < Level.Count(); ++i) {
        TuiMenuItemEx* item = Level.Items(i);
        if (item->ItemID() == Code) return item;
        if (Code > item->ItemID() && item->SubItems.Count() > 0)
            if (TuiMenuItemEx* found = FindItem(item->SubItems, Code)) return found;
    }
    return nullptr;
}

// The translated caption of a menu's item for a code: N at the top, then parent x 100 + N
// below, up to three levels. Codes outside those ranges (0, negative) have none.
QString MenuCaption(const TuiMenuEx* Menu, int Code) {
    if (!Menu || Code <= 0 || Code >= 1000000) return {};
    const TuiMenuItemEx* item = FindItem(Menu->Items, quint32(Code));
    return item ? Translate(item->Caption) : QString();
}

void MakeDisable(TBUTTONFUNCINFO& Record) {
    Record.MenuCode = 0;
    Record.FuncIndex = std::uint16_t(W::FunctionCodeToIndex(kCodeDisable));
    Record.FuncKind = kKindMedia;
    Record.HWFuncCode = FunctionCodeTable[Record.FuncIndex].HWCode;
    Record.MediaKey = {};
}

// Watches a box for the pointer coming in.
class EnterWatcher : public QObject {
public:
    EnterWatcher(QObject* parent, std::function<void(QObject*)> onEnter)
        : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Enter) onEnter_(watched);
        return false;
    }

private:
    std::function<void(QObject*)> onEnter_;
};

} // namespace

// ----- Menus and boxes -------------------------------------------------------------------------

void TKorbanixCfgMain::CreateFunctionMenus() {
    struct Made {
        TuiMenuEx* W::*member;
        const char* name;
        TMenuLook look;
    };
    const Made menus[] = {{&W::uiMenuExLRBUTTON, "uiMenuExLRBUTTON", TMenuLook::uiMenuExLRBUTTON},
                          {&W::uiMenuEx1, "uiMenuEx1", TMenuLook::uiMenuEx1},
                          {&W::uiMenuEx2, "uiMenuEx2", TMenuLook::uiMenuEx2}};
    for (const Made& m : menus) {
        auto* menu = new TuiMenuEx(this);
        menu->setObjectName(QLatin1String(m.name));
        ApplyMenuLook(*menu, m.look);
        this->*m.member = menu;
    }
    FillMenu(*uiMenuExLRBUTTON, kLeftRightMenu);
    FillMenu(*uiMenuEx1, kButtonMenu);
    FillMenu(*uiMenuEx2, kWheelMenu);
    auto guarded = [this](const char* name, void (W::*handler)(TuiMenuItemEx*, const QString&, quint32, const void*,
                                                                 qint32)) {
        return [this, name, handler](TuiMenuItemEx* item, const QString& itemName, quint32 id, const void* buffer,
                                     qint32 size) {
            platform::runGuarded(name, [&] { (this->*handler)(item, itemName, id, buffer, size); });
        };
    };
    uiMenuEx1->OnItemsClick = guarded("uiMenuEx1ItemsClick", &W::uiMenuEx1ItemsClick);
    uiMenuExLRBUTTON->OnItemsClick = guarded("uiMenuEx1ItemsClick", &W::uiMenuEx1ItemsClick);
    uiMenuEx2->OnItemsClick = guarded("uiMenuEx2ItemsClick", &W::uiMenuEx2ItemsClick);
}

void TKorbanixCfgMain::ConnectFunctionBoxes() {
    auto on = [this](skin::BitmapStateButton* box, const char* name, void (W::*handler)(QObject*)) {
        connect(box, &skin::BitmapStateButton::clicked, this,
                [this, box, name, handler] { platform::runGuarded(name, [&] { (this->*handler)(box); }); });
    };
    on(BtnSet1, "BtnSet1Click", &W::BtnSet1Click);
    on(BtnSet2, "BtnSet1Click", &W::BtnSet1Click);
    for (skin::BitmapStateButton* box : {BtnSet3, BtnSet4, BtnSet5, BtnSet6, BtnSet7})
        on(box, "BtnSet3Click", &W::BtnSet3Click);
    on(BtnSet8, "BtnSet8Click", &W::BtnSet8Click);
    on(Btnset9, "BtnSet8Click", &W::BtnSet8Click);

    auto* watcher = new EnterWatcher(this, [this](QObject* box) {
        platform::runGuarded("BtnSet1MouseEnter", [&] { BtnSet1MouseEnter(box); });
    });
    for (skin::BitmapStateButton* box : {BtnSet1, BtnSet2, BtnSet3, BtnSet4, BtnSet5, BtnSet6, BtnSet7, BtnSet8, Btnset9}) {
        box->installEventFilter(watcher);
        // Captions and hints are composed in the current language already, key names are
        // never translated: the boxes show them as they are.
        box->setAutoTranslate(false);
    }
}

// ----- Handlers --------------------------------------------------------------------------------

void TKorbanixCfgMain::BtnSet1Click(QObject* Sender) {
    auto* box = qobject_cast<skin::BitmapStateButton*>(Sender);
    const int tag = Sender ? Sender->property("Tag").toInt() : -1;
    if (!box || tag < 0 || tag >= kButtonRecords) return;
    FPlaceButtonTag = tag;
    uiMenuExLRBUTTON->ShowMainMenu(Config().ButtonFuncInfo[tag].MenuCode, box, vgPlacementRightCenter);
}

void TKorbanixCfgMain::BtnSet3Click(QObject* Sender) {
    auto* box = qobject_cast<skin::BitmapStateButton*>(Sender);
    const int tag = Sender ? Sender->property("Tag").toInt() : -1;
    if (!box || tag < 0 || tag >= kButtonRecords) return;
    FPlaceButtonTag = tag;
    uiMenuEx1->ShowMainMenu(Config().ButtonFuncInfo[tag].MenuCode, box, vgPlacementRightCenter);
}

void TKorbanixCfgMain::BtnSet8Click(QObject* Sender) {
    auto* box = qobject_cast<skin::BitmapStateButton*>(Sender);
    const int tag = Sender ? Sender->property("Tag").toInt() : -1;
    if (!box || tag < 0 || tag >= kWheelRecords) return;
    FPlaceWheelButtonTag = tag;
    uiMenuEx2->ShowMainMenu(Config().VWheelButtonFuncInfo[tag].MenuCode, box, vgPlacementRightCenter);
}

void TKorbanixCfgMain::BtnSet1MouseEnter(QObject* Sender) {
    if (Sender) ShowButtonHint(Sender->property("Tag").toInt());
}

void TKorbanixCfgMain::uiMenuEx1ItemsClick(TuiMenuItemEx*, const QString&, quint32 AMenuItemID, const void*, qint32) {
    AssignButtonFunction(int(AMenuItemID));
    // Whatever the assignment did (also after a cancelled dialog or a refused macro).
    SettingsChanged = true;
}

void TKorbanixCfgMain::uiMenuEx2ItemsClick(TuiMenuItemEx*, const QString&, quint32 AMenuItemID, const void*, qint32) {
    AssignWheelFunction(int(AMenuItemID));
    SettingsChanged = true;
}

// ----- Assignment ------------------------------------------------------------------------------

void TKorbanixCfgMain::AssignButtonFunction(int Code) {
    const int t = FPlaceButtonTag;
    if (t < 0 || t >= kButtonRecords) return;
    TMOUSECONFIGINFO& config = Config();
    TBUTTONFUNCINFO record = config.ButtonFuncInfo[t];
    auto rowOf = [](int code) { return std::uint16_t(std::max(FunctionCodeToIndex(code), 0)); };

    if (t == 0 || t == 1) {
        // The left and right buttons offer only Click and Right Click; one of them always clicks.
        if (Code != kCodeClick && Code != kCodeRightClick) return;
        record.FuncKind = kKindPlain;
        if (Code == kCodeRightClick) {
            const int other = 1 - t;
            TBUTTONFUNCINFO& partner = config.ButtonFuncInfo[other];
            partner.FuncIndex = rowOf(kCodeClick);
            partner.MenuCode = kCodeClick;
            partner.HWFuncCode = FunctionCodeTable[partner.FuncIndex].HWCode;
            ShowButtonFunction(other, kCodeClick);
        }
    } else if (Code == kCodeMacroManager) {
        // The manager works on the macro list and then on every macro button.
        FCurrentMacro = FindMacroByName(MacroName(record.MacroInfo));
        TMACROKEYINFOLIST list = DM->FCurrentProfileInfo.MacroKeyInfoList;
        bool needUpdate = false;
        if (ShowMacroManager(list, FCurrentMacro, FMacroPath(), needUpdate) != 1) return;
        DM->FCurrentProfileInfo.MacroKeyInfoList = list;
        const int m = FCurrentMacro;
        if (m >= 0 && m < MacroCount(list)) {
            if (!PutMacroOnButton(t, m)) {
                // Over the limit the button keeps its function, but the edited list is stored
                // and every other macro button follows it, so none points at a macro that is gone.
                DM->SaveBackToCurrentProfileInfo();
                RebuildMacroMenu();
                RecheckMacroButtons();
                return;
            }
        } else {
            MakeDisable(config.ButtonFuncInfo[t]);
            DM->SaveBackToCurrentProfileInfo();
        }
        RebuildMacroMenu();
        if (m >= 0 && m < MacroCount(list)) ShowButtonFunction(t, kCodeFirstMacro + m);
        RecheckMacroButtons();
        return;
    } else if (Code >= kCodeFirstMacro && Code <= kCodeLastMacro) {
        const int m = Code % 100 - 2;
        // A stored list names fewer macros than a hostile count claims: only real entries.
        if (m >= MacroCount(DM->FCurrentProfileInfo.MacroKeyInfoList)) return;
        if (PutMacroOnButton(t, m)) ShowButtonFunction(t, Code);
        return;
    } else {
        switch (Code) {
        case 1: case 2: case 3: case 4: case 5:
            record.FuncKind = kKindPlain;
            break;
        case kCodeSingleKey: {
            TSINGLEKEYINFO key = record.SingleKey;
            if (ShowSingleKeyDialog(key) != 1) return;
            record.SingleKey = key;
            record.FuncKind = kKindSingle;
            break;
        }
        case kCodeComboKey: {
            TCOMBOKEYINFO key = record.ComboKey;
            if (ShowComboKeyDialog(key) != 1) return;
            record.ComboKey = key;
            record.FuncKind = kKindCombo;
            break;
        }
        case 12: case 13: case 14:
            record.FuncKind = kKindDpi;
            break;
        case 15: {
            TFIREKEYINFO fire = record.FireKey;
            if (fire.DelyValue == 0) {
                fire.DelyValue = std::uint16_t(config.FireKeySpeed);
                fire.nLoopCount = std::uint16_t(config.FireKeyCount);
            }
            if (ShowFireDialog(fire) != 1) return;
            record.FireKey = fire;
            record.FuncKind = kKindFire;
            break;
        }
        case kCodeDisable:
            record.MediaKey = {};
            record.FuncKind = kKindMedia;
            break;
        default:
            if (Code >= MenuCodeFirstBasicPreset && Code <= 808) {
                GetBasicComboKey(Code - MenuCodeFirstBasicPreset, record.ComboKey);
                record.FuncKind = kKindCombo;
            } else if (Code >= MenuCodeFirstAdvancedPreset && Code <= 906) {
                GetAdvancedComboKey(Code - MenuCodeFirstAdvancedPreset, record.ComboKey);
                record.FuncKind = kKindCombo;
            } else if (Code >= MenuCodeFirstMediaKey && Code <= 1007) {
                GetMediaKeyHidCode(Code - MenuCodeFirstMediaKey, record.MediaKey);
                record.MediaKey.nModifier = 0;
                record.FuncKind = kKindMedia;
            } else {
                return; // no function has this code
            }
        }
    }
    // The tail: the function's row, its device code, the record stored and shown.
    record.FuncIndex = rowOf(Code);
    record.MenuCode = Code;
    record.HWFuncCode = FunctionCodeTable[record.FuncIndex].HWCode;
    config.ButtonFuncInfo[t] = record;
    DM->SaveBackToCurrentProfileInfo();
    ShowButtonFunction(t, Code);
}

bool TKorbanixCfgMain::PutMacroOnButton(int Tag, int Macro) {
    TMOUSECONFIGINFO& config = Config();
    const TBUTTONFUNCINFO old = config.ButtonFuncInfo[Tag];
    TBUTTONFUNCINFO record = old;
    FCurrentMacro = Macro;
    const int row = FunctionCodeToIndex(kCodeMacro);
    record.MenuCode = kCodeFirstMacro + Macro;
    record.FuncIndex = std::uint16_t(row);
    record.FuncKind = kKindMacro;
    record.MacroInfo = DM->FCurrentProfileInfo.MacroKeyInfoList.MacroInfos[Macro];
    record.MacroInfo.nMacroIndex = std::uint16_t(Macro);
    record.HWFuncCode = FunctionCodeTable[row].HWCode;
    config.ButtonFuncInfo[Tag] = record;
    if (CountAssignedMacros() > kMacroButtonLimit) {
        ShowMessageDialog(Translate(QStringLiteral("Warning!")),
                          Translate(QStringLiteral("You can assign macros to buttons shall not exceed 5 .")), QString());
        config.ButtonFuncInfo[Tag] = old;
        return false;
    }
    DM->SaveBackToCurrentProfileInfo();
    return true;
}

void TKorbanixCfgMain::RecheckMacroButtons() {
    TMOUSECONFIGINFO& config = Config();
    const TuiMacroClass macros(DM->FCurrentProfileInfo.MacroKeyInfoList);
    const int macroRow = FunctionCodeToIndex(kCodeMacro);
    const int count = std::clamp<int>(config.ButtonCount, 0, kButtonRecords);
    for (int i = 0; i < count; ++i) {
        TBUTTONFUNCINFO& record = config.ButtonFuncInfo[i];
        if (record.FuncIndex != macroRow) continue;
        const QString name = MacroName(record.MacroInfo);
        if (!macros.MacroExists(name)) {
            MakeDisable(record);
            continue;
        }
        const int k = macros.IndexOfMacroName(name);
        macros.GetMacroKeyInfoAt(k, record.MacroInfo);
        record.MacroInfo.nMacroIndex = std::uint16_t(k);
        record.MenuCode = kCodeFirstMacro + k;
    }
    DM->SaveBackToCurrentProfileInfo();
    ShowAllButtonFunctions();
}

void TKorbanixCfgMain::AssignWheelFunction(int Code) {
    const int w = FPlaceWheelButtonTag;
    if (w < 0 || w >= kWheelRecords || Code < 1 || Code > int(std::size(kWheelMenu))) return;
    TBUTTONFUNCINFO& record = Config().VWheelButtonFuncInfo[w];
    // The device code stays: the wheel's action is its index.
    record.FuncKind = kKindPlain;
    record.FuncIndex = std::uint16_t(Code - 1);
    record.MenuCode = Code;
    DM->SaveBackToCurrentProfileInfo();
    ShowWheelFunction(w, Code);
}

// ----- Look-ups --------------------------------------------------------------------------------

int TKorbanixCfgMain::CountAssignedMacros() const {
    std::set<int> macros;
    for (int i = 0; i < kMacroCountedRecords; ++i) {
        const TBUTTONFUNCINFO& record = DM->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[i];
        if (record.FuncKind == kKindMacro) macros.insert(record.MacroInfo.nMacroIndex);
    }
    return int(macros.size());
}

int TKorbanixCfgMain::FindMacroByName(const QString& Name) const {
    const TMACROKEYINFOLIST& list = DM->FCurrentProfileInfo.MacroKeyInfoList;
    for (int i = 0; i < MacroCount(list); ++i)
        if (MacroName(list.MacroInfos[i]) == Name) return i;
    return -1;
}

int TKorbanixCfgMain::FunctionCodeToIndex(int Code) {
    for (const TFUNCTIONCODEINFO& row : FunctionCodeTable)
        if (row.MenuCode == Code) return row.Index;
    return -1;
}

// ----- Captions and hints ----------------------------------------------------------------------

void TKorbanixCfgMain::ShowButtonFunction(int Index, int Code) {
    QString caption = MenuCaption(uiMenuEx1, Code);
    if (Code == kCodeSingleKey) {
        const QString key = GetSingleKeyText(Index);
        if (!key.isEmpty()) caption = key;
    } else if (Code == kCodeComboKey) {
        const QString keys = GetComboKeyText(Index);
        if (!keys.isEmpty()) caption = keys.size() > kComboCaptionMax ? keys.left(kComboCut) + QStringLiteral("...") : keys;
    } else if ((Code == kCodeMacro || Code / 100 == kCodeMacro) && Index >= 0 && Index < kButtonRecords) {
        // Macros show by position, counted from 1.
        const int position = Config().ButtonFuncInfo[Index].MacroInfo.nMacroIndex + 1;
        caption = Translate(QStringLiteral("Macro")) + QStringLiteral(" #") + QString::number(position);
    }
    if (Index < 0 || Index >= int(FConfigButtonSet.size()) || !FConfigButtonSet[Index]) return;
    skin::BitmapStateButton* box = FConfigButtonSet[Index];
    box->setCaption(caption);
    box->setProperty("MenuCode", Code);
}

void TKorbanixCfgMain::ShowWheelFunction(int Index, int Code) {
    if (Index < 0 || Index >= int(FWheelConfigButtonSet.size()) || !FWheelConfigButtonSet[Index]) return;
    skin::BitmapStateButton* box = FWheelConfigButtonSet[Index];
    box->setCaption(MenuCaption(uiMenuEx2, Code));
    box->setProperty("MenuCode", Code);
}

QString TKorbanixCfgMain::GetSingleKeyText(int Index) const {
    if (Index < 0 || Index >= kButtonRecords) return {};
    const TBUTTONFUNCINFO& record = DM->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[Index];
    if (record.FuncIndex != FunctionCodeToIndex(kCodeSingleKey)) return {};
    return QLatin1Char('<') + GetKeyDescription(record.SingleKey.nKeyValue1, record.SingleKey.nKey1Extended) +
           QLatin1Char('>');
}

QString TKorbanixCfgMain::GetComboKeyText(int Index) const {
    if (Index < 0 || Index >= kButtonRecords) return {};
    const TBUTTONFUNCINFO& record = DM->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[Index];
    if (record.FuncIndex != FunctionCodeToIndex(kCodeComboKey)) return {};
    const TCOMBOKEYINFO& combo = record.ComboKey;
    const QString k1 = GetKeyDescription(combo.nKeyValue1, combo.nKey1Extended);
    const QString k2 = GetKeyDescription(combo.nKeyValue2, combo.nKey2Extended);
    QString text = k1.isEmpty() ? QString() : GetModifierText(std::uint8_t(combo.nModifier)) + k1;
    // One key shows plainly, two inside angle brackets.
    if (!k2.isEmpty()) text = QLatin1Char('<') + text + QLatin1Char('+') + k2 + QLatin1Char('>');
    return text;
}

void TKorbanixCfgMain::ShowButtonHint(int Index) {
    if (Index < 0 || Index >= int(FConfigButtonSet.size()) || !FConfigButtonSet[Index]) return;
    const TBUTTONFUNCINFO& record = Config().ButtonFuncInfo[Index];
    QString hint;
    if (record.FuncIndex == FunctionCodeToIndex(kCodeSingleKey))
        hint = Translate(QStringLiteral("Single Key")) + QStringLiteral(": ") + GetSingleKeyText(Index);
    else if (record.FuncIndex == FunctionCodeToIndex(kCodeComboKey))
        hint = Translate(QStringLiteral("Combo Key")) + QStringLiteral(": ") + GetComboKeyText(Index);
    FConfigButtonSet[Index]->setHint(hint);
}

// ----- The macro sub-menu ----------------------------------------------------------------------

void TKorbanixCfgMain::RebuildMacroMenu() {
    TuiMenuItemEx* macroItem = FindItem(uiMenuEx1->Items, kCodeMacro);
    if (!macroItem) return;
    TuiMenuItemsEx& sub = macroItem->SubItems;
    sub.Clear();
    sub.Add(Translate(QStringLiteral("Macro Manager")));
    const TMACROKEYINFOLIST& list = DM->FCurrentProfileInfo.MacroKeyInfoList;
    for (int k = 0; k < MacroCount(list); ++k)
        sub.Add(Translate(QStringLiteral("Macro")) + QLatin1Char('<') + MacroName(list.MacroInfos[k]) + QLatin1Char('>'));
}
