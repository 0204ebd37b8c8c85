#pragma once
// The data module: the whole profile model of a windowed program. It holds the profile-group
// record, the all-profile record, the five game profiles (each in its own persistence
// component, whose stream is the profile's saved state) and the options of config.ini. The main
// windows edit the working copy FCurrentProfileInfo in place and write it back into the current
// profile's stream with SaveBackToCurrentProfileInfo; switching and saving work on the streams.
//
// Nothing here shows anything or throws: a record that cannot be loaded falls back to its
// factory defaults, and indexes read from stored records are brought into range before use.
// A stored image shorter than its record is damaged: it is refused whole (never read over the
// tail of another record), and kept beside the original ("<name>.damaged") before anything is
// written in its place. A profile file that is there but could not be loaded is left alone by
// the saves of the profile's own file until the user changes that profile; each skipped save
// is logged. The start-up also removes the temporary files that saves cut short by a crash left
// in the folders the programs save into, once they are ten minutes old.

#include "device/pubunit_tellmark_records.h"
#include "profile/uiProfile.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class TDM : public QObject {
    Q_OBJECT
public:
    // Creates the components and runs the start-up (DataModuleCreate).
    explicit TDM(QObject* AOwner = nullptr);
    ~TDM() override;

    // The persistence components, owned by the data module.
    TuiProfile* uiProfileAllSettingInfo;
    TuiProfile* uiProfileGame1;
    TuiProfile* uiProfileGame2;
    TuiProfile* uiProfileGame3;
    TuiProfile* uiProfileGame4;
    TuiProfile* uiProfileGame5;
    TuiProfile* uiProfileSettingGroup;

    TALLGAMESINFO FAllProfileSettingInfo{};
    std::array<TuiProfile*, GameProfileCount> FProfileGroup; // uiProfileGame1 first
    TProfileSettingGroup FProfileSettingGroup{};
    int FProfileGroupIndex = 0; // current mode 0..1
    int FProfileIndex = 0;      // current game profile 0..4
    TMOUSEPROFILEINFO FCurrentProfileInfo{};
    // Options from config.ini. Its HelpFile slot stays 0: the live help-file list ("language id
    // = file name" lines) is FHelpFiles beside it.
    TOtherConfig FOtherConfig{};
    QStringList FHelpFiles;

    // The mode the stored profile-group record names now (the other program may have stored
    // another since this one read it); nullopt when it cannot be read. Changes nothing here.
    std::optional<int> StoredProfileGroupIndex() const;

    bool SwitchToProfileGroup(int AProfileGroupIndex);
    bool SwitchToProfile(int AProfileIndex);
    static bool IsProfileGroupIndexInRange(int AProfileGroupIndex);
    bool ReadProfileInfo(TMOUSEPROFILEINFO& AProfileInfo, int AProfileIndex) const;

    // Also tells the data module that the user changed the current profile when its stream
    // changes.
    void SaveBackToCurrentProfileInfo();

    // The saves to the stores. Each returns true when its stores now hold what they should, and
    // false when one could not be written (each failure is logged with its reason); the saves of
    // several records try every one of them. A profile file that is held (see above) is left
    // alone on purpose and counts as stored. A profile's file is written into its folder, which
    // is made again (one level) when it has gone since the start.
    bool SaveCurrentProfileInfoToRegistry();
    // The current profile's stream, as it is, to its own file.
    bool SaveCurrentProfileInfoToFile();
    // The current profile's stream, as it is, to AFile; the profile keeps its own file name.
    bool SaveCurrentProfileInfoToFile(const QString& AFile);
    bool SaveBackAllProfileInfoToRegistry();
    bool SaveBackAllProfileInfo();
    // Every game profile to its own file; a profile kept in the registry without a folder has
    // no file and nothing to write.
    bool SaveBackAllProfileInfoToFile();
    bool SaveBackAllProfileSettingInfo();
    void SaveBackToProfileGroupSettingInfo();
    bool SaveProfileGroupSettingInfoToRegistry();

    // What the first save that failed since ForgetStoreFailure could not write: the file or
    // folder (empty when the save failed for a reason other than the file system's), the
    // system's error number, and the game profile whose own file it is (-1 for a registry value).
    struct TStoreFailure {
        QString Path;
        int Error = 0;
        int Profile = -1;
    };
    const std::optional<TStoreFailure>& StoreFailure() const { return FStoreFailure; }
    void ForgetStoreFailure() { FStoreFailure.reset(); }

    // The mark that the stores may hold settings the mouse does not: stored before the first
    // store of settings that reach the mouse only later (or never, when the write is cut short),
    // cleared once the mouse holds them. A start that finds it shows the settings as not yet
    // applied, so that OK and Apply write them. False when it could not be stored or cleared
    // (the reason is logged and, for a store, kept as StoreFailure).
    bool MarkApplyUnfinished(bool Unfinished);
    static bool ApplyWasCutShort();

    void LoadAllProfileInfoFromRegistry();
    // Also gives the game profiles the value names and folders the loaded record names.
    void LoadProfileGroupSettingInfoFromRegistry();
    // True when the stored image was loaded (the working copy is refreshed from the stream
    // either way).
    bool LoadCurrentProfileInfoFromRegistry();
    bool LoadCurrentProfileInfoFromFile(const QString& AFile);
    void RestoreCurrentProfileInfoToDefault();

    // Makes AProfileFilePath (folder and file name) the current profile's file, and its file
    // name the profile's registry value name. A missing folder is created (one level). Refuses,
    // changing nothing, a name that is empty, longer than 20 units, or equal (without case) to
    // the name of another stored record, and a folder that does not fit its record or cannot be
    // created; *AWhy then says why. Nothing is saved.
    bool ChangeCurrentProfileFileNameAndPath(const QString& AProfileFilePath, QString* AWhy = nullptr);

    void RestoreToDefaultCPISetting();
    void RestoreToDefaultLightAndReportAdvancedSetting();
    void RestoreToDefaultReportRateSetting();

    void DataModuleCreate(QObject* Sender);
    void DataModuleDestroy(QObject* Sender);

private:
    TuiProfile* CurrentComponent() const { return FProfileGroup[static_cast<size_t>(FProfileIndex)]; }
    TuiProfile* MakeComponent(const QString& valueName, int recordSize,
                              const TuiProfileOnRestoreToDefault& restore);
    void LoadGameProfile(int i);
    void TakeStorageEntry(int i);
    void RemoveStaleTemporaryFiles();
    void RestoreGameProfile(int i);
    void LoadRecordFromRegistry(TuiProfile* component, void* record, int size);
    void BringIndexesIntoRange();
    void HoldFile(int i, const QString& file, const QString& why);
    void ReleaseHeldFile(int i);
    bool IsFileHeld(int i, const char* save) const;
    bool SaveGameProfileFile(int i, const char* save);
    // The result of one save: a failure is logged with its reason and, when it is the first
    // since ForgetStoreFailure, kept (profile: the game profile whose own file was saved).
    bool Stored(bool saved, const TuiProfile* component, const char* save, int profile = -1);
    void NoteStoreFailure(const platform::WriteFailure& failure, int profile);

    // Per game profile: the file that could not be loaded at start-up and that its own-file
    // saves leave alone until the profile changes ("" when none is held).
    std::array<QString, GameProfileCount> FHeldFiles;
    std::optional<TStoreFailure> FStoreFailure;
};

// The data module of the running program; created before its main window.
extern TDM* DM;

// True when name can be a profile's file name, which is also its registry value name: not
// empty, no path separator, not "." or "..", no control characters, and, unless a stored name
// is being checked, at most 20 units (what the storage entry holds with its terminator).
bool IsProfileFileName(const QString& name, bool allowStoredLength = false);
