#include "profile/DMUnit_defaults.h"

#include "device/pubunit_tellmark_dpi.h"
#include "device/pubunit_tellmark_functions.h"
#include "device/pubunit_tellmark_text.h"
#include "platform/fs.h"
#include "platform/locale.h"
#include "platform/shell.h"

#include <QDebug>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

constexpr std::uint16_t kDefaultReportRate = 125;
constexpr int kDefaultCpiLevels = 4;
constexpr std::uint16_t kDefaultCpi[kDefaultCpiLevels] = {400, 800, 1600, 3500};
constexpr int kClearedCpiEntries = 10;    // entry 10 is carried, never set
constexpr int kClearedButtonRecords = 10; // records 10..14 are carried, never set

// Levels 0..9 cleared, then the four default levels with their hardware steps.
void setDefaultCpiLevels(TMOUSECONFIGINFO& config) {
    for (int i = 0; i < kClearedCpiEntries; ++i)
        config.CPIState[i] = config.HWCPIState[i] = TCPISTATE{};
    for (int i = 0; i < kDefaultCpiLevels; ++i) {
        TCPISTATE& wanted = config.CPIState[i];
        wanted = {kDefaultCpi[i], kDefaultCpi[i], 1};
        const auto step = static_cast<std::uint16_t>(NearestCpiStep(MaxOfTwo(wanted.X, wanted.Y)));
        config.HWCPIState[i] = {step, step, wanted.Enabled};
    }
}

void setLed(TLEDCONFIG& led, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    led.R = r;
    led.G = g;
    led.B = b;
}

void setButton(TBUTTONFUNCINFO& button, std::uint16_t no, std::uint16_t funcIndex, std::uint8_t kind,
               std::int32_t hwCode, std::int32_t menuCode) {
    button.ButtonNo = no;
    button.FuncIndex = funcIndex;
    button.FuncKind = kind;
    button.HWFuncCode = hwCode;
    button.MenuCode = menuCode;
}

// Applies `apply` to the record image in stream: the image is read into a record (zero
// where the stream is shorter), changed and written back from offset 0.
template <typename T, typename F> void rewriteImage(QByteArray& stream, F&& apply) {
    auto record = std::make_unique<T>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(T));
    const auto available = std::min<qsizetype>(stream.size(), static_cast<qsizetype>(sizeof(T)));
    std::memcpy(static_cast<void*>(record.get()), stream.constData(), static_cast<std::size_t>(available));
    apply(*record);
    if (stream.size() < static_cast<qsizetype>(sizeof(T))) stream.resize(sizeof(T));
    std::memcpy(stream.data(), record.get(), sizeof(T));
}

} // namespace

QString GetProfileFolder() {
    return platform::joinPath(platform::documentsFolder(), QStringLiteral("Korbanix Gaming Mouse"));
}

void RestoreProfileSettingGroupToDefault(TProfileSettingGroup& group) {
    const QString folder = GetProfileFolder();
    for (int i = 0; i < GameProfileCount; ++i) {
        TProfileSettingInfo& entry = group.ProfileSettingList[i];
        const QString n = QString::number(i + 1);
        const QString macroFolder =
            platform::joinPath(folder, QStringLiteral("KXProfile") + n + QStringLiteral("_Macros"));
        entry.EntryFlag = 0;
        WriteFixedText(entry.FileName, QString(QStringLiteral("KXProfile") + n + QStringLiteral(".pfd")));
        WriteFixedText(entry.KeyPath, QStringView(KXRegistryKeyPath));
        if (FixedTextFits(std::size(entry.FilePath), folder) &&
            FixedTextFits(std::size(entry.MacroPath), macroFolder)) {
            entry.StorageKind = StorageKindFile;
            WriteFixedText(entry.FilePath, folder);
            WriteFixedText(entry.MacroPath, macroFolder);
        } else {
            // A cut folder would name another place; keep the profile in its registry value.
            qWarning(
                "The profile folder %s is too long to be stored; profile %d is kept in the registry only.",
                qPrintable(folder), i + 1);
            entry.StorageKind = StorageKindRegistry;
            WriteFixedText(entry.FilePath, QStringView());
            WriteFixedText(entry.MacroPath, QStringView());
        }
    }
    group.CurrentProfileGroup = 0;
    group.ProfileIndexOfProfileGroup[0] = 0;
    group.ProfileIndexOfProfileGroup[1] = 1;
}

void RestoreAllSettingInfoToDefault(TALLGAMESINFO& all) {
    for (TProfileSettingInfo& entry : all.Allgameset) {
        entry.EntryFlag = 0;
        entry.StorageKind = StorageKindRegistry;
        WriteFixedText(entry.FilePath, QStringView());
    }
    all.CurrentGame = 0;
    all.Allgameset[0].EntryFlag = 1;
    switch (platform::systemDefaultLanguageId()) {
    case 0x0804:
        all.CurrentLanguage = 1;
        break;
    case 0x0404:
        all.CurrentLanguage = 2;
        break;
    default:
        all.CurrentLanguage = 0;
        break;
    }
}

void RestoreGameProfileToDefault(TMOUSEPROFILEINFO& profile) {
    TMOUSECONFIGINFO& c = profile.ConfigInfo;
    profile.ProfileHeader.FFileVersion = ProfileFileVersion;
    c.ButtonCount = ProgrammableButtonCount;

    // The parameter areas of the first ten buttons; the identity fields behind them are set
    // below for the seven programmable ones.
    for (int i = 0; i < kClearedButtonRecords; ++i)
        std::memset(static_cast<void*>(&c.ButtonFuncInfo[i]), 0, offsetof(TBUTTONFUNCINFO, ButtonNo));
    setButton(c.ButtonFuncInfo[0], 0, 0, FuncKindMouse, FunctionCodeTable[0].HWCode, 1); // Click
    setButton(c.ButtonFuncInfo[1], 1, 1, FuncKindMouse, FunctionCodeTable[1].HWCode, 2); // Right Click
    setButton(c.ButtonFuncInfo[2], 2, 2, FuncKindMouse, FunctionCodeTable[2].HWCode, 3); // Middle Button
    setButton(c.ButtonFuncInfo[3], 3, 3, FuncKindMouse, HWCodeForward, 4);
    setButton(c.ButtonFuncInfo[4], 4, 4, FuncKindMouse, HWCodeBackward, 5);
    setButton(c.ButtonFuncInfo[5], 5, 30, FuncKindDpi, HWCodeDpiUp, 13);
    setButton(c.ButtonFuncInfo[6], 6, 31, FuncKindDpi, HWCodeDpiDown, 14);

    // Wheel up and down; their parameter areas stay as they are.
    setButton(c.VWheelButtonFuncInfo[0], 0, 0, FuncKindMouse, HWCodeWheelUp, 1);
    setButton(c.VWheelButtonFuncInfo[1], 1, 1, FuncKindMouse, HWCodeWheelDown, 2);

    c.HWVWheelValue = 1;
    c.VWheelSpeed = 3;
    c.DoubleClickSpeed = 550;
    c.PointerSpeed = 10;
    c.ReportRate = kDefaultReportRate;
    c.CPILevel = kDefaultCpiLevels;
    c.PointerAcceleration = 0;
    c.WheelLedOnOff = 1;

    c.LEDConfig.BRIGHT_LEVEL = 2;
    c.LEDConfig.BREATH_SPEED = 2;
    setLed(c.LEDConfig, 255, 0, 0);

    setDefaultCpiLevels(c);
    c.CurrentCPIIndex = 1;
    for (int i = 0; i < kDefaultCpiLevels; ++i)
        c.UseDiffentXY[i] = 1;

    // The macros stay in the image but the list counts none.
    profile.MacroKeyInfoList.nMacroInfoCount = 0;

    c.ApplyCPISettingEachProfile = 1;
    c.ApplyAccelaration = 0;
    c.ApplyDiffirentXY = 0;
    c.FireKeySpeed = 10;
    c.FireKeyCount = 2;
}

void uiProfileSettingGroupRestoreToDefault(QByteArray& AStream) {
    rewriteImage<TProfileSettingGroup>(AStream, RestoreProfileSettingGroupToDefault);
}

void uiProfileAllSettingInfoRestoreToDefault(QByteArray& AStream) {
    rewriteImage<TALLGAMESINFO>(AStream, RestoreAllSettingInfoToDefault);
}

void uiProfileGame1RestoreToDefault(QByteArray& AStream) {
    rewriteImage<TMOUSEPROFILEINFO>(AStream, RestoreGameProfileToDefault);
}

void ApplyDefaultLedColor(int profileIndex, TMOUSEPROFILEINFO& profile) {
    struct Rgb {
        std::uint8_t r, g, b;
    };
    constexpr Rgb colours[GameProfileCount] = {
        {255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 96, 96}, {255, 0, 255}};
    if (profileIndex < 0 || profileIndex >= GameProfileCount) return;
    const Rgb& c = colours[profileIndex];
    setLed(profile.ConfigInfo.LEDConfig, c.r, c.g, c.b);
}

void RestoreToDefaultCPISetting(TMOUSEPROFILEINFO& profile) {
    TMOUSECONFIGINFO& c = profile.ConfigInfo;
    setDefaultCpiLevels(c);
    c.CurrentCPIIndex = 1;
    for (int i = 0; i < kDefaultCpiLevels; ++i)
        c.UseDiffentXY[i] = 0;
    c.ApplyCPISettingEachProfile = 1;
    c.ApplyAccelaration = 0;
    c.ApplyDiffirentXY = 0;
}

void RestoreToDefaultLightAndReportAdvancedSetting(TMOUSEPROFILEINFO& profile) {
    TMOUSECONFIGINFO& c = profile.ConfigInfo;
    c.ApplyCPISettingEachProfile = 1;
    c.ApplyAccelaration = 1;
    c.ApplyDiffirentXY = 0;
    c.FireKeySpeed = 5;
    c.FireKeyCount = 2;
    c.ReportRate = kDefaultReportRate;
    c.LEDConfig.BRIGHT_LEVEL = 2;
    c.LEDConfig.BREATH_SPEED = 2;
    setLed(c.LEDConfig, 255, 0, 0);
    c.WheelLedOnOff = 1;
}

void RestoreToDefaultReportRateSetting(TMOUSEPROFILEINFO& profile) {
    profile.ConfigInfo.ReportRate = kDefaultReportRate;
}
