#include "profile/DMUnit.h"

#include "device/pubunit_tellmark_otherconfig.h"
#include "device/pubunit_tellmark_text.h"
#include "device/uiHIDData.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "profile/DMUnit_defaults.h"

#include <QDir>
#include <QFileInfo>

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

// A stored image the component refused as damaged is kept beside its original before anything
// can be written in its place.
void keepDamagedImage(TuiProfile* component) {
    if (!component->HasRefusedImage()) return;
    const QString damage = component->LastError();
    if (component->KeepRefusedImage())
        qWarning("%s; kept as %s", qUtf8Printable(damage), qUtf8Printable(component->KeptImageName()));
    else
        qWarning("%s; it could not be kept: %s", qUtf8Printable(damage),
                 qUtf8Printable(component->LastError()));
}

// The registry value that says the stores may hold settings the mouse does not.
const QString kApplyUnfinishedValue = QStringLiteral("ApplyUnfinished");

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
    uiProfileAllSettingInfo = MakeComponent(QString::fromUtf16(KXAllGamesValueName), kAllGamesSize,
                                            uiProfileAllSettingInfoRestoreToDefault);
    uiProfileGame1 = MakeComponent(QString(), kProfileSize, uiProfileGame1RestoreToDefault);
    uiProfileGame2 = MakeComponent(QString(), kProfileSize, uiProfileGame1RestoreToDefault);
    uiProfileGame3 = MakeComponent(QString(), kProfileSize, uiProfileGame1RestoreToDefault);
    uiProfileGame4 = MakeComponent(QString(), kProfileSize, uiProfileGame1RestoreToDefault);
    uiProfileGame5 = MakeComponent(QString(), kProfileSize, uiProfileGame1RestoreToDefault);
    uiProfileSettingGroup = MakeComponent(QString::fromUtf16(KXProfileSettingGroupValueName), kGroupSize,
                                          uiProfileSettingGroupRestoreToDefault);
    FProfileGroup = {uiProfileGame1, uiProfileGame2, uiProfileGame3, uiProfileGame4, uiProfileGame5};
    DataModuleCreate(this);
}

TDM::~TDM() {
    DataModuleDestroy(this);
}

TuiProfile* TDM::MakeComponent(const QString& valueName, int recordSize,
                               const TuiProfileOnRestoreToDefault& restore) {
    auto* component = new TuiProfile(this);
    component->SetRecordSize(recordSize);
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
    RemoveStaleTemporaryFiles();
    HidUsageAndPage.UsagePage = 0xFFA0;
    HidUsageAndPage.Usage = 1;
    LoadOtherConfig(FOtherConfig, FHelpFiles);
}

void TDM::DataModuleDestroy(QObject*) {}

// A save that was cut short (the program killed in its middle) leaves its temporary file beside
// the store. Both programs save into the suite's registry key, the profiles' folders and (the
// configuration program) their macro folders; each start sweeps them. A younger temporary file
// may be the other program's save in progress and stays.
void TDM::RemoveStaleTemporaryFiles() {
    constexpr qint64 kStaleAfterSeconds = 10 * 60;
    QStringList folders;
    if (const auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                                     QString::fromUtf16(KXRegistryKeyPath), false))
        folders << key->folder();
    for (int i = 0; i < GameProfileCount; ++i) {
        folders << FProfileGroup[static_cast<size_t>(i)]->FilePath();
        folders << ReadFixedText(FProfileSettingGroup.ProfileSettingList[i].MacroPath);
    }
    QStringList swept;
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QString canonical = QFileInfo(platform::localPath(folder)).canonicalFilePath();
        if (canonical.isEmpty() || swept.contains(canonical)) continue;
        swept << canonical;
        if (const int removed = platform::removeStaleTemporaryFiles(canonical, kStaleAfterSeconds))
            qWarning("removed %d temporary file(s) of an unfinished save from %s", removed,
                     qUtf8Printable(canonical));
    }
}

void TDM::LoadRecordFromRegistry(TuiProfile* component, void* record, int size) {
    if (!component->LoadStreamFromRegistry()) {
        keepDamagedImage(component);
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
    TakeStorageEntry(i);
    writeZeroImage(component, kProfileSize);

    // The file is there but cannot be loaded: the defaults stand in for it in memory, and the
    // user's file is left as it is until the user changes the profile.
    const auto loadedFromFile = [&] {
        if (component->LoadStreamFromFile(file)) return true;
        keepDamagedImage(component);
        HoldFile(i, file, component->LastError());
        return false;
    };
    const auto loadedFromRegistry = [&] {
        if (component->LoadStreamFromRegistry()) return true;
        keepDamagedImage(component);
        return false;
    };

    switch (entry.StorageKind) {
    case StorageKindRegistry:
        if (!loadedFromRegistry()) RestoreGameProfile(i);
        break;
    case StorageKindFile:
        if (!fileUsable) {
            RestoreGameProfile(i);
        } else if (!platform::fileExists(file)) {
            RestoreGameProfile(i);
            component->SaveStreamToFile(file);
        } else if (!loadedFromFile()) {
            RestoreGameProfile(i);
        }
        break;
    default:
        // An unknown storage kind: take the profile from wherever it is stored rather than
        // leaving an empty image that a later save would write over it.
        if (!loadedFromRegistry() && !(fileUsable && platform::fileExists(file) && loadedFromFile()))
            RestoreGameProfile(i);
        break;
    }
}

// The component of profile i names the value and the file its storage entry names (the folder
// only when it exists, as the component keeps no other).
void TDM::TakeStorageEntry(int i) {
    const TProfileSettingInfo& entry = FProfileSettingGroup.ProfileSettingList[i];
    TuiProfile* component = FProfileGroup[static_cast<size_t>(i)];
    component->SetFileName(ReadFixedText(entry.FileName));
    component->SetFilePath(ReadFixedText(entry.FilePath));
}

void TDM::HoldFile(int i, const QString& file, const QString& why) {
    FHeldFiles[static_cast<size_t>(i)] = platform::localPath(file);
    qWarning("profile %d: %s could not be loaded (%s); the defaults stand in for it, and the file is left "
             "as it is until the profile is changed",
             i + 1, qUtf8Printable(platform::localPath(file)), qUtf8Printable(why));
}

void TDM::ReleaseHeldFile(int i) {
    FHeldFiles[static_cast<size_t>(i)].clear();
}

// True (and logged) when save would write over profile i's held file.
bool TDM::IsFileHeld(int i, const char* save) const {
    const QString& held = FHeldFiles[static_cast<size_t>(i)];
    const TuiProfile* component = FProfileGroup[static_cast<size_t>(i)];
    if (held.isEmpty() || component->FilePath().isEmpty() ||
        platform::localPath(platform::joinPath(component->FilePath(), component->FileName())) != held)
        return false;
    qWarning("%s: profile %d is not written to %s: that file could not be loaded and the profile has not "
             "been changed since",
             save, i + 1, qUtf8Printable(held));
    return true;
}

bool TDM::IsProfileGroupIndexInRange(int AProfileGroupIndex) {
    return inRange(AProfileGroupIndex, ProfileGroupCount);
}

std::optional<int> TDM::StoredProfileGroupIndex() const {
    // A component of its own: the group component's stream holds this program's unstored record.
    TuiProfile stored;
    stored.SetRecordSize(kGroupSize);
    stored.SetRootKey(uiProfileSettingGroup->RootKey());
    stored.SetKeyPath(uiProfileSettingGroup->KeyPath());
    stored.SetFileName(uiProfileSettingGroup->FileName());
    if (!stored.LoadStreamFromRegistry()) return std::nullopt;
    auto group = std::make_unique<TProfileSettingGroup>();
    stored.Read(group.get(), kGroupSize);
    if (!IsProfileGroupIndexInRange(group->CurrentProfileGroup)) return std::nullopt;
    return group->CurrentProfileGroup;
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
    const TuiProfileStream& stream = CurrentComponent()->Stream();
    if (!FHeldFiles[static_cast<size_t>(FProfileIndex)].isEmpty() &&
        (stream.size() < kProfileSize ||
         std::memcmp(stream.constData(), &FCurrentProfileInfo, kProfileSize) != 0))
        ReleaseHeldFile(FProfileIndex);
    CurrentComponent()->Write(&FCurrentProfileInfo, kProfileSize);
}

bool TDM::SaveCurrentProfileInfoToRegistry() {
    SaveBackToCurrentProfileInfo();
    return Stored(CurrentComponent()->SaveStreamToRegistry(), CurrentComponent(),
                  "saving the current profile");
}

bool TDM::SaveCurrentProfileInfoToFile() {
    return SaveGameProfileFile(FProfileIndex, "saving the current profile");
}

bool TDM::SaveCurrentProfileInfoToFile(const QString& AFile) {
    return Stored(CurrentComponent()->SaveStreamToFile(AFile), CurrentComponent(),
                  "saving the current profile");
}

bool TDM::SaveBackAllProfileInfoToRegistry() {
    bool all = true;
    for (TuiProfile* component : FProfileGroup)
        all = Stored(component->SaveStreamToRegistry(), component, "saving all profiles") && all;
    return all;
}

bool TDM::SaveBackAllProfileInfo() {
    return SaveBackAllProfileInfoToRegistry();
}

bool TDM::SaveBackAllProfileInfoToFile() {
    bool all = true;
    for (int i = 0; i < GameProfileCount; ++i)
        all = SaveGameProfileFile(i, "saving all profiles") && all;
    return all;
}

bool TDM::SaveGameProfileFile(int i, const char* save) {
    if (IsFileHeld(i, save)) return true;
    TuiProfile* component = FProfileGroup[static_cast<size_t>(i)];
    const QString folder = component->FilePath();
    if (folder.isEmpty() && FProfileSettingGroup.ProfileSettingList[i].StorageKind != StorageKindFile) return true;
    // The folder was there at the start; one removed since is made again, as the start does.
    if (!folder.isEmpty() && !platform::folderExists(folder) && !platform::createFolder(folder)) {
        qWarning("%s: profile %d could not be stored: its folder %s is gone and cannot be made", save, i + 1,
                 qUtf8Printable(platform::localPath(folder)));
        NoteStoreFailure(platform::lastWriteFailure(), i);
        return false;
    }
    return Stored(component->SaveStreamToFile(), component, save, i);
}

bool TDM::SaveBackAllProfileSettingInfo() {
    FAllProfileSettingInfo.CurrentGame = FProfileIndex;
    uiProfileAllSettingInfo->Write(&FAllProfileSettingInfo, kAllGamesSize);
    return Stored(uiProfileAllSettingInfo->SaveStreamToRegistry(), uiProfileAllSettingInfo,
                  "saving the all-profile record");
}

void TDM::SaveBackToProfileGroupSettingInfo() {
    uiProfileSettingGroup->Write(&FProfileSettingGroup, kGroupSize);
}

bool TDM::SaveProfileGroupSettingInfoToRegistry() {
    SaveBackToProfileGroupSettingInfo();
    return Stored(uiProfileSettingGroup->SaveStreamToRegistry(), uiProfileSettingGroup,
                  "saving the profile-group record");
}

bool TDM::Stored(bool saved, const TuiProfile* component, const char* save, int profile) {
    if (saved) return true;
    qWarning("%s: %s could not be stored: %s", save, qUtf8Printable(component->FileName()),
             qUtf8Printable(component->LastError()));
    NoteStoreFailure(component->LastWriteFailure(), profile);
    return false;
}

void TDM::NoteStoreFailure(const platform::WriteFailure& failure, int profile) {
    if (!FStoreFailure) FStoreFailure = TStoreFailure{failure.path, failure.error, profile};
}

bool TDM::ApplyWasCutShort() {
    const auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                                 QString::fromUtf16(KXRegistryKeyPath), false);
    return key && key->readInteger(kApplyUnfinishedValue).value_or(0) != 0;
}

bool TDM::MarkApplyUnfinished(bool Unfinished) {
    QString why;
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                           QString::fromUtf16(KXRegistryKeyPath), true, &why);
    if (key && key->writeInteger(kApplyUnfinishedValue, Unfinished ? 1 : 0, &why)) return true;
    qWarning("the mark of an unfinished Apply could not be %s: %s", Unfinished ? "stored" : "cleared",
             qUtf8Printable(why));
    if (Unfinished) NoteStoreFailure(key ? platform::lastWriteFailure() : platform::WriteFailure{}, -1);
    return false;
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
    // The other program may have given a profile another file since this one read the record
    // (a loaded profile file): the profiles are read under the names the record holds now.
    for (int i = 0; i < GameProfileCount; ++i)
        TakeStorageEntry(i);
}

bool TDM::LoadCurrentProfileInfoFromRegistry() {
    const bool loaded = CurrentComponent()->LoadStreamFromRegistry();
    if (!loaded) keepDamagedImage(CurrentComponent());
    CurrentComponent()->Read(&FCurrentProfileInfo, kProfileSize);
    return loaded;
}

bool TDM::LoadCurrentProfileInfoFromFile(const QString& AFile) {
    const bool loaded = CurrentComponent()->LoadStreamFromFile(AFile);
    if (loaded) ReleaseHeldFile(FProfileIndex);
    CurrentComponent()->Read(&FCurrentProfileInfo, kProfileSize);
    return loaded;
}

void TDM::RestoreCurrentProfileInfoToDefault() {
    ReleaseHeldFile(FProfileIndex);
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

    // The component keeps only a folder that exists: one that does not is made now (one level,
    // like every folder of a profile save), so that the component and the record always name
    // the same file.
    if (!platform::folderExists(folder) && !platform::createFolder(folder))
        return fail(AWhy, QStringLiteral("The folder \"%1\" does not exist and cannot be created.")
                              .arg(platform::localPath(folder)));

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
