#pragma once
// The configuration program's main window, TKorbanixCfgMain: one frameless 801 x 638 window
// over the data module DM. At start it checks for the mouse, shows the current profile and
// raises or starts the monitor; the user then edits the current profile in place inside DM,
// and Apply stores every profile and writes both modes into the mouse.
//
// The unit is split by concern, all members of this one class:
//   MainConfig.cpp           construction, start-up, language, cursors, monitor link, life cycle
//   MainConfig_controls.cpp  the control table: every control's name, place, text and style
//   MainConfig_apply.cpp     Apply: storing, the desktop's pointer settings, the device writes
//   MainConfig_entry.cpp     the program entry
//   MainConfig_general.cpp   tab "General": the DPI levels, their check boxes
//   MainConfig_light.cpp     tab "Light" and the report rate: breathing, colours, the preview
//   MainConfig_advanced.cpp  tab "Advanced": double-click time, pointer, wheel, the test picture
//   MainConfig_refresh.cpp   the named commands of the full refresh, the tabs' handler wiring
//   MainConfig_assign.cpp    the function boxes, their menus, captions and hints, the macro menu
//   MainConfig_profiles.cpp  modes, profiles, the preset menu and the three resets
//
// Every conversation with the mouse runs through RunDeviceSequence, so sequences never nest.
// The window never talks to the monitor except through the messages of MainConfig_ids.h.

#include "config/DeviceSequence.h"
#include "config/MainConfig_ids.h"
#include "config/uiCommandSetting.h"
#include "device/pubunit_tellmark_records.h"
#include "skin/SkinMainWindow.h"

#include <QCursor>
#include <QRgb>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

class QSequentialAnimationGroup;
class TuiMenuEx;
class TuiMenuItemEx;
class QTimer;
class TuiHIDData;
class TuiHIDEvent;
class TuiLanguage;

namespace platform {
class Endpoint;
}
namespace skin {
class BitmapStateButton;
class BusyIndicator;
class CheckBox;
class ComboBox;
class Label;
class NumberBox;
class Picture;
class RadioButton;
class TabControl;
class TrackBar;
struct KeyPress;
} // namespace skin

// The pointer settings Apply hands to the desktop, in this order (12 bytes, one block).
struct TMouseParams {
    std::int32_t PointerSpeed = 0;
    std::int32_t VWheelSpeed = 0;
    std::int32_t PointerAcceleration = 0;
};
static_assert(sizeof(TMouseParams) == 12);

// What "Scroll for one page" stores as the wheel lines of a profile.
inline constexpr int WheelScrollOnePage = 20;

class TKorbanixCfgMain : public skin::FramelessMainWindow {
    Q_OBJECT
public:
    static constexpr int FormWidth = 801;
    static constexpr int FormHeight = 638;

    // Builds the controls and runs FormCreate (InitializeForm). DM must be loaded.
    explicit TKorbanixCfgMain(QWidget* parent = nullptr);
    ~TKorbanixCfgMain() override;

    // True once the window has ended the program (no mouse at start, the monitor's quit
    // message, a close): the program entry then shows nothing more and leaves its loop.
    bool Terminated() const { return FTerminated; }

    // ----- State -------------------------------------------------------------------------------
    bool SettingsChanged = false;
    bool FInitlizing = false;
    TMouseParams MouseParams;
    // The parameters of Apply's last command: 1, then the profile of the last profile click.
    std::array<std::uint8_t, 2> DeviceCmd1{1, 0};
    int FCurrentMacro = 0;
    // The current profile's folders, read from its storage entry each time they are asked for,
    // so that after a profile switch they name the new profile's folders.
    QString FProfilePath() const;
    QString FMacroPath() const;

    // ----- Components --------------------------------------------------------------------------
    TuiHIDData* uiHIDData1 = nullptr;
    TuiHIDEvent* uiHIDEvent1 = nullptr;
    TuiLanguage* uiLanguage1 = nullptr;
    QTimer* Timer2 = nullptr;
    platform::Endpoint* FEndpoint = nullptr; // this window's end of the program links

    // ----- Controls (MainConfig_controls.cpp) --------------------------------------------------
    // Top bar.
    skin::ComboBox* PopBoxLanguage = nullptr;
    skin::BitmapStateButton* BSBTNHELP = nullptr;
    skin::BitmapStateButton* BSBTNMIN = nullptr;
    skin::BitmapStateButton* BtnClose = nullptr;
    // Left: the mouse and its nine function buttons, the busy indicator over it.
    skin::Picture* ImageMouse = nullptr;
    skin::BitmapStateButton* BtnSet1 = nullptr;
    skin::BitmapStateButton* BtnSet2 = nullptr;
    skin::BitmapStateButton* BtnSet3 = nullptr;
    skin::BitmapStateButton* BtnSet4 = nullptr;
    skin::BitmapStateButton* BtnSet5 = nullptr;
    skin::BitmapStateButton* BtnSet6 = nullptr;
    skin::BitmapStateButton* BtnSet7 = nullptr;
    skin::BitmapStateButton* BtnSet8 = nullptr;
    skin::BitmapStateButton* Btnset9 = nullptr;
    skin::BusyIndicator* APPLYAniIndicator = nullptr;
    // Left, below: modes and profiles.
    skin::BitmapStateButton* BSBTNMODE1 = nullptr;
    skin::BitmapStateButton* BSBTNMODE2 = nullptr;
    skin::BitmapStateButton* BtnLoadProfile = nullptr;
    skin::BitmapStateButton* BtnProfile1 = nullptr;
    skin::BitmapStateButton* BtnProfile2 = nullptr;
    skin::BitmapStateButton* BtnProfile3 = nullptr;
    skin::BitmapStateButton* BtnProfile4 = nullptr;
    skin::BitmapStateButton* BtnProfile5 = nullptr;
    // Bottom.
    skin::BitmapStateButton* BSBTNAPPLY = nullptr;
    skin::BitmapStateButton* BSBTNCANCEL = nullptr;
    skin::BitmapStateButton* BSBTNOK = nullptr;
    skin::BitmapStateButton* BSBTNRESTOREDEFAULTS = nullptr;
    // Right: the tabs.
    skin::TabControl* TabControlMain = nullptr;
    // Tab "General".
    skin::NumberBox* X1 = nullptr;
    skin::NumberBox* X2 = nullptr;
    skin::NumberBox* X3 = nullptr;
    skin::NumberBox* X4 = nullptr;
    skin::NumberBox* Y1 = nullptr;
    skin::NumberBox* Y2 = nullptr;
    skin::NumberBox* Y3 = nullptr;
    skin::NumberBox* Y4 = nullptr;
    skin::NumberBox* XY1 = nullptr;
    skin::NumberBox* XY2 = nullptr;
    skin::NumberBox* XY3 = nullptr;
    skin::NumberBox* XY4 = nullptr;
    skin::BitmapStateButton* DPI1 = nullptr;
    skin::BitmapStateButton* dpi2 = nullptr;
    skin::BitmapStateButton* DPI3 = nullptr;
    skin::BitmapStateButton* DPI4 = nullptr;
    skin::CheckBox* CHKApplyDiffirentXY = nullptr;
    skin::CheckBox* CHKApplyAccelaration = nullptr;
    skin::CheckBox* CHKAPPLYSETTINGEACHPROFILE = nullptr;
    skin::TrackBar* TrackBarCPIX = nullptr;
    skin::TrackBar* TrackBarCPIY = nullptr;
    skin::RadioButton* RD125HZ = nullptr;
    skin::RadioButton* RD250HZ = nullptr;
    skin::RadioButton* RD500HZ = nullptr;
    skin::RadioButton* RD1000HZ = nullptr;
    skin::BitmapStateButton* BSBTNSENSDEFAULTS = nullptr;
    // Tab "Light".
    skin::RadioButton* rClose = nullptr;
    skin::RadioButton* rlow = nullptr;
    skin::RadioButton* rMedium = nullptr;
    skin::RadioButton* rHigh = nullptr;
    skin::Picture* C1 = nullptr;
    skin::Picture* C2 = nullptr;
    skin::Picture* C3 = nullptr;
    skin::Picture* C4 = nullptr;
    skin::Picture* C5 = nullptr;
    skin::Picture* C6 = nullptr;
    skin::Picture* ImageLightColor = nullptr;
    skin::RadioButton* RDLIGHTON = nullptr;
    skin::RadioButton* RDLIGHTOFF = nullptr;
    skin::TrackBar* TrackBarLightSpeed = nullptr;
    skin::NumberBox* NBFireDelay = nullptr;
    skin::NumberBox* NBFIRECOUNT = nullptr;
    skin::BitmapStateButton* BSBTNADVDEFAULTS = nullptr;
    // Tab "Advanced".
    skin::TrackBar* TrackBarDoubleClickSpeed = nullptr;
    skin::TrackBar* TrackBarPointerSpeed = nullptr;
    skin::CheckBox* CHKENHANCEPOINTER = nullptr;
    skin::RadioButton* RDSCROLL = nullptr;
    skin::TrackBar* TRACKBARSCROLLSPEED = nullptr;
    skin::RadioButton* RDSCROLLONEPAGE = nullptr;
    skin::Picture* ListBoxTest = nullptr;
    skin::Picture* imageTest = nullptr;

    // ----- Control tables ----------------------------------------------------------------------
    struct TCPI_NBOX_INFO {
        skin::NumberBox* X;
        skin::NumberBox* Y;
        skin::NumberBox* XY;
    };
    struct TCPILevelControls {
        skin::BitmapStateButton* Button;
        skin::NumberBox* X;
        skin::NumberBox* Y;
        skin::NumberBox* XY;
    };
    struct TLightColor {
        QRgb Color; // opaque ARGB
        skin::Picture* Image;
    };
    std::array<TCPI_NBOX_INFO, 4> FCPI_NBOX_INFO{};
    std::array<TCPILevelControls, 4> CPILevelControls{};
    std::array<TLightColor, 6> FLight_Colors{};
    std::array<skin::BitmapStateButton*, 10> FConfigButtonSet{};
    std::array<skin::BitmapStateButton*, 10> FWheelConfigButtonSet{};

    // ----- Start-up and language (MainConfig.cpp) ----------------------------------------------
    void FormCreate();
    void InitializeForm();
    void FillLanguageList();
    void ApplyLanguage();
    void LoadCustomCursors();
    void StartMonitorProgram();

    // ----- Handlers ----------------------------------------------------------------------------
    void BSBTNAPPLYClick();
    void BSBTNOKClick();
    void BSBTNCANCELClick();
    void BtnCloseClick();
    void BSBTNMINClick();
    void BSBTNHELPClick();
    void Timer2Timer();
    void uiHIDEvent1DeviceArrival();
    void PopBoxLanguageChange();
    void PopBoxLanguageKeyDown(skin::KeyPress* Press);
    // Asks whether to store unapplied edits; true when they were stored. When the user said yes
    // and a store failed, the user is told and the answer is false.
    bool AskSaveChangedSettings();

    // Messages from the monitor.
    void WMQuitConfig();
    void WMLanguageChanged(int Language);
    void WMReloadCurrentProfile();
    // Another copy of the program or the monitor asked for this window.
    void RaiseRequest();

    // ----- Apply (MainConfig_apply.cpp) --------------------------------------------------------
    // Stores first, behind the mark of an unfinished Apply (DM->MarkApplyUnfinished); when the
    // mark or a store fails it says so, keeps SettingsChanged, writes nothing to the mouse and
    // returns false. Without a mouse it says so too and keeps the edits pending and the mark set.
    bool ApplySettings();
    // The mark, then every record of DM to its store, each save tried; true when all of them
    // stored. Nothing is stored when the mark cannot be. DM->StoreFailure names the first failure.
    bool StoreAllRecords();
    // The message window saying that the settings could not be stored, naming what DM's first
    // failed save could not write and why.
    void ShowSettingsNotStored();
    // Writes one profile into one mode's memory (any non-zero mode is mode 1). Returns true when
    // every write succeeded.
    bool WriteProfileToDevice(TMOUSEPROFILEINFO Profile, int Mode);
    // What the last Apply spent waiting in its pumps and pauses and inside device calls.
    struct TApplyCost {
        qint64 WaitedNs = 0;
        qint64 DeviceNs = 0;
    };
    TApplyCost LastApplyCost() const { return FApplyCost; }
    // The background thread's call: Buffer holds a TMouseParams.
    static void ApplySystemMouseParams(void* Buffer, quint32 Size);
    // At the first Apply of a run: a message naming the "Advanced" tab's settings that this
    // desktop does not take (they stay stored with the profile); later Applies say nothing
    // (MainConfig_advanced.cpp).
    void ShowUntakenPointerSettings();

    // ----- Device sequences --------------------------------------------------------------------
    // Runs Body as a device sequence (see config/DeviceSequence.h). True when it ran now.
    bool RunDeviceSequence(const std::function<void()>& Body);
    TDeviceSequenceGuard& SequenceGuard() { return FSequence; }
    // The session commands that open and close the mouse's write inside a sequence; the guard
    // knows the write is open in between (the monitor's quit waits for its close).
    std::uint32_t OpenDeviceWrite(TuiHIDData& HID);
    std::uint32_t CloseDeviceWrite(TuiHIDData& HID);
    // Lets the window handle pending events (input and paint) in the middle of a sequence.
    void PumpMessages();
    // Waits in a local event loop, so the window keeps painting.
    void PauseFor(int Ms);

    // ----- Seams of later work -----------------------------------------------------------------
    // The full refresh of every control from DM at start-up (uiCommandSetting1 with the
    // all-profile record; MainConfig_refresh.cpp).
    void RefreshAllControls();
    // The macro submenu and the function caption of every button (MainConfig_refresh.cpp).
    void ShowAllButtonFunctions();
    // The macro submenu of the function menus (MainConfig_assign.cpp).
    void RebuildMacroMenu();

    // ----- Tabs and the full refresh (MainConfig_general/_light/_advanced/_refresh.cpp) ---------
    // The named commands; SetData with a record of DM is the full refresh of the window.
    TuiCommandSetting* uiCommandSetting1 = nullptr;

    // Change handlers return at once while FInitlizing is set; X1Click and
    // DODPIStateValueChangedEvent do not look at it.
    void DOCpiValueChangeEvent(QObject* Sender);
    void X1Click(QObject* Sender);
    void DODPIStateValueChangedEvent(QObject* Sender);
    void DOCpiAdvanceItemChangeEvent(QObject* Sender);
    void DoReportRateAndLightChangeEvent(QObject* Sender);
    void DOLightColorSelectionEvent(QObject* Sender);
    void DOSpeedValueChangedEvent(QObject* Sender);
    void imageTestDblClick(QObject* Sender);
    // Shows the current profile's light on the mouse at once (one device sequence).
    void PreviewLed();

    void ShowCPISettings();
    void SetDPIButtonStyle(skin::BitmapStateButton* Button, bool Enabled);
    void HighlightCPILevel(int Level);
    void ShowMouseParams();
    void ShowReportRateAndLight();
    void uiCommandSetting1Commands0Execute(TuiGetSet AType, void* Buffer, quint32 BufferSize);
    void uiCommandSetting1Commands1Execute(TuiGetSet AType, void* Buffer, quint32 BufferSize);
    void uiCommandSetting1Commands2Execute(TuiGetSet AType, void* Buffer, quint32 BufferSize);
    void uiCommandSetting1Commands3Execute(TuiGetSet AType, void* Buffer, quint32 BufferSize);
    void uiCommandSetting1Commands4Execute(TuiGetSet AType, void* Buffer, quint32 BufferSize);

    // The menu code of a row of FunctionCodeTable; -1 for a row it lacks.
    static int FunctionIndexToCode(int FuncIndex);

    // Device time of the last light preview, in nanoseconds.
    qint64 LastPreviewDeviceNs() const { return FPreviewDeviceNs; }
    // The test picture's turn (running after a double click).
    QSequentialAnimationGroup* TestAnimation() const { return FTestAnimation; }

    // ----- Button and wheel functions (MainConfig_assign.cpp) ----------------------------------
    // The menus of the function boxes: left/right button, the other buttons, the wheel.
    TuiMenuEx* uiMenuExLRBUTTON = nullptr;
    TuiMenuEx* uiMenuEx1 = nullptr;
    TuiMenuEx* uiMenuEx2 = nullptr;
    int FPlaceButtonTag = 0;      // button record whose menu is open
    int FPlaceWheelButtonTag = 0; // wheel record whose menu is open

    void BtnSet1Click(QObject* Sender);
    void BtnSet3Click(QObject* Sender);
    void BtnSet8Click(QObject* Sender);
    void BtnSet1MouseEnter(QObject* Sender);
    void uiMenuEx1ItemsClick(TuiMenuItemEx* Sender, const QString& AMenuItemName, quint32 AMenuItemID,
                             const void* ABufferPointer, qint32 ASize);
    void uiMenuEx2ItemsClick(TuiMenuItemEx* Sender, const QString& AMenuItemName, quint32 AMenuItemID,
                             const void* ABufferPointer, qint32 ASize);

    // Gives button record FPlaceButtonTag the function of a menu code (a dialog first for some).
    void AssignButtonFunction(int Code);
    // Gives wheel record FPlaceWheelButtonTag the wheel action of a code of uiMenuEx2.
    void AssignWheelFunction(int Code);
    // The caption of box Index (0..6, or 0..1 for the wheel) for the function of menu code Code.
    void ShowButtonFunction(int Index, int Code);
    void ShowWheelFunction(int Index, int Code);
    void ShowButtonHint(int Index);
    QString GetSingleKeyText(int Index) const;
    QString GetComboKeyText(int Index) const;
    // The number of different macros on button records 0..9.
    int CountAssignedMacros() const;
    // The position of the current profile's macro of that name (exact), -1 for none.
    int FindMacroByName(const QString& Name) const;
    // The first row of FunctionCodeTable with that menu code, -1 for none.
    static int FunctionCodeToIndex(int Code);

    // ----- Profiles and modes (MainConfig_profiles.cpp) ---------------------------------------
    TuiMenuEx* uiMenuEx3 = nullptr; // "PRESET"

    void BSBTNMODE1Click(QObject* Sender);
    void BtnProfile1Click(QObject* Sender);
    void BtnLoadProfile1Click();
    void uiMenuEx3ItemsClick(TuiMenuItemEx* Sender, const QString& AMenuItemName, quint32 AMenuItemID,
                             const void* ABufferPointer, qint32 ASize);
    void BSBTNRESTOREDEFAULTSClick();
    void BSBTNSENSDEFAULTSClick();
    void BSBTNADVDEFAULTSClick();
    // Writes "ProfileID" into the suite's key when that key exists; true when it does.
    static bool SaveProfileIDToRegistry(int Value);
    // What the last mode switch or profile click spent: all of it, in pumps and pauses, and in
    // its own device calls and light preview (the refresh, with any previews it raises, counts
    // as the window's own work).
    struct TSequenceCost {
        qint64 TotalNs = 0;
        qint64 WaitedNs = 0;
        qint64 DeviceNs = 0;
    };
    TSequenceCost LastProfileSequenceCost() const { return FProfileCost; }

    // The custom cursors (none when their picture could not be loaded).
    std::optional<QCursor> HandCursor() const { return FHandCursor; }
    std::optional<QCursor> ArrowCursor() const { return FArrowCursor; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

signals:
    // After the window painted its first frame (start-up time).
    void firstFramePainted();

private:
    void CreateControls();
    void BuildControlTables();
    void ConnectHandlers();
    void CreateCommands();     // MainConfig_refresh.cpp
    void ConnectTabHandlers(); // MainConfig_refresh.cpp
    void CreateFunctionMenus();     // MainConfig_assign.cpp
    void ConnectFunctionBoxes();    // MainConfig_assign.cpp
    void CreateProfileControls();   // MainConfig_profiles.cpp
    // The refresh with the profile-group record, after the current profile changed.
    void RefreshFromProfileGroup(); // MainConfig_profiles.cpp
    // Take over and show a mode the mouse switched to by its own key; true when the window
    // changed mode (MainConfig_profiles.cpp). FollowMouseMode asks the mouse (the stored group
    // stands in when it cannot be read) and runs inside a device sequence; FollowStoredProfileGroup
    // asks the stored group only, for what is no device sequence (the preset menu).
    bool FollowMouseMode();
    bool FollowStoredProfileGroup();
    // DM takes Mode over when it differs from DM's own, and with Show the window shows it; true
    // when it did. Nothing is stored.
    bool TakeOverMode(int Mode, bool Show);
    // The macro of position Macro (1102 + Macro) on button record Tag, within the limit of five.
    bool PutMacroOnButton(int Tag, int Macro);
    // After the macro list changed: every macro button follows its macro by name.
    void RecheckMacroButtons();
    void OpenEndpoint();
    void ApplyCustomCursors();
    // The language component takes the language that CurrentLanguage names.
    void FollowCurrentLanguage();
    // Whether the mouse's vendor collection is present.
    // AInaccessibleNode as TuiHIDData::IsDeviceExist gives it.
    bool MouseIsConnected(QString* AInaccessibleNode = nullptr);
    // Ends the program: closes the window without any question.
    void Terminate();
    // The current profile's storage entry.
    const TProfileSettingInfo& CurrentStorageEntry() const;

    TDeviceSequenceGuard FSequence;
    TApplyCost FApplyCost;
    std::optional<QCursor> FHandCursor;
    std::optional<QCursor> FArrowCursor;
    bool FTerminated = false;
    bool FSaveAnywayFailed = false; // the last "save anyway" of Cancel could not store
    bool FFirstFrame = false;
    qint64 FPreviewDeviceNs = 0;
    QSequentialAnimationGroup* FTestAnimation = nullptr;
    TSequenceCost FProfileCost;
    bool FUntakenPointerSettingsShown = false;
};

// The program kxcfg: one copy per user; the data module, then the window, then the event loop.
// "--report-first-frame" prints the milliseconds from the entry to the first painted frame.
int ConfigProgramEntry(int argc, char** argv);
// What the program does without a private runtime folder (no copy to find, no window to reach):
// says so on standard error and in the message window, and gives the exit code (a failure).
int ReportNoPrivateFolder();
