// The monitor window: its components, start-up and shutdown, language, the About box, the tray
// menu and the messages from the configuration program. The device check and the links to the
// configuration program are in MouseMonitor_device.cpp.

#include "monitor/MouseMonitor.h"

#include "config/MainConfig_ids.h"
#include "config/uiLanguage.h"
#include "device/uiHIDData.h"
#include "device/uiHook.h"
#include "driver/uiStdCmd.h"
#include "monitor/TrayIcon.h"
#include "monitor/uiHIDEventEx.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/inifile.h"
#include "platform/ipc.h"
#include "platform/shell.h"
#include "profile/DMUnit.h"
#include "skin/SkinArt.h"
#include "skin/SkinButton.h"
#include "skin/SkinPicture.h"
#include "skin/SkinProbe.h"
#include "skin/SkinStyle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <utility>

namespace {

// The window's own translation table ("CH" and "US"), built into the program.
QByteArray MonitorLanguageTable() {
    QFile table(QStringLiteral(":/monitor/MouseMonitor.lang"));
    return table.open(QIODevice::ReadOnly) ? table.readAll() : QByteArray();
}

constexpr char kWebButtonStyle[] = "MyButtonWeb";
constexpr QRect kWebButtonBounds{227, 590, 120, 36};

template <class Fn> auto Guarded(const char* name, Fn fn) {
    return [name, fn] { platform::runGuarded(name, fn); };
}

} // namespace

TMonitorSeamCalls& MonitorSeamCalls() {
    static TMonitorSeamCalls calls;
    return calls;
}

TKorbanixMonMain::TKorbanixMonMain(QWidget* parent) : skin::FramelessMainWindow(FormWidth, FormHeight, parent) {
    setObjectName(QStringLiteral("KorbanixMonMain"));
    setWindowTitle(MonMainCaption);
    // A helper window: no taskbar entry of its own.
    setWindowFlag(Qt::Tool, true);
    setAttribute(Qt::WA_TranslucentBackground, true);
    CreateComponents();
    platform::runGuarded("FormCreate", [this] { InitMonitor(); });
}

TKorbanixMonMain::~TKorbanixMonMain() {
    DoneMonitor();
}

void TKorbanixMonMain::CreateComponents() {
    // The About picture fills the window; its drawings are loaded when it is first shown.
    ImageMain = new skin::Picture(this);
    ImageMain->setGeometry(0, 0, FormWidth, FormHeight);
    BitmapStateButton1 = new skin::BitmapStateButton(ImageMain);
    BitmapStateButton1->setGeometry(kWebButtonBounds);
    BitmapStateButton1->setCursor(Qt::PointingHandCursor);
    connect(ImageMain, &skin::Picture::clicked, this, Guarded("ImageMainClick", [this] { ImageMainClick(); }));
    connect(BitmapStateButton1, &skin::BitmapStateButton::clicked, this,
            Guarded("BitmapStateButton1Click", [this] { BitmapStateButton1Click(); }));

    uiHook1 = new TuiHook(this);
    uiLanguage1 = new TuiLanguage(this, MonitorLanguageTable());

    MyPopupMenu = new QMenu(this);
    Config1 = MyPopupMenu->addAction(QStringLiteral("Config"));
    About1 = MyPopupMenu->addAction(QStringLiteral("About"));
    Exit1 = MyPopupMenu->addAction(QStringLiteral("Exit"));
    for (auto [action, name] : {std::pair{Config1, "Config1"}, {About1, "About1"}, {Exit1, "Exit1"}})
        action->setObjectName(QLatin1String(name));
    connect(Config1, &QAction::triggered, this, Guarded("Config1Click", [this] { Config1Click(); }));
    connect(About1, &QAction::triggered, this, Guarded("About1Click", [this] { About1Click(); }));
    connect(Exit1, &QAction::triggered, this, Guarded("Exit1Click", [this] { Exit1Click(); }));

    TrayIcon1 = new TTrayIcon(QIcon(skin::art(QStringLiteral("tray_icon"), QSize(64, 64))), this);
    TrayIcon1->setPopupMenu(MyPopupMenu);
    connect(TrayIcon1, &TTrayIcon::clicked, this, Guarded("TrayIconDblClick", [this] { TrayIconDblClick(); }));

    uiHIDData1 = new TuiHIDData(this);
    uiHIDData1->FastOnData = false;
    uiHIDData1->OnData = [this](const QString& id, const QString& path, std::uint8_t report, const void* data,
                                std::uint16_t size) { uiHIDData1Data(id, path, report, data, size); };
    uiHIDData1->OnDeviceNotConnected = [this](const QString& id, const QString& path) {
        uiHIDData1DeviceNotConnected(id, path);
    };

    TimerDeviceArrial = new QTimer(this);
    TimerDeviceArrial->setSingleShot(false);
    // A coarse timer may fire 5 % early; the check is to come the whole delay after the last change.
    TimerDeviceArrial->setTimerType(Qt::PreciseTimer);
    TimerDeviceArrial->setInterval(DeviceArrivalDelay);
    connect(TimerDeviceArrial, &QTimer::timeout, this,
            Guarded("TimerDeviceArrialTimer", [this] { TimerDeviceArrialTimer(); }));

    uiSTDCommand1 = new TuiSTDCommand(this);

    TimerToSetCurrentCpi = new QTimer(this);
    TimerToSetCurrentCpi->setInterval(SetCurrentCpiInterval);
    connect(TimerToSetCurrentCpi, &QTimer::timeout, this,
            Guarded("TimerToSetCurrentCpiTimer", [this] { TimerToSetCurrentCpiTimer(); }));
    TimerStoreMode = new QTimer(this);
    TimerStoreMode->setInterval(StoreModeRetryInterval);
    connect(TimerStoreMode, &QTimer::timeout, this,
            Guarded("TimerStoreModeTimer", [this] { TimerStoreModeTimer(); }));
    uiHook1->OnHookMouseButton = [this](TMouseButtons button, int state, bool& blocked) {
        uiHook1HookMouseButton(button, state, blocked);
    };
    CreateWheelActionQueue();

    // The watch starts here, before the start-up's device check (InitMonitor): whatever comes or
    // goes from now on brings a notice, so no change between the two is lost.
    uiHIDEventEx1 = new TuiHIDEventEx(this);
    uiHIDEventEx1->OnNewDeviceArrival = [this](const QStringList& ids) { uiHIDEventEx1NewDeviceArrival(ids); };
    uiHIDEventEx1->OnPresentDeviceRemoval = [this](const QStringList& ids) {
        uiHIDEventEx1PresentDeviceRemoval(ids);
    };

    // Other programs reach the window by its class name. A send waits for the handler's answer
    // (the configuration program's Apply relies on the reload being done when it returns).
    FEndpoint = new platform::Endpoint(MonMainClassName, this);
    FEndpoint->setHandler(WM_RELOADPROFILE, [this](std::int64_t w, std::int64_t l) -> std::int64_t {
        return SendMessageToSelf(WM_RELOADPROFILE, w, l).value_or(0);
    });
    FEndpoint->setHandler(WM_LANGUAGECHANGED, [this](std::int64_t w, std::int64_t l) -> std::int64_t {
        return SendMessageToSelf(WM_LANGUAGECHANGED, w, l).value_or(0);
    });
    // A hidden window has nothing to bring forward; the About box does.
    connect(FEndpoint, &platform::Endpoint::raiseRequested, this, [this] {
        if (isVisible()) bringToFront();
    });
    skin::attachTestProbe(*FEndpoint); // only with KX_TEST_PROBE=1
}

// ----- Start-up and shutdown -------------------------------------------------------------------

void TKorbanixMonMain::InitMonitor() {
    FStartingUp = true;
    LoadIncludeHidDeviceList();
    ApplyLanguage();
    FollowMouseModeAtStart();
    InitCpiUnit();
    SetupWheelHook();
    CheckDevice();
    FStartingUp = false;
}

void TKorbanixMonMain::LoadIncludeHidDeviceList() {
    const platform::IniFile ini(platform::joinPath(platform::programFolder(), QStringLiteral("config.ini")));
    FIncludeHidDeviceList = ini.readSeries(QStringLiteral("IncludeHIDDeviceList"), QStringLiteral("id"), 101);
}

void TKorbanixMonMain::DoneMonitor() {
    if (FDone) return;
    FDone = true;
    TimerDeviceArrial->stop();
    StopCpiUnit();
    uiHIDData1->HidStopRead();
    FIncludeHidDeviceList.clear();
}

// ----- Language --------------------------------------------------------------------------------

// The language that a stored language index (0 English, 1 Simplified, 2 Traditional Chinese)
// names. With ui.local the suite's three languages come first, at those positions. Without it
// only the window's own "CH" and "US" are there: English must not fall on "CH".
QString TKorbanixMonMain::LanguageNameForIndex(int Index) const {
    if (uiLanguage1->GetLanguageIndexByShortID(QStringLiteral("0409")) >= 0)
        return uiLanguage1->GetLanguageShortIDByIndex(Index);
    if (Index == 0) return QStringLiteral("US");
    if (Index == 1 || Index == 2) return QStringLiteral("CH");
    return {};
}

void TKorbanixMonMain::ApplyLanguage() {
    const QString wanted = LanguageNameForIndex(DM->FAllProfileSettingInfo.CurrentLanguage);
    if (!wanted.isEmpty() && uiLanguage1->Lang().compare(wanted, Qt::CaseInsensitive) != 0)
        uiLanguage1->SetLang(wanted);
    TrayIcon1->setHint(Translate(DriverTitle));
    QGuiApplication::setApplicationDisplayName(Translate(MonAppTitle));
    Config1->setText(Translate(QStringLiteral("Config")));
    About1->setText(Translate(QStringLiteral("About")));
    Exit1->setText(Translate(QStringLiteral("Exit")));
}

// ----- Tray icon, menu and the About box -------------------------------------------------------

void TKorbanixMonMain::TrayIconDblClick() {
    ShowConfigProgram();
}

void TKorbanixMonMain::Config1Click() {
    ShowConfigProgram();
}

void TKorbanixMonMain::LoadAboutPicture() {
    if (FAboutLoaded) return;
    FAboutLoaded = true;
    if (!skin::hasStyle(QLatin1String(kWebButtonStyle))) {
        skin::Style web;
        web.name = QLatin1String(kWebButtonStyle);
        web.normalArt = QStringLiteral("button_web_normal");
        web.hotArt = QStringLiteral("button_web_hot");
        web.pressedArt = QStringLiteral("button_web_pressed");
        web.cursor = Qt::PointingHandCursor;
        skin::registerStyle(web);
    }
    ImageMain->setArt(QStringLiteral("monitor_about"));
    BitmapStateButton1->setStyleLookup(QLatin1String(kWebButtonStyle));
}

void TKorbanixMonMain::About1Click() {
    LoadAboutPicture();
    show();
    ProcessMessageAndSleep50ms();
    bringToFront();
}

void TKorbanixMonMain::Exit1Click() {
    CloseConfigProgram();
    QCoreApplication::quit();
}

void TKorbanixMonMain::ImageMainClick() {
    hide();
}

void TKorbanixMonMain::BitmapStateButton1Click() {
    platform::shellOpen(ProductWebAddress);
}

// Closing the About box only hides it: the monitor ends by "Exit" or a termination signal.
void TKorbanixMonMain::closeEvent(QCloseEvent* event) {
    event->ignore();
    hide();
}

void TKorbanixMonMain::ProcessMessageAndSleep10ms() {
    QCoreApplication::processEvents();
    QThread::msleep(10);
}

void TKorbanixMonMain::ProcessMessageAndSleep50ms() {
    QCoreApplication::processEvents();
    QThread::msleep(50);
}

// ----- Messages --------------------------------------------------------------------------------

void TKorbanixMonMain::WMReloadProfile() {
    ReloadProfile(true);
}

void TKorbanixMonMain::ReloadProfile(bool AskTheMouse) {
    DM->LoadAllProfileInfoFromRegistry();
    DM->LoadProfileGroupSettingInfoFromRegistry();
    if (FKeyMode) KeepKeyMode(AskTheMouse);
    DM->LoadCurrentProfileInfoFromRegistry();
    InitCpiUnit();
    SetupWheelHook();
}

void TKorbanixMonMain::WMLanguageChanged() {
    DM->LoadAllProfileInfoFromRegistry();
    ApplyLanguage();
}

std::optional<std::int64_t> TKorbanixMonMain::SendMessageToSelf(std::uint32_t Msg, std::int64_t WParam,
                                                                 std::int64_t LParam) {
    std::optional<std::int64_t> result;
    platform::runGuarded("TKorbanixMonMain message", [&] {
        switch (Msg) {
        case WM_RELOADPROFILE:
            WMReloadProfile();
            break;
        case WM_LANGUAGECHANGED:
            WMLanguageChanged();
            break;
        case WM_DEVICEKEY:
            WMDeviceKey(WParam, LParam);
            break;
        case WM_WHEELACTION:
            WMWheelAction(WParam, LParam);
            break;
        default:
            return;
        }
        result = 0;
    });
    return result;
}

void TKorbanixMonMain::PostMessageToSelf(std::uint32_t Msg, std::int64_t WParam, std::int64_t LParam) {
    QMetaObject::invokeMethod(
        this, [this, Msg, WParam, LParam] { SendMessageToSelf(Msg, WParam, LParam); }, Qt::QueuedConnection);
}
