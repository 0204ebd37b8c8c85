#include "profile/DMUnit.h"

#include "device/pubunit_tellmark_otherconfig.h"
#include "device/pubunit_tellmark_text.h"
#include "device/uiHIDData.h"
#include "platform/fs.h"
#include "profile/DMUnit_defaults.h"

#include <QDir>

#include <algorithm>
#include <cstring>
#include <memory>
#include <type_traits>

TDM* DM = nullptr;

namespace {

constexpr int kGroupSize = sizeof(TProfileSettingGroup);
constexpr int kAllGamesSize = sizeof(TALLGAMESINFO);
constexpr int kProfileSize = sizeof(TMOUSEPROFILEINFO);

bool inRange(int value, int count) {
    return value >= 0 && value < count;
}

void writeZeroImage(TuiProfile* component, int size) {
    const QByteArray zero(size, '\0');
    component->Write(zero.constData(), size);
}

bool fail(QString* why, const QString& text) {
    if (why) *why = text;
    return false;
}

} // namespace

bool IsProfileFileName(const QString& name, bool allowStoredLength) {
    const qsizetype limit = allowStoredLength
                                ? qsizetype(std::extent_v<decltype(TProfileSettingInfo::FileName)>)
                                : qsizetype(ProfileFileNameMaxLength);
    if (name.isEmpty() || name.size() > limit || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
        return c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control;
    });
}

TDM::TDM(QObject* AOwner) : QObject(AOwner) {
    uiProfileAllSettingInfo =
        MakeComponent(QString::fromUtf16(KXAllGamesValueName), uiProfileAllSettingInfoRestoreToDefault);
    uiProfileGame1 = MakeComponent(QString(), uiProfileGame1RestoreToDefault);
    uiProfileGame2 = MakeComponent(QString(), uiProfileGame1RestoreToDefault);
    uiProfileGame3 = MakeComponent(QString(), uiProfileGame1RestoreToDefault);
    uiProfileGame4 = MakeComponent(QString(), uiProfileGame1RestoreToDefault);
    uiProfileGame5 = MakeComponent(QString(), uiProfileGame1RestoreToDefault);
    uiProfileSettingGroup = MakeComponent(QString::fromUtf16(KXProfileSettingGroupValueName),
                                          uiProfileSettingGroupRestoreToDefault);
    FProfileGroup = {uiProfileGame1, uiProfileGame2, uiProfileGame3, uiProfileGame4, uiProfileGame5};
    DataModuleCreate(this);
}

TDM::~TDM() {
    DataModuleDestroy(this);
}

TuiProfile* TDM::MakeComponent(const QString& valueName, const TuiProfileOnRestoreToDefault& restore) {
    auto* component = new TuiProfile(this);
    component->SetRootKey(HKEY_CURRENT_USER);
    component->SetKeyPath(QString::fromUtf16(KXRegistryKeyPath));
    component->SetFileName(valueName);
    component->OnRestoreToDefault = restore;
    return component;
}

void TDM::DataModuleCreate(QObject*) {
    FProfileGroupIndex = 0;

    writeZeroImage(uiProfileSettingGroup, kGroupSize);
    LoadRecordFromRegistry(uiProfileSettingGroup, &FProfileSettingGroup, kGroupSize);
    writeZeroImage(uiProfileAllSettingInfo, kAllGamesSize);
    LoadRecordFromRegistry(uiProfileAllSettingInfo, &FAllProfileSettingInfo, kAllGamesSize);
    BringIndexesIntoRange();
    FProfileGroupIndex = FProfileSettingGroup.CurrentProfileGroup;
    FProfileIndex = FProfileSettingGroup.ProfileIndexOfProfileGroup[FProfileGroupIndex];

    for (int i = 0; i < GameProfileCount; ++i)
        LoadGameProfile(i);

    SwitchToProfileGroup(FProfileGroupIndex);
    HidUsageAndPage.UsagePage = 0xFFA0;
    HidUsageAndPage.Usage = 1;
    LoadOtherConfig(FOtherConfig, FHelpFiles);
}

void TDM::DataModuleDestroy(QObject*) {}

void TDM::LoadRecordFromRegistry(TuiProfile* component, void* record, int size) {
    if (!component->LoadStreamFromRegistry()) {
        component->RestoreToDefault();
        component->SaveStreamToRegistry();
    }
    component->Read(record, size);
}

// Stored indexes are outside input: one out of range falls back to 0 before anything uses it.
void TDM::BringIndexesIntoRange() {
    if (!IsProfileGroupIndexInRange(FProfileSettingGroup.CurrentProfileGroup))
        FProfileSettingGroup.CurrentProfileGroup = 0;
    for (int32_t& index : FProfileSettingGroup.ProfileIndexOfProfileGroup)
        if (!inRange(index, GameProfileCount)) index = 0;
    if (!inRange(FAllProfileSettingInfo.CurrentGame, GameProfileCount))
        FAllProfileSettingInfo.CurrentGame = 0;
}

void TDM::RestoreGameProfile(int i) {
    TuiProfile* component = FProfileGroup[static_cast<size_t>(i)];
    component->RestoreToDefault();
    auto scratch = std::make_unique<TMOUSEPROFILEINFO>();
    component->Read(scratch.get(), kProfileSize);
    ApplyDefaultLedColor(i, *scratch);
    component->Write(scratch.get(), kProfileSize);
}

void TDM::LoadGameProfile(int i) {
    const TProfileSettingInfo& entry = FProfileSettingGroup.ProfileSettingList[i];
    TuiProfile* component = FProfileGroup[static_cast<size_t>(i)];
    const QString fileName = ReadFixedText(entry.FileName);
    const QString folder = ReadFixedText(entry.FilePath);
    // A stored name that is not a plain file name, or one without a folder, never becomes a path.
    const bool fileUsable = !folder.isEmpty() && IsProfileFileName(fileName, true);
    const QString file = platform::withTrailingSeparator(folder) + fileName;

    // The folder is made before the component takes it (the component keeps only folders that
    // exist), so that on a first start every file-stored profile gets its folder and its file
    // is saved from the first session on. Missing parents (a home without a documents folder)
    // are made too.
    if (entry.StorageKind == StorageKindFile && fileUsable && !platform::folderExists(folder))
        QDir().mkpath(platform::localPath(folder));
    component->SetFileName(fileName);
    component->SetFilePath(folder);
    writeZeroImage(component, kProfileSize);

    switch (entry.StorageKind) {
    case StorageKindRegistry:
        if (!component->LoadStreamFromRegistry()) RestoreGameProfile(i);
        break;
    case StorageKindFile:
        if (!fileUsable) {
            RestoreGameProfile(i);
        } else if (!platform::fileExists(file)) {
            RestoreGameProfile(i);
            component->SaveStreamToFile(file);
        } else if (!component->LoadStreamFromFile(file)) {
            // The file is there but cannot be read: the defaults stand in for it in memory, and
            // the user's file is left as it is.
            RestoreGameProfile(i);
        }
        break;
    default:
        // An unknown storage kind: take the profile from wherever it is stored rather than
        // leaving an empty image that a later save would write over it.
        if (!component->LoadStreamFromRegistry() && !(fileUsable && component->LoadStreamFromFile(file)))
            RestoreGameProfile(i);
        break;
    }
}

bool TDM::IsProfileGroupIndexInRange(int AProfileGroupIndex) {
    return inRange(AProfileGroupIndex, ProfileGroupCount);
}

bool TDM::SwitchToProfileGroup(int AProfileGroupIndex) {
    if (!IsProfileGroupIndexInRange(AProfileGroupIndex)) return false;
    FProfileSettingGroup.CurrentProfileGroup = AProfileGroupIndex;
    FProfileGroupIndex = AProfileGroupIndex;
    const int profile = FProfileSettingGroup.ProfileIndexOfProfileGroup[AProfileGroupIndex];
    FProfileIndex = inRange(profile, GameProfileCount) ? profile : 0;
    SwitchToProfile(FProfileIndex);
    return true;
}

bool TDM::SwitchToProfile(int AProfileIndex) {
    if (!inRange(AProfileIndex, GameProfileCount)) return false;
    FProfileIndex = AProfileIndex;
    CurrentComponent()->Read(&FCurrentProfileInfo, kProfileSize);
    FAllProfileSettingInfo.CurrentGame = AProfileIndex;
    return true;
}

bool TDM::ReadProfileInfo(TMOUSEPROFILEINFO& AProfileInfo, int AProfileIndex) const {
    if (!inRange(AProfileIndex, GameProfileCount)) return false;
    FProfileGroup[static_cast<size_t>(AProfileIndex)]->Read(&AProfileInfo, kProfileSize);
    return true;
}

void TDM::SaveBackToCurrentProfileInfo() {
    CurrentComponent()->Write(&FCurrentProfileInfo, kProfileSize);
}

void TDM::SaveCurrentProfileInfoToRegistry() {
    SaveBackToCurrentProfileInfo();
    CurrentComponent()->SaveStreamToRegistry();
}

bool TDM::SaveCurrentProfileInfoToFile() {
    return CurrentComponent()->SaveStreamToFile();
}

bool TDM::SaveCurrentProfileInfoToFile(const QString& AFile) {
    return CurrentComponent()->SaveStreamToFile(AFile);
}

void TDM::SaveBackAllProfileInfoToRegistry() {
    for (TuiProfile* component : FProfileGroup)
        component->SaveStreamToRegistry();
}

void TDM::SaveBackAllProfileInfo() {
    SaveBackAllProfileInfoToRegistry();
}

void TDM::SaveBackAllProfileInfoToFile() {
    for (TuiProfile* component : FProfileGroup)
        component->SaveStreamToFile();
}

void TDM::SaveBackAllProfileSettingInfo() {
    FAllProfileSettingInfo.CurrentGame = FProfileIndex;
    uiProfileAllSettingInfo->Write(&FAllProfileSettingInfo, kAllGamesSize);
    uiProfileAllSettingInfo->SaveStreamToRegistry();
}

void TDM::SaveBackToProfileGroupSettingInfo() {
    uiProfileSettingGroup->Write(&FProfileSettingGroup, kGroupSize);
}

void TDM::SaveProfileGroupSettingInfoToRegistry() {
    SaveBackToProfileGroupSettingInfo();
    uiProfileSettingGroup->SaveStreamToRegistry();
}

void TDM::LoadAllProfileInfoFromRegistry() {
    LoadRecordFromRegistry(uiProfileAllSettingInfo, &FAllProfileSettingInfo, kAllGamesSize);
    BringIndexesIntoRange();
}

void TDM::LoadProfileGroupSettingInfoFromRegistry() {
    LoadRecordFromRegistry(uiProfileSettingGroup, &FProfileSettingGroup, kGroupSize);
    BringIndexesIntoRange();
    FProfileGroupIndex = FProfileSettingGroup.CurrentProfileGroup;
    FProfileIndex = FProfileSettingGroup.ProfileIndexOfProfileGroup[FProfileGroupIndex];
}

bool TDM::LoadCurrentProfileInfoFromRegistry() {
    const bool loaded = CurrentComponent()->LoadStreamFromRegistry();
    CurrentComponent()->Read(&FCurrentProfileInfo, kProfileSize);
    return loaded;
}

bool TDM::LoadCurrentProfileInfoFromFile(const QString& AFile) {
    const bool loaded = CurrentComponent()->LoadStreamFromFile(AFile);
    CurrentComponent()->Read(&FCurrentProfileInfo, kProfileSize);
    return loaded;
}

void TDM::RestoreCurrentProfileInfoToDefault() {
    CurrentComponent()->RestoreToDefault();
    CurrentComponent()->Read(&FCurrentProfileInfo, kProfileSize);
    ApplyDefaultLedColor(FProfileIndex, FCurrentProfileInfo);
    SaveBackToCurrentProfileInfo();
}

bool TDM::ChangeCurrentProfileFileNameAndPath(const QString& AProfileFilePath, QString* AWhy) {
    const qsizetype cut = std::max(AProfileFilePath.lastIndexOf(QLatin1Char('\\')),
                                   AProfileFilePath.lastIndexOf(QLatin1Char('/')));
    const QString folder = AProfileFilePath.left(cut + 1); // keeps its trailing separator
    const QString fileName = AProfileFilePath.mid(cut + 1);
    TProfileSettingInfo& entry = FProfileSettingGroup.ProfileSettingList[FProfileIndex];

    if (fileName.size() > ProfileFileNameMaxLength)
        return fail(AWhy, QStringLiteral("The file name \"%1\" is longer than %2 characters. Please choose a "
                                         "shorter name.")
                              .arg(fileName)
                              .arg(ProfileFileNameMaxLength));
    if (!IsProfileFileName(fileName))
        return fail(AWhy,
                    QStringLiteral("\"%1\" cannot be used as the name of a profile file.").arg(fileName));
    if (folder.isEmpty())
        return fail(AWhy, QStringLiteral("\"%1\" does not name a folder.").arg(AProfileFilePath));
    if (!FixedTextFits(std::size(entry.FilePath), folder))
        return fail(AWhy, QStringLiteral("The folder \"%1\" is too long. Please choose a shorter path.")
                              .arg(platform::localPath(folder)));

    // The file name is also the name of the profile's registry value: it must not be the name
    // of another stored record.
    QStringList taken = {QString::fromUtf16(KXAllGamesValueName),
                         QString::fromUtf16(KXProfileSettingGroupValueName)};
    for (int i = 0; i < GameProfileCount; ++i)
        if (i != FProfileIndex) taken << ReadFixedText(FProfileSettingGroup.ProfileSettingList[i].FileName);
    if (taken.contains(fileName, Qt::CaseInsensitive))
        return fail(AWhy, QStringLiteral("The file name \"%1\" is already used by other settings. Please "
                                         "choose another name.")
                              .arg(fileName));

    CurrentComponent()->SetFileName(fileName);
    CurrentComponent()->SetFilePath(folder);
    WriteFixedText(entry.FileName, fileName);
    WriteFixedText(entry.FilePath, folder);
    return true;
}

void TDM::RestoreToDefaultCPISetting() {
    ::RestoreToDefaultCPISetting(FCurrentProfileInfo);
}

void TDM::RestoreToDefaultLightAndReportAdvancedSetting() {
    ::RestoreToDefaultLightAndReportAdvancedSetting(FCurrentProfileInfo);
}

void TDM::RestoreToDefaultReportRateSetting() {
    ::RestoreToDefaultReportRateSetting(FCurrentProfileInfo);
}
