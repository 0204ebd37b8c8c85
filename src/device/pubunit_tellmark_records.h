#pragma once
// The shared records of the suite. Every registry value, profile file (.pfd) and macro file
// (.macro) holds the raw in-memory image of exactly one of these records, so their layout is a
// file format: natural alignment, little-endian, explicit members for every alignment gap, and
// areas the programs never interpret carried as plain bytes so that they survive a load and a
// save unchanged. Every size and every offset other code relies on is asserted below.
//
// Texts are fixed arrays of UTF-16 code units; read and write them only through the helpers of
// device/pubunit_tellmark_text.h.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

static_assert(std::endian::native == std::endian::little, "stored records are little-endian images");

// ---------------------------------------------------------------------------------------------
// Macro records

// Action types of TMACROKEY::nKeyType.
enum TMacroKeyType : uint16_t {
    MacroKeyTypeMouse = 1, // mouse button (shown and checked, never recorded here)
    MacroKeyTypeKey = 4,   // keyboard key: nKeyValue = virtual-key code, nKeyExtended = 0 or 1
    MacroKeyTypeOther = 5, // other press/release action (only the error check counts it)
    MacroKeyTypeDelay = 6, // delay in milliseconds in DELAY_L/DELAY_H
    MacroKeyTypeLoop = 7,  // loop count; only in the mouse's macro image
};

// One macro action. The two value bytes carry one pair of names per kind of action; all pairs
// name the same two bytes.
struct TMACROKEY {
    uint16_t nKeyType;
    uint16_t nKeyState; // 1 down, 0 up (0 for a delay)
    union {
        struct {
            uint8_t VALUE1, VALUE2;
        };
        struct {
            uint8_t MouseKeyValue, MouseKey_Index;
        };
        struct {
            uint8_t MOUSE_X, MOUSE_Y;
        };
        struct {
            uint8_t WHEEL_VALUE, WHEEL_Index;
        };
        struct {
            uint8_t nKeyValue, nKeyExtended;
        };
        struct {
            uint8_t MediaKey_L, MediaKey_H;
        };
        struct {
            uint8_t DELAY_L, DELAY_H;
        };
        struct {
            uint8_t LOOP_L, LOOP_H;
        };
    };
};

// The 16-bit value of an action (delay or loop count), low byte first.
constexpr uint16_t MacroKeyWord(const TMACROKEY& key) {
    return static_cast<uint16_t>(key.VALUE1 | (key.VALUE2 << 8));
}
constexpr void SetMacroKeyWord(TMACROKEY& key, uint16_t value) {
    key.VALUE1 = static_cast<uint8_t>(value & 0xFF);
    key.VALUE2 = static_cast<uint8_t>(value >> 8);
}

constexpr int MacroActionCapacity = 128; // slots of TMACROKEYINFO::MacroList
constexpr int MacroNameCapacity = 50;    // units of TMACROKEYINFO::szMacroName
constexpr int MacroListCapacity = 21;    // slots of TMACROKEYINFOLIST::MacroInfos
constexpr int MacroListUsable = 20;      // lists made by the suite never fill the last slot
constexpr uint32_t MacroFileVersion = 258;

// One macro; also the whole content of a .macro file.
struct TMACROKEYINFO {
    TMACROKEY MacroList[MacroActionCapacity];
    int32_t MacroListCount; // valid actions; stored data: clamp before use
    uint16_t nAutoAddDelay;
    uint16_t nLoopCount;
    uint16_t nMacroIndex;
    uint8_t MacroUse;
    uint8_t Gap779;
    char16_t szMacroName[MacroNameCapacity]; // no terminator when all 50 units are used
    uint32_t Version;
    int32_t HaveErrors;
    int32_t ErrorCount;
};

// The macro list of one profile.
struct TMACROKEYINFOLIST {
    TMACROKEYINFO MacroInfos[MacroListCapacity];
    uint16_t nMacroInfoCount; // stored data: clamp before use
    uint8_t Gap18734[2];
};

// ---------------------------------------------------------------------------------------------
// Key, light and function records

struct TSINGLEKEYINFO {
    uint16_t nKeyValue1;
    uint16_t nKey1Extended;
};

struct TCOMBOKEYINFO {
    uint16_t nKeyValue1;
    uint16_t nKey1Extended;
    uint16_t nKeyValue2;
    uint16_t nKey2Extended;
    uint16_t nModifier; // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4, MOD_WIN 8
};

struct THID_CODE_INFO {
    uint16_t nKeyValue1;
    uint16_t nKeyValue2;
    uint16_t nModifier;
};

struct TFIREKEYINFO {
    uint16_t nLoopCount;
    uint16_t DelyValue;
};

struct TLEDCONFIG {
    uint8_t R;
    uint8_t G;
    uint8_t B;
    uint8_t BRIGHT_LEVEL;
    uint8_t BREATH_SPEED;
    uint8_t BREATH_SECOND;
};

// Values of TBUTTONFUNCINFO::FuncKind.
enum TFuncKind : uint8_t {
    FuncKindDpi = 0,       // DPI Switch, DPI +, DPI -
    FuncKindMouse = 1,     // clicks, forward/backward; the action of a wheel record
    FuncKindCombo = 3,     // ComboKey
    FuncKindMacro = 4,     // MacroInfo
    FuncKindFire = 5,      // FireKey
    FuncKindSingleKey = 8, // SingleKey
    FuncKindMedia = 10,    // MediaKey (all zero for Disable)
};

// The function of one button or wheel direction.
struct TBUTTONFUNCINFO {
    uint16_t Reserved1;
    TSINGLEKEYINFO SingleKey;
    TCOMBOKEYINFO ComboKey;
    THID_CODE_INFO MediaKey;
    uint8_t Gap22[2];
    TMACROKEYINFO MacroInfo;
    TFIREKEYINFO FireKey;
    uint8_t Reserved2[4];
    int32_t ParamValue;
    uint8_t Reserved3[2820];
    uint8_t HWColor[3];
    uint8_t Reserved4;
    uint16_t ButtonNo;
    uint16_t FuncIndex;
    uint8_t FuncKind;
    uint8_t Gap3757[3];
    int32_t HWFuncCode;
    int32_t MenuCode;
    uint8_t Reserved5[4];
};

// ---------------------------------------------------------------------------------------------
// Profile records

constexpr int32_t ProfileFileVersion = 258;
constexpr int GameProfileCount = 5;
constexpr int ProfileGroupCount = 2;
constexpr int ProgrammableButtonCount = 7;
constexpr int CpiStateCount = 11;

struct TProfileHeader {
    int32_t FFileVersion;
    uint8_t FFileType[8];
    uint8_t FFileName[44];
    uint32_t FProfileSize;
};

struct TFUNCTIONLIST {
    uint8_t FunctionInfo[800];
};

// One DPI level: wanted (CPIState) or hardware (HWCPIState) DPI in X and Y, enabled 1 or 0.
struct TCPISTATE {
    uint16_t X;
    uint16_t Y;
    uint16_t Enabled;
};

struct TSENSORLIFT {
    uint8_t SensorLift;
};

struct TPROFILE_MACRO_PATH {
    char16_t FilePath[513];
};

// Carried only; its 4-byte alignment is part of the stored layout.
struct alignas(4) TMACROINFOLIST_TO_DEVICE {
    uint8_t MacroInfos[4460];
    uint16_t nMacroInfoCount;
    uint8_t Gap4462[2];
};

// The options of config.ini. Only the data module's own copy is live. HelpFile is the slot of a
// reference in the stored layout: it never holds a live pointer (the help-file list is kept
// beside the record), and in a stored image its bytes mean nothing.
struct TOtherConfig {
    int32_t ShowNumLock;
    int32_t ShowCapsLock;
    int32_t ShowScrollLock;
    int32_t ShowLockStatePop;
    uint32_t HelpFile;
    int32_t Nologo;
};

struct TMOUSECONFIGINFO {
    TBUTTONFUNCINFO ButtonFuncInfo[15];
    TBUTTONFUNCINFO VWheelButtonFuncInfo[2]; // [0] wheel up, [1] wheel down
    TBUTTONFUNCINFO HWheelButtonFuncInfo[2];
    uint16_t VWheelType;
    uint16_t HWheelType;
    uint16_t VWheelSpeed;
    uint16_t HWheelSpeed;
    int8_t HWVWheelValue;
    int8_t WheelLedOnOff;
    uint16_t DoubleClickSpeed;
    uint16_t PointerSpeed;
    uint16_t PointerAcceleration;
    uint16_t UseSystemPointerSpeedSetting;
    uint16_t ReportRate;
    int32_t CurrentCPIIndex; // stored data: clamp before use
    uint16_t CurrentCPIX;
    uint16_t CurrentCPIY;
    uint16_t MinCPI;
    uint16_t MaxCPI;
    uint16_t UseDiffentXY[CpiStateCount];
    uint16_t UseCPIOnScreenFlyShow;
    TCPISTATE CPIState[CpiStateCount];
    TCPISTATE HWCPIState[CpiStateCount];
    uint16_t CPILevel;
    uint16_t AutoSwitchProfileWhenAppRun;
    uint8_t ApplicationList[10260];
    TLEDCONFIG LEDConfig;
    TSENSORLIFT Sensorlift;
    uint8_t Gap82127;
    int32_t ButtonCount; // stored data: clamp before use
    TPROFILE_MACRO_PATH ProfilePath;
    TPROFILE_MACRO_PATH MacroPath;
    int32_t ApplyCPISettingEachProfile;
    int32_t ApplyAccelaration;
    int32_t ApplyDiffirentXY;
    int32_t FireKeySpeed;
    int32_t FireKeyCount;
};

// One game profile; also the whole content of a .pfd file.
struct TMOUSEPROFILEINFO {
    TProfileHeader ProfileHeader;
    TFUNCTIONLIST FunctionList;
    TMOUSECONFIGINFO ConfigInfo;
    TFUNCTIONLIST HWheelFunctionList;
    TFUNCTIONLIST VWheelFunctionList;
    TMACROKEYINFOLIST MacroKeyInfoList;
    TMACROINFOLIST_TO_DEVICE MacroInfoToDevice;
    TOtherConfig OtherConfig;
};

// Values of TProfileSettingInfo::StorageKind.
enum TStorageKind : uint8_t {
    StorageKindRegistry = 0,
    StorageKindFile = 1,
};

constexpr int ProfileFileNameMaxLength = 20; // FileName holds at most 20 units and a zero

// Where one game profile is stored.
struct TProfileSettingInfo {
    uint16_t EntryFlag;
    char16_t FilePath[1024];
    char16_t KeyPath[1024];
    char16_t FileName[21];
    char16_t MacroPath[1024];
    uint8_t StorageKind;
    uint8_t Gap6189;
};

// The all-profile record (registry value "KXPROFILE.pfd").
struct TALLGAMESINFO {
    TProfileSettingInfo Allgameset[GameProfileCount];
    uint8_t Gap30950[2];
    int32_t CurrentGame;     // stored data: clamp before use
    int32_t CurrentLanguage; // 0 "0409", 1 "0804", 2 "0404"
};

// The profile-group record (registry value "KXProfileSettingGroup.pfd").
struct TProfileSettingGroup {
    int32_t CurrentProfileGroup;                           // stored data: clamp before use
    int32_t ProfileIndexOfProfileGroup[ProfileGroupCount]; // stored data: clamp before use
    TProfileSettingInfo ProfileSettingList[GameProfileCount];
    uint8_t Gap30962[2];
};

// Registry key and value names of the stored records.
inline constexpr char16_t KXRegistryKeyPath[] = u"software\\KorbanixGMMouse";
inline constexpr char16_t KXAllGamesValueName[] = u"KXPROFILE.pfd";
inline constexpr char16_t KXProfileSettingGroupValueName[] = u"KXProfileSettingGroup.pfd";

// ---------------------------------------------------------------------------------------------
// Layout checks: these sizes and offsets are file formats.

#define KX_RECORD(T, size, align)                                                                            \
    static_assert(sizeof(T) == (size), #T " size");                                                          \
    static_assert(alignof(T) == (align), #T " alignment");                                                   \
    static_assert(std::is_trivially_copyable_v<T> && std::is_standard_layout_v<T>, #T " is a plain record")
#define KX_AT(T, field, offset) static_assert(offsetof(T, field) == (offset), #T "::" #field " offset")

KX_RECORD(TMACROKEY, 6, 2);
KX_AT(TMACROKEY, nKeyState, 2);
KX_AT(TMACROKEY, VALUE1, 4);
KX_AT(TMACROKEY, VALUE2, 5);
KX_AT(TMACROKEY, DELAY_L, 4);
KX_AT(TMACROKEY, DELAY_H, 5);

KX_RECORD(TMACROKEYINFO, 892, 4);
KX_AT(TMACROKEYINFO, MacroListCount, 768);
KX_AT(TMACROKEYINFO, nAutoAddDelay, 772);
KX_AT(TMACROKEYINFO, nLoopCount, 774);
KX_AT(TMACROKEYINFO, nMacroIndex, 776);
KX_AT(TMACROKEYINFO, MacroUse, 778);
KX_AT(TMACROKEYINFO, szMacroName, 780);
KX_AT(TMACROKEYINFO, Version, 880);
KX_AT(TMACROKEYINFO, HaveErrors, 884);
KX_AT(TMACROKEYINFO, ErrorCount, 888);

KX_RECORD(TMACROKEYINFOLIST, 18736, 4);
KX_AT(TMACROKEYINFOLIST, nMacroInfoCount, 18732);

KX_RECORD(TSINGLEKEYINFO, 4, 2);
KX_RECORD(TCOMBOKEYINFO, 10, 2);
KX_AT(TCOMBOKEYINFO, nKeyValue2, 4);
KX_AT(TCOMBOKEYINFO, nModifier, 8);
KX_RECORD(THID_CODE_INFO, 6, 2);
KX_RECORD(TFIREKEYINFO, 4, 2);
KX_RECORD(TLEDCONFIG, 6, 1);
KX_AT(TLEDCONFIG, BRIGHT_LEVEL, 3);
KX_AT(TLEDCONFIG, BREATH_SECOND, 5);

KX_RECORD(TBUTTONFUNCINFO, 3772, 4);
KX_AT(TBUTTONFUNCINFO, SingleKey, 2);
KX_AT(TBUTTONFUNCINFO, ComboKey, 6);
KX_AT(TBUTTONFUNCINFO, MediaKey, 16);
KX_AT(TBUTTONFUNCINFO, MacroInfo, 24);
static_assert(offsetof(TBUTTONFUNCINFO, MacroInfo) + offsetof(TMACROKEYINFO, nMacroIndex) == 800);
KX_AT(TBUTTONFUNCINFO, FireKey, 916);
KX_AT(TBUTTONFUNCINFO, Reserved2, 920);
KX_AT(TBUTTONFUNCINFO, ParamValue, 924);
KX_AT(TBUTTONFUNCINFO, Reserved3, 928);
KX_AT(TBUTTONFUNCINFO, HWColor, 3748);
KX_AT(TBUTTONFUNCINFO, Reserved4, 3751);
KX_AT(TBUTTONFUNCINFO, ButtonNo, 3752);
KX_AT(TBUTTONFUNCINFO, FuncIndex, 3754);
KX_AT(TBUTTONFUNCINFO, FuncKind, 3756);
KX_AT(TBUTTONFUNCINFO, HWFuncCode, 3760);
KX_AT(TBUTTONFUNCINFO, MenuCode, 3764);
KX_AT(TBUTTONFUNCINFO, Reserved5, 3768);

KX_RECORD(TProfileHeader, 60, 4);
KX_AT(TProfileHeader, FFileType, 4);
KX_AT(TProfileHeader, FFileName, 12);
KX_AT(TProfileHeader, FProfileSize, 56);
KX_RECORD(TFUNCTIONLIST, 800, 1);
KX_RECORD(TCPISTATE, 6, 2);
KX_RECORD(TSENSORLIFT, 1, 1);
KX_RECORD(TPROFILE_MACRO_PATH, 1026, 2);
KX_RECORD(TMACROINFOLIST_TO_DEVICE, 4464, 4);
KX_AT(TMACROINFOLIST_TO_DEVICE, nMacroInfoCount, 4460);
KX_RECORD(TOtherConfig, 24, 4);
KX_AT(TOtherConfig, ShowLockStatePop, 12);
KX_AT(TOtherConfig, HelpFile, 16);
KX_AT(TOtherConfig, Nologo, 20);

KX_RECORD(TMOUSECONFIGINFO, 84204, 4);
KX_AT(TMOUSECONFIGINFO, VWheelButtonFuncInfo, 56580);
KX_AT(TMOUSECONFIGINFO, HWheelButtonFuncInfo, 64124);
KX_AT(TMOUSECONFIGINFO, VWheelType, 71668);
KX_AT(TMOUSECONFIGINFO, HWheelType, 71670);
KX_AT(TMOUSECONFIGINFO, VWheelSpeed, 71672);
KX_AT(TMOUSECONFIGINFO, HWheelSpeed, 71674);
KX_AT(TMOUSECONFIGINFO, HWVWheelValue, 71676);
KX_AT(TMOUSECONFIGINFO, WheelLedOnOff, 71677);
KX_AT(TMOUSECONFIGINFO, DoubleClickSpeed, 71678);
KX_AT(TMOUSECONFIGINFO, PointerSpeed, 71680);
KX_AT(TMOUSECONFIGINFO, PointerAcceleration, 71682);
KX_AT(TMOUSECONFIGINFO, UseSystemPointerSpeedSetting, 71684);
KX_AT(TMOUSECONFIGINFO, ReportRate, 71686);
KX_AT(TMOUSECONFIGINFO, CurrentCPIIndex, 71688);
KX_AT(TMOUSECONFIGINFO, CurrentCPIX, 71692);
KX_AT(TMOUSECONFIGINFO, CurrentCPIY, 71694);
KX_AT(TMOUSECONFIGINFO, MinCPI, 71696);
KX_AT(TMOUSECONFIGINFO, MaxCPI, 71698);
KX_AT(TMOUSECONFIGINFO, UseDiffentXY, 71700);
KX_AT(TMOUSECONFIGINFO, UseCPIOnScreenFlyShow, 71722);
KX_AT(TMOUSECONFIGINFO, CPIState, 71724);
KX_AT(TMOUSECONFIGINFO, HWCPIState, 71790);
KX_AT(TMOUSECONFIGINFO, CPILevel, 71856);
KX_AT(TMOUSECONFIGINFO, AutoSwitchProfileWhenAppRun, 71858);
KX_AT(TMOUSECONFIGINFO, ApplicationList, 71860);
KX_AT(TMOUSECONFIGINFO, LEDConfig, 82120);
KX_AT(TMOUSECONFIGINFO, Sensorlift, 82126);
KX_AT(TMOUSECONFIGINFO, ButtonCount, 82128);
KX_AT(TMOUSECONFIGINFO, ProfilePath, 82132);
KX_AT(TMOUSECONFIGINFO, MacroPath, 83158);
KX_AT(TMOUSECONFIGINFO, ApplyCPISettingEachProfile, 84184);
KX_AT(TMOUSECONFIGINFO, ApplyAccelaration, 84188);
KX_AT(TMOUSECONFIGINFO, ApplyDiffirentXY, 84192);
KX_AT(TMOUSECONFIGINFO, FireKeySpeed, 84196);
KX_AT(TMOUSECONFIGINFO, FireKeyCount, 84200);

KX_RECORD(TMOUSEPROFILEINFO, 109888, 4);
KX_AT(TMOUSEPROFILEINFO, FunctionList, 60);
KX_AT(TMOUSEPROFILEINFO, ConfigInfo, 860);
KX_AT(TMOUSEPROFILEINFO, HWheelFunctionList, 85064);
KX_AT(TMOUSEPROFILEINFO, VWheelFunctionList, 85864);
KX_AT(TMOUSEPROFILEINFO, MacroKeyInfoList, 86664);
KX_AT(TMOUSEPROFILEINFO, MacroInfoToDevice, 105400);
KX_AT(TMOUSEPROFILEINFO, OtherConfig, 109864);

KX_RECORD(TProfileSettingInfo, 6190, 2);
KX_AT(TProfileSettingInfo, FilePath, 2);
KX_AT(TProfileSettingInfo, KeyPath, 2050);
KX_AT(TProfileSettingInfo, FileName, 4098);
KX_AT(TProfileSettingInfo, MacroPath, 4140);
KX_AT(TProfileSettingInfo, StorageKind, 6188);

KX_RECORD(TALLGAMESINFO, 30960, 4);
KX_AT(TALLGAMESINFO, CurrentGame, 30952);
KX_AT(TALLGAMESINFO, CurrentLanguage, 30956);

KX_RECORD(TProfileSettingGroup, 30964, 4);
KX_AT(TProfileSettingGroup, ProfileIndexOfProfileGroup, 4);
KX_AT(TProfileSettingGroup, ProfileSettingList, 12);

#undef KX_AT
#undef KX_RECORD
