#include "monitor/MouseMonitor_wheel.h"

#include "device/uiHook.h"
#include "monitor/MouseMonitor.h"
#include "platform/guard.h"
#include "profile/DMUnit.h"

#include <QTimer>

#include <array>
#include <memory>

namespace {

constexpr std::uint8_t FuncKindMouseAction = 1;

// By FuncIndex: what the monitor injects for each function.
constexpr std::array<TWheelActionInput, 6> WheelActionInputs{{
    {+120, 0}, // "Wheel Up"
    {-120, 0}, // "Wheel Down"
    {0, 0xAF}, // "Volume +": VK_VOLUME_UP
    {0, 0xAE}, // "Volume -": VK_VOLUME_DOWN
    {0, 0xA6}, // "Backward": VK_BROWSER_BACK
    {0, 0xA7}, // "Forward": VK_BROWSER_FORWARD
}};

// The default of each direction: its own turn.
constexpr std::array<TWheelAction, 2> DefaultWheelActions{TWheelAction::WheelUp, TWheelAction::WheelDown};

} // namespace

std::optional<TWheelAction> WheelActionOf(const TBUTTONFUNCINFO& AFuncInfo) {
    if (AFuncInfo.FuncKind != FuncKindMouseAction || AFuncInfo.FuncIndex >= WheelActionInputs.size())
        return std::nullopt;
    return static_cast<TWheelAction>(AFuncInfo.FuncIndex);
}

bool IsWheelDirectionRemapped(const TBUTTONFUNCINFO& AFuncInfo, int ADirection) {
    const std::optional<TWheelAction> action = WheelActionOf(AFuncInfo);
    return action && ADirection >= 0 && ADirection < 2 &&
           *action != DefaultWheelActions[static_cast<std::size_t>(ADirection)];
}

TWheelActionInput WheelActionInput(TWheelAction AAction) {
    return WheelActionInputs[static_cast<std::size_t>(AAction)];
}

TWheelActionQueue::TWheelActionQueue(TuiHook* AHook, TResolve AResolve, QObject* AParent)
    : QObject(AParent), FHook(AHook), FResolve(std::move(AResolve)), FTimer(new QTimer(this)) {
    FTimer->setSingleShot(true);
    FTimer->setTimerType(Qt::PreciseTimer);
}

TWheelActionQueue::~TWheelActionQueue() {
    if (FHeldKey != 0 && FHook) FHook->InjectKey(FHeldKey, 1, true);
}

void TWheelActionQueue::Enqueue(int ADirection) {
    FQueue.push_back(ADirection);
    if (!FRunning) StartNext();
}

void TWheelActionQueue::StartNext() {
    if (FQueue.empty()) return;
    FRunning = true;
    FTimer->disconnect();
    connect(FTimer, &QTimer::timeout, this,
            [this] { platform::runGuarded("WMWheelAction", [this] { RunAction(); }); });
    FTimer->start(DelayBeforeAction);
}

void TWheelActionQueue::RunAction() {
    const int direction = FQueue.front();
    FQueue.pop_front();
    const std::optional<TWheelAction> action = FResolve ? FResolve(direction) : std::nullopt;
    if (!action) return Finish();
    const TWheelActionInput input = WheelActionInput(*action);
    if (!FHook) return Finish();
    if (input.WheelDelta != 0) {
        FHook->InjectMouseWheel(input.WheelDelta);
        return Finish();
    }
    FHook->InjectKey(input.VirtualKey, 1, false);
    FHeldKey = input.VirtualKey;
    FTimer->disconnect();
    connect(FTimer, &QTimer::timeout, this,
            [this] { platform::runGuarded("WMWheelAction", [this] { ReleaseKey(); }); });
    FTimer->start(KeyHoldTime);
}

void TWheelActionQueue::ReleaseKey() {
    if (FHook) FHook->InjectKey(FHeldKey, 1, true);
    FHeldKey = 0;
    Finish();
}

void TWheelActionQueue::Finish() {
    FRunning = false;
    StartNext();
}

// ----- The monitor window's wheel --------------------------------------------------------------

void TKorbanixMonMain::CreateWheelActionQueue() {
    FWheelActions = new TWheelActionQueue(
        uiHook1,
        [](int ADirection) {
            return WheelActionOf(DM->FCurrentProfileInfo.ConfigInfo.VWheelButtonFuncInfo[ADirection]);
        },
        this);
}

void TKorbanixMonMain::SetupWheelHook() {
    ++MonitorSeamCalls().SetupWheelHook;
    uiHook1->StopHookMouse();
    uiHook1->RemoveAllMouseHookObject();
    const TBUTTONFUNCINFO* wheel = DM->FCurrentProfileInfo.ConfigInfo.VWheelButtonFuncInfo;
    bool hooked = false;
    for (const int direction : {WheelDirectionUp, WheelDirectionDown}) {
        if (!IsWheelDirectionRemapped(wheel[direction], direction)) continue;
        auto object = std::make_unique<TMouseHookDetailObject>();
        object->FMouseHookDetail.MouseButton = direction == WheelDirectionUp ? WHEELUP : WHEELDOWN;
        object->FMouseHookDetail.MouseStateSet = {MOUSEWHEEL};
        object->FMouseHookDetail.ModifiedFunction = BUTTON_NONE;
        object->FMouseHookDetail.MouseStateToHook = HOOK_DOWN;
        uiHook1->AddMouseHookObject(std::move(object));
        hooked = true;
    }
    if (hooked) uiHook1->StartHookMouse();
}

// Inside the hook: only hand the turn on and swallow it.
void TKorbanixMonMain::uiHook1HookMouseButton(TMouseButtons AuiButton, int AState, bool& ABlocked) {
    PostMessageToSelf(WM_WHEELACTION, AuiButton, AState);
    ABlocked = true;
}

void TKorbanixMonMain::WMWheelAction(std::int64_t WParam, std::int64_t) {
    ++MonitorSeamCalls().WMWheelAction;
    if (WParam != WHEELUP && WParam != WHEELDOWN) return;
    FWheelActions->Enqueue(WParam == WHEELUP ? WheelDirectionUp : WheelDirectionDown);
}
