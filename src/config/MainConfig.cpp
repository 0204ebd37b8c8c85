// The main window's frame: construction, start-up, the language combo, the custom cursors, the
// link to the monitor and the window's life cycle (OK, Cancel, close, minimise, help).

#include "config/MainConfig.h"

#include "config/HelpUnit.h"
#include "config/dialogmessage.h"
#include "config/uiLanguage.h"
#include "device/pubunit_tellmark_commands.h"
#include "device/pubunit_tellmark_text.h"
#include "device/uiHIDData.h"
#include "device/uiHIDEvent.h"
#include "platform/fs.h"
#include "platform/guard.h"
#include "platform/ipc.h"
#include "platform/shell.h"
#include "platform/udevrule.h"
#include "profile/DMUnit.h"
#include "skin/SkinButton.h"
#include "skin/SkinComboBox.h"
#include "skin/SkinProbe.h"
#include "skin/SkinTabControl.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QImageReader>
#include <QPixmap>
#include <QTimer>

#include <memory>

namespace {

// The language of each item of the language combo, by position: what a stored
// CurrentLanguage means.
const char* const kLanguageOfItem[] = {"0409", "0804", "0404"};

// Where the pointing parts of the cursor pictures are.
constexpr QPoint kHandHotSpot{10, 2};
constexpr QPoint kAttackHotSpot{2, 2};

// A property that marks a control whose cursor is the hand (its style asks for it).
constexpr char kHandCursorProperty[] = "kxHandCursor";

std::optional<QCursor> LoadCursorFromFile(const QString& relative, QPoint hotSpot) {
    // Read as the PNG it is: left to guess, the reader loads and asks every image plug-in.
    QImageReader reader(platform::joinPath(platform::programFolder(), relative), "png");
    reader.setAutoDetectImageFormat(false);
    const QImage picture = reader.read();
    if (picture.isNull()) return std::nullopt;
    return QCursor(QPixmap::fromImage(picture), hotSpot.x(), hotSpot.y());
}

} // namespace

bool TKorbanixCfgMain::MouseIsConnected(QString* AInaccessibleNode) {
    // The request carries a whole report buffer; it is far too large for the stack.
    auto param = std::make_unique<THIDDataParam>();
    param->UsageAndPage = HidUsageAndPage;
    return uiHIDData1->IsDeviceExist(*param, AInaccessibleNode);
}

TKorbanixCfgMain::TKorbanixCfgMain(QWidget* parent) : skin::FramelessMainWindow(FormWidth, FormHeight, parent) {
    setObjectName(QStringLiteral("KorbanixCfgMain"));
    setWindowTitle(CfgMainCaption);

    uiHIDData1 = new TuiHIDData(this);
    uiHIDEvent1 = new TuiHIDEvent(this);
    uiHIDEvent1->OnDeviceArrival = [this](QObject*) { uiHIDEvent1DeviceArrival(); };
    Timer2 = new QTimer(this);
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, [this] { platform::runGuarded("Timer2Timer", [this] { Timer2Timer(); }); });

    CreateControls();
    uiLanguage1 = new TuiLanguage(this);
    ConnectHandlers();
    OpenEndpoint();
    FormCreate();
}

TKorbanixCfgMain::~TKorbanixCfgMain() {
    // Nothing deferred may run on a window that is going away.
    FSequence.DropDeferred();
}

void TKorbanixCfgMain::ConnectHandlers() {
    auto on = [this](auto* sender, auto signal, const char* name, void (TKorbanixCfgMain::*handler)()) {
        connect(sender, signal, this, [this, name, handler] { platform::runGuarded(name, [&] { (this->*handler)(); }); });
    };
    on(BSBTNAPPLY, &skin::BitmapStateButton::clicked, "BSBTNAPPLYClick", &TKorbanixCfgMain::BSBTNAPPLYClick);
    on(BSBTNOK, &skin::BitmapStateButton::clicked, "BSBTNOKClick", &TKorbanixCfgMain::BSBTNOKClick);
    on(BSBTNCANCEL, &skin::BitmapStateButton::clicked, "BSBTNCANCELClick", &TKorbanixCfgMain::BSBTNCANCELClick);
    on(BtnClose, &skin::BitmapStateButton::clicked, "BtnCloseClick", &TKorbanixCfgMain::BtnCloseClick);
    on(BSBTNMIN, &skin::BitmapStateButton::clicked, "BSBTNMINClick", &TKorbanixCfgMain::BSBTNMINClick);
    on(BSBTNHELP, &skin::BitmapStateButton::clicked, "BSBTNHELPClick", &TKorbanixCfgMain::BSBTNHELPClick);
    on(PopBoxLanguage, &skin::ComboBox::changed, "PopBoxLanguageChange", &TKorbanixCfgMain::PopBoxLanguageChange);
    // The key handler must run before the combo acts on the key: a direct connection.
    connect(PopBoxLanguage, &skin::ComboBox::keyDown, this,
            [this](skin::KeyPress* press) { PopBoxLanguageKeyDown(press); }, Qt::DirectConnection);
    // The title bar's buttons are the window's, not its content's: Tab passes them by, so that a
    // keyboard user never minimises or closes the window by surprise. The language list is a
    // stop: the keys open it and choose in it.
    for (QWidget* w : std::initializer_list<QWidget*>{BSBTNMIN, BtnClose})
        w->setFocusPolicy(Qt::NoFocus);
    CreateCommands();
    ConnectTabHandlers();
    CreateFunctionMenus();
    ConnectFunctionBoxes();
    CreateProfileControls();
}

void TKorbanixCfgMain::OpenEndpoint() {
    FEndpoint = new platform::Endpoint(CfgMainClassName, this);
    auto handle = [this](std::uint32_t message, const char* name, std::function<void(std::int64_t)> act) {
        FEndpoint->setHandler(message, [name, act](std::int64_t wParam, std::int64_t) -> std::int64_t {
            platform::runGuarded(name, [&] { act(wParam); });
            return 0;
        });
    };
    handle(WM_QUITCONFIG, "WMQuitConfig", [this](std::int64_t) { WMQuitConfig(); });
    handle(WM_LANGUAGECHANGED, "WMLanguageChanged", [this](std::int64_t w) { WMLanguageChanged(int(w)); });
    skin::attachTestProbe(*FEndpoint); // only with KX_TEST_PROBE=1
    handle(WM_RELOADCURRENTPROFILE, "WMReloadCurrentProfile", [this](std::int64_t) { WMReloadCurrentProfile(); });
    connect(FEndpoint, &platform::Endpoint::raiseRequested, this, &TKorbanixCfgMain::RaiseRequest);
}

// ----- Start-up --------------------------------------------------------------------------------

void TKorbanixCfgMain::FormCreate() {
    InitializeForm();
}

void TKorbanixCfgMain::InitializeForm() {
    FInitlizing = true;
    BuildControlTables();
    FillLanguageList();
    ApplyLanguage();
    QString inaccessible;
    if (!MouseIsConnected(&inaccessible)) {
        // A mouse whose node this user may not open is there all the same: say what is missing
        // (the package's udev rule) rather than asking to connect it.
        const QString text =
            inaccessible.isEmpty()
                ? Translate(QStringLiteral("Please connect your mouse device!"))
                : Translate(QStringLiteral("No access to %1: install the udev rule %2."))
                      .arg(inaccessible, QLatin1String(platform::udev::RuleFileName));
        const QString hint =
            inaccessible.isEmpty() ? QString() : Translate(QStringLiteral("Then plug the mouse in again."));
        // Whatever the answer, the program ends; FInitlizing stays set until it does.
        ShowMessageDialog(Translate(QStringLiteral("No Device Found!")), text, hint);
        Terminate();
        return;
    }
    FCurrentMacro = 0;
    TabControlMain->setCurrentIndex(0);
    const TMOUSECONFIGINFO& config = DM->FCurrentProfileInfo.ConfigInfo;
    MouseParams = {config.PointerSpeed, config.VWheelSpeed, config.PointerAcceleration};
    // FProfilePath and FMacroPath are read from the current profile's entry whenever used.
    RebuildMacroMenu();
    RefreshAllControls();
    LoadCustomCursors();
    // An Apply cut short left the mouse half written: OK and Apply must write it whole again.
    SettingsChanged = TDM::ApplyWasCutShort();
    FInitlizing = false;
    StartMonitorProgram();
}

const TProfileSettingInfo& TKorbanixCfgMain::CurrentStorageEntry() const {
    // The data module keeps FProfileIndex within the five profiles.
    return DM->FProfileSettingGroup.ProfileSettingList[DM->FProfileIndex];
}

QString TKorbanixCfgMain::FProfilePath() const {
    return ReadFixedText(CurrentStorageEntry().FilePath);
}

QString TKorbanixCfgMain::FMacroPath() const {
    return ReadFixedText(CurrentStorageEntry().MacroPath);
}

// ----- Language --------------------------------------------------------------------------------

void TKorbanixCfgMain::FillLanguageList() {
    PopBoxLanguage->clear();
    for (const QString& id : uiLanguage1->LanguageNames()) {
        const QString name = TuiLanguage::GetLanguageLongNameByShortID(id);
        if (!name.isEmpty()) PopBoxLanguage->addItem(name);
    }
    FollowCurrentLanguage();
    const int current = DM->FAllProfileSettingInfo.CurrentLanguage;
    // The combo holds no selection yet, so selecting runs PopBoxLanguageChange on every start.
    if (PopBoxLanguage->count() > 0)
        PopBoxLanguage->setItemIndex(current >= 0 && current < PopBoxLanguage->count() ? current : 0);
}

void TKorbanixCfgMain::FollowCurrentLanguage() {
    const int current = DM->FAllProfileSettingInfo.CurrentLanguage;
    if (uiLanguage1->GetLanguageIndexByShortID(uiLanguage1->Lang()) != current)
        uiLanguage1->SetLang(uiLanguage1->GetLanguageShortIDByIndex(current));
}

void TKorbanixCfgMain::ApplyLanguage() {
    FollowCurrentLanguage();
    const bool english = uiLanguage1->Lang().compare(QLatin1String("0409"), Qt::CaseInsensitive) == 0;
    for (skin::BitmapStateButton* b : {BtnProfile1, BtnProfile2, BtnProfile3, BtnProfile4, BtnProfile5})
        b->setFontSize(english ? 10 : 11);
    QGuiApplication::setApplicationDisplayName(Translate(CfgAppTitle));
    ShowAllButtonFunctions();
    // Re-labelling applied the controls' looks again, and with them their styles' cursors.
    ApplyCustomCursors();
}

void TKorbanixCfgMain::PopBoxLanguageChange() {
    const int item = PopBoxLanguage->itemIndex();
    // Only the three items of the suite's languages mean a language.
    if (item < 0 || item >= int(std::size(kLanguageOfItem))) return;
    uiLanguage1->SetLang(QLatin1String(kLanguageOfItem[item]));
    DM->FAllProfileSettingInfo.CurrentLanguage = item;
    DM->SaveBackAllProfileSettingInfo();
    ApplyLanguage();
    platform::sendMessage(MonMainClassName, WM_LANGUAGECHANGED, item, 0);
    SettingsChanged = true;
}

void TKorbanixCfgMain::PopBoxLanguageKeyDown(skin::KeyPress* Press) {
    // A language is chosen in the open list only, by the keys as by a click; no key steps the
    // closed box from one language to the next.
    switch (Press->key) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
        PopBoxLanguage->showPopup();
        break;
    default:
        break;
    }
    Press->key = 0;
    Press->text.clear();
}

void TKorbanixCfgMain::WMLanguageChanged(int) {
    ApplyLanguage();
}

// ----- Cursors ---------------------------------------------------------------------------------

void TKorbanixCfgMain::LoadCustomCursors() {
    FHandCursor = LoadCursorFromFile(QStringLiteral("images/hand.png"), kHandHotSpot);
    FArrowCursor = LoadCursorFromFile(QStringLiteral("images/attack.png"), kAttackHotSpot);
    ApplyCustomCursors();
}

void TKorbanixCfgMain::ApplyCustomCursors() {
    // A cursor whose picture could not be loaded is the system's arrow wherever it is asked for.
    setCursor(FArrowCursor ? *FArrowCursor : QCursor(Qt::ArrowCursor));
    if (!FHandCursor && !FArrowCursor) return;
    for (QWidget* w : findChildren<QWidget*>()) {
        if (w->property(kHandCursorProperty).toBool() || (w->testAttribute(Qt::WA_SetCursor) &&
                                                          w->cursor().shape() == Qt::PointingHandCursor)) {
            w->setProperty(kHandCursorProperty, true);
            w->setCursor(FHandCursor ? *FHandCursor : QCursor(Qt::ArrowCursor));
        } else if (w->testAttribute(Qt::WA_SetCursor) && w->cursor().shape() == Qt::ArrowCursor) {
            // Controls that set the plain arrow themselves show the window's arrow too.
            w->unsetCursor();
        }
    }
}

// ----- The monitor -----------------------------------------------------------------------------

void TKorbanixCfgMain::StartMonitorProgram() {
    if (platform::findWindow(MonMainClassName)) {
        platform::raiseWindow(MonMainClassName);
        return;
    }
    const QString folder = platform::programFolder();
    platform::startProgram(platform::joinPath(folder, MonExeName), {}, folder);
}

// ----- Buttons ---------------------------------------------------------------------------------

void TKorbanixCfgMain::BSBTNAPPLYClick() {
    RunDeviceSequence([this] {
        BSBTNAPPLY->setEnabled(false);
        ApplySettings();
        BSBTNAPPLY->setEnabled(true);
    });
}

void TKorbanixCfgMain::BSBTNOKClick() {
    if (FSequence.DeferIfRunning([this] { BSBTNOKClick(); })) return;
    BSBTNOK->setEnabled(false);
    if (!SettingsChanged)
        close();
    else if (ApplySettings())
        Timer2->start();
    else if (!SettingsChanged)
        close(); // stored, but the write into the mouse failed: the user was told, the mark stays
    // Still changed: the settings could not be stored, or there is no mouse to take them; the
    // window stays so that OK can write them.
    BSBTNOK->setEnabled(true);
}

void TKorbanixCfgMain::Timer2Timer() {
    if (FSequence.DeferIfRunning([this] { Timer2Timer(); })) return;
    Timer2->stop();
    close();
}

void TKorbanixCfgMain::BSBTNCANCELClick() {
    if (FSequence.DeferIfRunning([this] { BSBTNCANCELClick(); })) return;
    AskSaveChangedSettings();
    // Asked to save and the save failed: the window stays, so the edits are not lost.
    if (FSaveAnywayFailed) return;
    close();
}

bool TKorbanixCfgMain::AskSaveChangedSettings() {
    FSaveAnywayFailed = false;
    if (!SettingsChanged) return false;
    // The message window translates its texts itself.
    if (ShowMessageDialog(QStringLiteral("Warning"),
                          QStringLiteral("The settings was changed, save the current setting anyway?"),
                          QString()) != skin::mrOk)
        return false;
    // The mouse does not get these settings now: the mark makes the next start show them as not
    // yet applied. Every save is tried, so that as much as can be stored is.
    DM->ForgetStoreFailure();
    bool all = DM->MarkApplyUnfinished(true);
    if (all) {
        all = DM->SaveBackAllProfileSettingInfo();
        all = DM->SaveCurrentProfileInfoToRegistry() && all;
        all = DM->SaveBackAllProfileInfo() && all;
        all = DM->SaveBackAllProfileInfoToFile() && all;
    }
    if (!all) {
        FSaveAnywayFailed = true;
        ShowSettingsNotStored();
        return false;
    }
    return true;
}

void TKorbanixCfgMain::BtnCloseClick() {
    if (FSequence.DeferIfRunning([this] { BtnCloseClick(); })) return;
    close();
}

void TKorbanixCfgMain::BSBTNMINClick() {
    // Posted, as a system command to the window itself.
    QMetaObject::invokeMethod(this, [this] { minimize(); }, Qt::QueuedConnection);
}

void TKorbanixCfgMain::BSBTNHELPClick() {
    ShowHelpDialog(uiLanguage1, DM->FHelpFiles);
}

void TKorbanixCfgMain::uiHIDEvent1DeviceArrival() {
    // The button that started a sequence stays disabled for the whole sequence.
    if (FSequence.DeferIfRunning([this] { uiHIDEvent1DeviceArrival(); })) return;
    BSBTNAPPLY->setEnabled(true);
}

// ----- Messages and the window's end -----------------------------------------------------------

void TKorbanixCfgMain::WMQuitConfig() {
    // The quit ends the program at once, also in the middle of a sequence (a message window of it
    // waiting for an answer is closed unanswered), but never inside the mouse's open write: cut
    // there, the mouse would keep half of what was written. It then acts as the write closes.
    if (FSequence.DeferIfWriting([this] { WMQuitConfig(); })) return;
    Terminate();
}

void TKorbanixCfgMain::WMReloadCurrentProfile() {
    DM->LoadCurrentProfileInfoFromRegistry();
}

void TKorbanixCfgMain::RaiseRequest() {
    bringToFront();
}

void TKorbanixCfgMain::Terminate() {
    FTerminated = true;
    // A question still open (the Cancel question) is answered "no": nothing is saved.
    for (int open = 0; open < 8; ++open) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->close()) break;
    }
    close();
}

void TKorbanixCfgMain::closeEvent(QCloseEvent* event) {
    // A close from outside (the window manager) waits for a running sequence too; the quit
    // (Terminate) has waited for what it must already.
    if (!FTerminated && FSequence.DeferIfRunning([this] { close(); })) {
        event->ignore();
        return;
    }
    FTerminated = true;
    Timer2->stop();
    FSequence.DropDeferred();
    event->accept();
}

void TKorbanixCfgMain::paintEvent(QPaintEvent* event) {
    skin::FramelessMainWindow::paintEvent(event);
    if (!FFirstFrame) {
        FFirstFrame = true;
        emit firstFramePainted();
    }
}

// ----- Device sequences ------------------------------------------------------------------------

bool TKorbanixCfgMain::RunDeviceSequence(const std::function<void()>& Body) {
    return FSequence.Run(Body);
}

std::uint32_t TKorbanixCfgMain::OpenDeviceWrite(TuiHIDData& HID) {
    FSequence.WriteOpened();
    return SendSessionCommand(HID, 0, 0);
}

std::uint32_t TKorbanixCfgMain::CloseDeviceWrite(TuiHIDData& HID) {
    const std::uint32_t result = SendSessionCommand(HID, 1, 0);
    FSequence.WriteClosed();
    return result;
}

void TKorbanixCfgMain::PumpMessages() {
    FSequence.Pump();
}

void TKorbanixCfgMain::PauseFor(int Ms) {
    FSequence.Pause(Ms);
}
