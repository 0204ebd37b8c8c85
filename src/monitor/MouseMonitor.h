#pragma once
// The monitor's main window TKorbanixMonMain. It stays hidden except as the About box, shows a
// tray icon while the mouse is present, watches the mouse come and go, reloads the stored
// profiles when the configuration program says so, and starts, raises or closes the
// configuration program as the mouse comes and goes. The data module DM must exist before the
// window is made. All of its work runs on the main thread; the one event of a reader thread it
// handles (a lost device) is handed over to the main thread and never waited for.
//
// The filter driver's DPI table (MouseMonitor_dpi.cpp), the wheel remapping
// (MouseMonitor_wheel.cpp) and the mouse's own reports (MouseMonitor_reports.cpp) have files of
// their own; their steps count their calls in MonitorSeamCalls(), which tests read.
//
// MonitorProgramEntry (KXMon.cpp) runs the program: one per user, hidden, ended by "Exit",
// SIGTERM or SIGINT.

#include "device/pubunit_tellmark_cpiunit.h"
#include "skin/SkinMainWindow.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QTimer;
class TTrayIcon;
class TuiHIDData;
class TuiHIDEventEx;
class TuiHook;
class TuiLanguage;
class TuiSTDCommand;
class TWheelActionQueue;
enum TMouseButtons : std::uint8_t;
namespace platform {
class Endpoint;
}
namespace skin {
class BitmapStateButton;
class Picture;
} // namespace skin

// Messages the monitor's window sends itself.
inline constexpr std::uint32_t WM_DEVICEKEY = 7524;   // a key of the mouse was reported
inline constexpr std::uint32_t WM_WHEELACTION = 7624; // a remapped wheel turn is to be carried out

// The product web page that the About box's web button opens.
inline const QString ProductWebAddress = QStringLiteral("https://korbanix.example/gaming-mouse");

// Calls of the DPI-table, wheel and report steps (see above), and the device check's test hook.
struct TMonitorSeamCalls {
    int InitCpiUnit = 0;
    int SendCpiUnit = 0;
    int StopCpiUnit = 0;
    int SetupWheelHook = 0;
    int uiHIDData1Data = 0;
    int WMDeviceKey = 0;
    int WMWheelAction = 0;
    // Called by each device check right after it has read whether the mouse is there: a test
    // plugs or unplugs the mouse in that moment.
    std::function<void()> MousePresenceRead;
};
TMonitorSeamCalls& MonitorSeamCalls();

class TKorbanixMonMain : public skin::FramelessMainWindow {
    Q_OBJECT
public:
    static constexpr int FormWidth = 574;
    static constexpr int FormHeight = 638;
    static constexpr int DeviceArrivalDelay = 1500; // ms
    static constexpr int SetCurrentCpiInterval = 100; // ms
    static constexpr int StoreModeRetryInterval = 2000; // ms

    // Builds the window hidden and runs the start-up (InitMonitor).
    explicit TKorbanixMonMain(QWidget* parent = nullptr);
    // Runs the shutdown (DoneMonitor).
    ~TKorbanixMonMain() override;

    // Components.
    TuiHook* uiHook1;
    TuiLanguage* uiLanguage1;
    TTrayIcon* TrayIcon1;
    QMenu* MyPopupMenu;
    QAction* Config1;
    QAction* About1;
    QAction* Exit1;
    TuiHIDData* uiHIDData1;
    QTimer* TimerDeviceArrial;
    TuiSTDCommand* uiSTDCommand1;
    QTimer* TimerToSetCurrentCpi;
    // Runs while a mode the mouse's key chose could not be stored, and stores it again.
    QTimer* TimerStoreMode;
    TuiHIDEventEx* uiHIDEventEx1;
    skin::Picture* ImageMain;
    skin::BitmapStateButton* BitmapStateButton1;

    CPI_UNIT FCPIUNIT{};
    QStringList FIncludeHidDeviceList;

    void CheckDevice();
    void ShowConfigProgram();
    void CloseConfigProgram();
    void ApplyLanguage();

    // Process the application's pending messages, then sleep.
    void ProcessMessageAndSleep10ms();
    void ProcessMessageAndSleep50ms();

    // Handlers (public so that the menu, the tray and tests reach them by their names).
    void uiHIDEventEx1NewDeviceArrival(const QStringList& ANewDevicesList);
    void uiHIDEventEx1PresentDeviceRemoval(const QStringList& ARemovalDevicesList);
    void TimerDeviceArrialTimer();
    void uiHIDData1DeviceNotConnected(const QString& ADeviceID, const QString& ADevicePath);
    void TrayIconDblClick();
    void Config1Click();
    void About1Click();
    void Exit1Click();
    void ImageMainClick();
    void BitmapStateButton1Click();
    void WMReloadProfile();
    void WMLanguageChanged();

    // The DPI table (MouseMonitor_dpi.cpp). InitCpiUnit fills FCPIUNIT from the mouse and the
    // current profile and sends it; SendCpiUnit (the device check's) sends it with the level read
    // afresh; StopCpiUnit sends it with NeedApplyNewCPI 0.
    void InitCpiUnit();
    void SendCpiUnit();
    void StopCpiUnit();
    void TimerToSetCurrentCpiTimer();
    // The wheel (MouseMonitor_wheel.cpp).
    void SetupWheelHook();
    void uiHook1HookMouseButton(TMouseButtons AuiButton, int AState, bool& ABlocked);
    void WMWheelAction(std::int64_t WParam, std::int64_t LParam);
    TWheelActionQueue* WheelActions() const { return FWheelActions; }
    // The mouse's reports (MouseMonitor_reports.cpp).
    void uiHIDData1Data(const QString& ADeviceID, const QString& ADevicePath, std::uint8_t ReportID,
                        const void* Data, std::uint16_t Size);
    void WMDeviceKey(std::int64_t WParam, std::int64_t LParam);
    void TimerStoreModeTimer();
    // The mode the mouse's key chose while the stores may not hold it (see FKeyMode); none when
    // they do.
    std::optional<int> UnsettledKeyMode() const { return FKeyMode; }

    // A message to this window: a send is handled here and now, a post when the event loop
    // next runs. No value for a number the window does not handle.
    std::optional<std::int64_t> SendMessageToSelf(std::uint32_t Msg, std::int64_t WParam, std::int64_t LParam);
    void PostMessageToSelf(std::uint32_t Msg, std::int64_t WParam, std::int64_t LParam);

    // True from the start of the window's creation to the end of its start-up.
    bool StartingUp() const { return FStartingUp; }
    // The endpoint other programs reach this window by (TKorbanixMonMain).
    platform::Endpoint* Endpoint() const { return FEndpoint; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateComponents();
    void InitMonitor();
    void DoneMonitor();
    void LoadIncludeHidDeviceList();
    QString LanguageNameForIndex(int Index) const;
    void DeviceGoneOnMainThread();
    void LoseTheMouse();
    bool ConcernsTheMouse(const QStringList& AReportedIds, bool AArrival) const;
    void RestartDeviceArrivalTimer();
    void LoadAboutPicture();

    // The wheel actions, carried out one after another (MouseMonitor_wheel.cpp).
    void CreateWheelActionQueue();
    // The three records from the stores and everything built from the current profile; the
    // mode the mouse's key chose is kept over the stored one (MouseMonitor_reports.cpp: the mouse
    // is asked which mode it runs only with AskTheMouse).
    void ReloadProfile(bool AskTheMouse);
    // The mouse's mode (its key's, or the mouse's own answer when asked) over the stored group
    // DM has just loaded, and stored (MouseMonitor_reports.cpp).
    void KeepKeyMode(bool AskTheMouse);
    // At start-up: a mode the mouse runs other than the stored one, taken over and stored.
    void FollowMouseModeAtStart();

    platform::Endpoint* FEndpoint;
    TWheelActionQueue* FWheelActions = nullptr;
    bool FStartingUp = true;
    bool FAboutLoaded = false;
    bool FDone = false;
    // The hardware ids of the interfaces that carried the mouse's vendor collection at the last
    // device check (how an empty include list tells the mouse's removals).
    QStringList FMouseIdsAtLastCheck;
    // A mode the mouse's key chose (the mouse runs it) that the stores may not hold: its store
    // failed (TimerStoreMode retries it), or only a retry stored it, after which the configuration
    // program may have stored and written another mode; the next reload asks the mouse.
    std::optional<int> FKeyMode;
};
