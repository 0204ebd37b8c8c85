#include "device/pubunit_tellmark_text.h"
#include "device/uiHIDData.h"
#include "platform/fs.h"
#include "platform/registry.h"
#include "profile/DMUnit.h"
#include "profile/DMUnit_defaults.h"
#include "support/ProfileStore.h"
#include "support/TempEnv.h"
#include "support/WarningLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>

using kxtest::fileBytes;
using kxtest::imageOf;
using kxtest::recordOf;
using kxtest::storedValue;

namespace {

const QString kGroupValue = "KXProfileSettingGroup.pfd";
const QString kAllValue = "KXPROFILE.pfd";

struct Rgb {
    uint8_t r, g, b;
    bool operator==(const Rgb&) const = default;
};
const Rgb kDefaultColours[GameProfileCount] = {
    {255, 0, 0}, {0, 0, 255}, {255, 255, 0}, {0, 96, 96}, {255, 0, 255}};

Rgb colourOf(const TMOUSEPROFILEINFO& p) {
    return {p.ConfigInfo.LEDConfig.R, p.ConfigInfo.LEDConfig.G, p.ConfigInfo.LEDConfig.B};
}

QString profileFileName(int i) {
    return QString("KXProfile%1.pfd").arg(i + 1);
}

class DataModule : public ::testing::Test {
protected:
    void SetUp() override {
        // config.ini comes from a program folder of the test's own.
        QDir().mkpath(env.path("program"));
        platform::setProgramFolder(env.path("program"));
    }
    void TearDown() override { platform::setProgramFolder(QString()); }

    QString profileFolder() const { return GetProfileFolder(); }
    QString profileFile(int i) const { return platform::joinPath(profileFolder(), profileFileName(i)); }

    // A group record as the defaults make it, changed by edit, stored before start-up.
    template <typename F> void storeGroup(F&& edit) {
        auto group = std::make_unique<TProfileSettingGroup>();
        RestoreProfileSettingGroupToDefault(*group);
        edit(*group);
        kxtest::storeValue(kGroupValue, imageOf(*group));
    }

    kxtest::TempEnv env;
};

} // namespace

TEST_F(DataModule, FirstStartWritesTheDefaultsOfEveryRecord) {
    ASSERT_FALSE(QDir(profileFolder()).exists());
    auto dm = kxtest::startDataModule();

    const QByteArray groupImage = storedValue(kGroupValue);
    ASSERT_EQ(groupImage.size(), qsizetype(sizeof(TProfileSettingGroup)));
    auto group = recordOf<TProfileSettingGroup>(groupImage);
    EXPECT_EQ(group->CurrentProfileGroup, 0);
    EXPECT_EQ(group->ProfileIndexOfProfileGroup[0], 0);
    EXPECT_EQ(group->ProfileIndexOfProfileGroup[1], 1);
    EXPECT_EQ(storedValue(kAllValue).size(), qsizetype(sizeof(TALLGAMESINFO)));

    for (int i = 0; i < GameProfileCount; ++i) {
        const QByteArray image = fileBytes(profileFile(i));
        ASSERT_EQ(image.size(), qsizetype(sizeof(TMOUSEPROFILEINFO))) << "profile " << i;
        auto profile = recordOf<TMOUSEPROFILEINFO>(image);
        EXPECT_EQ(profile->ProfileHeader.FFileVersion, ProfileFileVersion);
        EXPECT_EQ(colourOf(*profile), kDefaultColours[i]) << "profile " << i;
    }
    EXPECT_EQ(dm->FProfileGroupIndex, 0);
    EXPECT_EQ(dm->FProfileIndex, 0);
    EXPECT_EQ(colourOf(dm->FCurrentProfileInfo), kDefaultColours[0]);
    EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 0);
    EXPECT_EQ(HidUsageAndPage.UsagePage, 0xFFA0);
    EXPECT_EQ(HidUsageAndPage.Usage, 1);
    EXPECT_EQ(dm->FOtherConfig.HelpFile, 0u) << "the record's reference slot never holds a pointer";
}

// Every profile gets its folder on the first start, so an edit of profile 0 saved in the first
// session is there on the next start.
TEST_F(DataModule, EditOfProfileZeroInTheFirstSessionSurvivesARestart) {
    QDir().mkpath(env.home() + "/Documents"); // only the profile folder itself is new
    {
        auto dm = kxtest::startDataModule();
        EXPECT_FALSE(dm->uiProfileGame1->FilePath().isEmpty());
        dm->FCurrentProfileInfo.ConfigInfo.ReportRate = 1000;
        dm->SaveBackToCurrentProfileInfo();
        kxtest::saveEverything(*dm);
    }
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(fileBytes(profileFile(0)))->ConfigInfo.ReportRate, 1000);
    auto dm = kxtest::startDataModule();
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.ReportRate, 1000);
}

TEST_F(DataModule, SwitchesRefuseIndexesOutOfRangeAndChangeNothing) {
    auto dm = kxtest::startDataModule();
    for (int bad : {-1, 5, 100})
        EXPECT_FALSE(dm->SwitchToProfile(bad)) << bad;
    for (int bad : {-1, 2})
        EXPECT_FALSE(dm->SwitchToProfileGroup(bad)) << bad;
    EXPECT_EQ(dm->FProfileIndex, 0);
    EXPECT_EQ(dm->FProfileGroupIndex, 0);
    EXPECT_EQ(dm->FProfileSettingGroup.CurrentProfileGroup, 0);
    auto record = std::make_unique<TMOUSEPROFILEINFO>();
    EXPECT_FALSE(dm->ReadProfileInfo(*record, 5));

    ASSERT_TRUE(dm->SwitchToProfileGroup(1));
    EXPECT_EQ(dm->FProfileGroupIndex, 1);
    EXPECT_EQ(dm->FProfileSettingGroup.CurrentProfileGroup, 1);
    EXPECT_EQ(dm->FProfileIndex, 1);
    EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 1);
    EXPECT_EQ(colourOf(dm->FCurrentProfileInfo), kDefaultColours[1]);

    ASSERT_TRUE(dm->SwitchToProfile(3));
    EXPECT_EQ(colourOf(dm->FCurrentProfileInfo), kDefaultColours[3]);
    EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 3);
    EXPECT_EQ(dm->FProfileGroupIndex, 1) << "a profile switch keeps the mode";
}

TEST_F(DataModule, AnEditLivesOnlyWhenWrittenBackBeforeASwitch) {
    auto dm = kxtest::startDataModule();
    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
    dm->SwitchToProfile(2);
    dm->SwitchToProfile(0);
    EXPECT_NE(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 17) << "not written back: lost";

    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
    dm->SaveBackToCurrentProfileInfo();
    dm->SwitchToProfile(2);
    dm->SwitchToProfile(0);
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 17);

    // Saving to a named file writes the stream, not an edit that was not written back.
    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 3;
    ASSERT_TRUE(dm->SaveCurrentProfileInfoToFile(env.path("export/p.pfd")));
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(fileBytes(env.path("export/p.pfd")))->ConfigInfo.PointerSpeed, 17);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), profileFileName(0));
}

TEST_F(DataModule, EachProfileIsReadFromTheStoreItsEntryNames) {
    {
        auto dm = kxtest::startDataModule(); // lays down the defaults in registry and files
        kxtest::saveEverything(*dm);
    }
    // Profile 2 from its registry value, profile 3 from its file; the other store differs.
    auto mark = [](int pointerSpeed) {
        auto p = std::make_unique<TMOUSEPROFILEINFO>();
        RestoreGameProfileToDefault(*p);
        p->ConfigInfo.PointerSpeed = static_cast<uint16_t>(pointerSpeed);
        return imageOf(*p);
    };
    kxtest::storeValue(profileFileName(2), mark(12));
    kxtest::writeFile(profileFile(2), mark(2));
    kxtest::storeValue(profileFileName(3), mark(3));
    kxtest::writeFile(profileFile(3), mark(13));
    storeGroup([](TProfileSettingGroup& g) {
        g.ProfileSettingList[2].StorageKind = StorageKindRegistry;
        g.ProfileSettingList[3].StorageKind = StorageKindFile;
    });

    auto dm = kxtest::startDataModule();
    auto profile = std::make_unique<TMOUSEPROFILEINFO>();
    ASSERT_TRUE(dm->ReadProfileInfo(*profile, 2));
    EXPECT_EQ(profile->ConfigInfo.PointerSpeed, 12);
    ASSERT_TRUE(dm->ReadProfileInfo(*profile, 3));
    EXPECT_EQ(profile->ConfigInfo.PointerSpeed, 13);
}

TEST_F(DataModule, StoredIndexesOutOfRangeFallBackToZero) {
    storeGroup([](TProfileSettingGroup& g) {
        g.CurrentProfileGroup = 7;
        g.ProfileIndexOfProfileGroup[0] = 9;
        g.ProfileIndexOfProfileGroup[1] = -3;
    });
    auto all = std::make_unique<TALLGAMESINFO>();
    all->CurrentGame = 42;
    kxtest::storeValue(kAllValue, imageOf(*all));

    auto dm = kxtest::startDataModule();
    EXPECT_EQ(dm->FProfileGroupIndex, 0);
    EXPECT_EQ(dm->FProfileIndex, 0);
    EXPECT_EQ(dm->FAllProfileSettingInfo.CurrentGame, 0);
    ASSERT_TRUE(dm->SwitchToProfileGroup(1));
    EXPECT_EQ(dm->FProfileIndex, 0);

    // The monitor's reload clamps the same way.
    storeGroup([](TProfileSettingGroup& g) {
        g.CurrentProfileGroup = -1;
        g.ProfileIndexOfProfileGroup[0] = 5;
    });
    dm->LoadProfileGroupSettingInfoFromRegistry();
    EXPECT_EQ(dm->FProfileGroupIndex, 0);
    EXPECT_EQ(dm->FProfileIndex, 0);
}

TEST_F(DataModule, StartUpSweepsStaleTemporaryFilesOfCutSavesFromEveryFolderItSavesInto) {
    QString keyFolder, macroFolder;
    {
        auto first = kxtest::startDataModule();
        keyFolder = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                                QString::fromUtf16(KXRegistryKeyPath), false)
                        ->folder();
        macroFolder = platform::localPath(ReadFixedText(first->FProfileSettingGroup.ProfileSettingList[0].MacroPath));
    }
    QDir().mkpath(macroFolder);
    const auto plant = [](const QString& folder, const char* name, qint64 ageSeconds) {
        const QString path = folder + "/" + name;
        kxtest::writeFile(path, QByteArray(110 * 1024, 'x'));
        const timespec when[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
        EXPECT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, 0), 0);
        return path;
    };
    const QStringList stale = {plant(keyFolder, ".kx-Ab12Cd", 3600), plant(profileFolder(), ".kx-Ef34Gh", 11 * 60),
                               plant(macroFolder, ".kx-Ij56Kl", 3600)};
    const QString inProgress = plant(profileFolder(), ".kx-Mn78Op", 60);

    auto dm = kxtest::startDataModule();
    for (const QString& path : stale)
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(inProgress)) << "a younger one may be the other program's save";
    EXPECT_TRUE(QFileInfo::exists(profileFile(0)));
}

TEST_F(DataModule, UnknownStorageKindKeepsTheStoredProfile) {
    auto stored = std::make_unique<TMOUSEPROFILEINFO>();
    RestoreGameProfileToDefault(*stored);
    stored->ConfigInfo.DoubleClickSpeed = 321;
    kxtest::storeValue(profileFileName(0), imageOf(*stored));
    storeGroup([](TProfileSettingGroup& g) { g.ProfileSettingList[0].StorageKind = 7; });

    auto dm = kxtest::startDataModule();
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.DoubleClickSpeed, 321);
    dm->SaveBackAllProfileInfoToRegistry();
    EXPECT_EQ(storedValue(profileFileName(0)), imageOf(*stored)) << "the save writes the stored profile back";
}

TEST_F(DataModule, UnreadableRecordsAtStartUpFallBackToTheDefaults) {
    // The group value has the wrong type and profile 1's "file" is a folder.
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                           QString::fromUtf16(KXRegistryKeyPath), true);
    ASSERT_TRUE(key->writeInteger(kGroupValue, 5));
    QDir().mkpath(profileFile(1));

    auto dm = kxtest::startDataModule();
    EXPECT_EQ(dm->FProfileSettingGroup.ProfileIndexOfProfileGroup[1], 1);
    auto profile = std::make_unique<TMOUSEPROFILEINFO>();
    ASSERT_TRUE(dm->ReadProfileInfo(*profile, 1));
    EXPECT_EQ(colourOf(*profile), kDefaultColours[1]);
    EXPECT_EQ(storedValue(kGroupValue).size(), qsizetype(sizeof(TProfileSettingGroup)));
}

TEST_F(DataModule, ResetRestoresTheProfilesOwnColourInMemoryOnly) {
    auto dm = kxtest::startDataModule();
    ASSERT_TRUE(dm->SwitchToProfile(3));
    const QByteArray fileBefore = fileBytes(profileFile(3));
    dm->FCurrentProfileInfo.ConfigInfo.LEDConfig.R = 1;
    dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[12].HWFuncCode = 77;
    dm->SaveBackToCurrentProfileInfo();

    dm->RestoreCurrentProfileInfoToDefault();
    EXPECT_EQ(colourOf(dm->FCurrentProfileInfo), kDefaultColours[3]);
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.ButtonFuncInfo[12].HWFuncCode, 77)
        << "untouched by the defaults";
    auto stream = std::make_unique<TMOUSEPROFILEINFO>();
    dm->ReadProfileInfo(*stream, 3);
    EXPECT_EQ(colourOf(*stream), kDefaultColours[3]) << "written back into the stream";
    EXPECT_EQ(fileBytes(profileFile(3)), fileBefore) << "nothing saved";
}

TEST_F(DataModule, ChangeOfFileNameRefusesNamesOfOtherRecords) {
    auto dm = kxtest::startDataModule();
    dm->SaveCurrentProfileInfoToRegistry();
    const QString elsewhere = env.path("elsewhere");
    QDir().mkpath(elsewhere);
    const struct {
        QString path;
        const char* why;
    } refused[] = {
        {elsewhere + "/" + QString(21, QChar(u'n')), "longer than 20 units"},
        {elsewhere + "/KXPROFILE.pfd", "the all-profile record"},
        {elsewhere + "/kxprofilesettinggroup.PFD", "the group record"},
        {elsewhere + "/KXProfile2.PFD", "another profile's name"},
        {elsewhere + "/", "no name"},
        {"Lonely.pfd", "no folder"},
        {QString(1100, QChar(u'd')) + "/p.pfd", "folder longer than its array"},
    };
    const QByteArray groupBefore = imageOf(dm->FProfileSettingGroup);
    for (const auto& c : refused) {
        QString why;
        EXPECT_FALSE(dm->ChangeCurrentProfileFileNameAndPath(c.path, &why)) << c.why;
        EXPECT_FALSE(why.isEmpty()) << c.why;
    }
    EXPECT_EQ(imageOf(dm->FProfileSettingGroup), groupBefore);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), profileFileName(0));

    ASSERT_TRUE(dm->ChangeCurrentProfileFileNameAndPath(elsewhere + "/Mine.pfd"));
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("Mine.pfd"));
    EXPECT_EQ(ReadFixedText(dm->FProfileSettingGroup.ProfileSettingList[0].FileName), QString("Mine.pfd"));
    EXPECT_EQ(ReadFixedText(dm->FProfileSettingGroup.ProfileSettingList[0].FilePath), elsewhere + "/");
    dm->SaveCurrentProfileInfoToRegistry();
    EXPECT_FALSE(storedValue("Mine.pfd").isEmpty());
    EXPECT_FALSE(storedValue(profileFileName(0)).isEmpty()) << "the value under the old name stays";
}

// A profile file that holds only its 60-byte header is refused, or a switch would show the
// previous profile's settings and the next save would write them into that file: the profile
// takes its defaults, and the damaged file is kept beside the original.
TEST_F(DataModule, ShortProfileFileIsRefusedAndNeverCarriesAnotherProfilesBytes) {
    {
        auto dm = kxtest::startDataModule();
        dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 17;
        dm->SaveBackToCurrentProfileInfo();
        kxtest::saveEverything(*dm);
    }
    const QByteArray header = fileBytes(profileFile(2)).left(sizeof(TProfileHeader));
    kxtest::writeFile(profileFile(2), header);

    kxtest::WarningLog log;
    auto dm = kxtest::startDataModule();
    EXPECT_EQ(fileBytes(profileFile(2) + ".damaged"), header);
    EXPECT_TRUE(log.mentions("damaged"));
    ASSERT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 17);
    ASSERT_TRUE(dm->SwitchToProfile(2));
    auto defaults = std::make_unique<TMOUSEPROFILEINFO>();
    RestoreGameProfileToDefault(*defaults);
    ApplyDefaultLedColor(2, *defaults);
    EXPECT_EQ(imageOf(dm->FCurrentProfileInfo), imageOf(*defaults)) << "the defaults, nothing of profile 1";

    kxtest::saveEverything(*dm);
    EXPECT_EQ(fileBytes(profileFile(2)), header) << "left alone until the profile is changed";
    EXPECT_EQ(storedValue(profileFileName(2)), imageOf(*defaults));

    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 4;
    dm->SaveBackToCurrentProfileInfo();
    kxtest::saveEverything(*dm);
    defaults->ConfigInfo.PointerSpeed = 4;
    EXPECT_EQ(fileBytes(profileFile(2)), imageOf(*defaults));
    EXPECT_EQ(fileBytes(profileFile(2) + ".damaged"), header);
}

// A group value cut to 12 bytes takes its defaults with the value names, for a profile without
// its value name could not be saved and the defaults would come back at every start.
TEST_F(DataModule, ShortGroupValueTakesItsDefaultsWithTheNamesSoSavesWork) {
    auto group = std::make_unique<TProfileSettingGroup>();
    RestoreProfileSettingGroupToDefault(*group);
    group->CurrentProfileGroup = 1;
    const QByteArray cut = imageOf(*group).left(12);
    kxtest::storeValue(kGroupValue, cut);

    auto dm = kxtest::startDataModule();
    EXPECT_EQ(storedValue(kGroupValue + ".damaged"), cut);
    EXPECT_EQ(storedValue(kGroupValue).size(), qsizetype(sizeof(TProfileSettingGroup)));
    EXPECT_EQ(dm->FProfileGroupIndex, 0) << "the defaults, not a record of cut bytes";
    for (int i = 0; i < GameProfileCount; ++i)
        EXPECT_EQ(dm->FProfileGroup[static_cast<size_t>(i)]->FileName(), profileFileName(i));

    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 6;
    dm->SaveBackToCurrentProfileInfo();
    kxtest::saveEverything(*dm);
    dm.reset();
    dm = kxtest::startDataModule();
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 6) << "saved, and found at the next start";
}

// A profile file that cannot be read at start-up (here: larger than any profile file is read) is
// left alone by saves of all profiles, rather than overwritten with the defaults that stand in
// for it, until the profile itself changes.
TEST_F(DataModule, UnreadableProfileFileIsLeftAloneBySavesUntilTheProfileChanges) {
    {
        auto dm = kxtest::startDataModule(); // lays down the defaults
    }
    constexpr qint64 huge = qint64(65) << 20;
    {
        QFile f(profileFile(3));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(huge)); // sparse: no disk is used
    }

    kxtest::WarningLog log;
    auto dm = kxtest::startDataModule();
    EXPECT_TRUE(log.mentions(platform::localPath(profileFile(3))));
    kxtest::saveEverything(*dm);
    EXPECT_EQ(QFileInfo(profileFile(3)).size(), huge);
    ASSERT_TRUE(dm->SwitchToProfile(3));
    dm->SaveBackToCurrentProfileInfo(); // written back unchanged: not a change of the profile
    kxtest::saveEverything(*dm);
    EXPECT_TRUE(dm->SaveCurrentProfileInfoToFile()) << "left alone on purpose: not a failed store";
    EXPECT_EQ(QFileInfo(profileFile(3)).size(), huge);
    EXPECT_TRUE(log.mentions("saving all profiles"));

    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 8;
    dm->SaveBackToCurrentProfileInfo();
    kxtest::saveEverything(*dm);
    const QByteArray saved = fileBytes(profileFile(3));
    ASSERT_EQ(saved.size(), qsizetype(sizeof(TMOUSEPROFILEINFO)));
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(saved)->ConfigInfo.PointerSpeed, 8);
}

// A new file name in a folder that does not exist changes the record and the component together,
// so that saves go to the folder where the next start looks.
TEST_F(DataModule, ChangeOfFileNameIntoAMissingFolderKeepsComponentAndRecordInStep) {
    auto dm = kxtest::startDataModule();
    const QString fresh = env.path("fresh");
    ASSERT_FALSE(QDir(fresh).exists());
    ASSERT_TRUE(dm->ChangeCurrentProfileFileNameAndPath(fresh + "/Mine.pfd"));
    EXPECT_TRUE(QDir(fresh).exists());
    const TProfileSettingInfo& entry = dm->FProfileSettingGroup.ProfileSettingList[0];
    EXPECT_EQ(dm->uiProfileGame1->FilePath(), ReadFixedText(entry.FilePath));
    EXPECT_EQ(dm->uiProfileGame1->FileName(), ReadFixedText(entry.FileName));
    ASSERT_TRUE(dm->SaveCurrentProfileInfoToFile());
    EXPECT_EQ(fileBytes(fresh + "/Mine.pfd").size(), qsizetype(sizeof(TMOUSEPROFILEINFO)));

    // Two missing levels: refused, and nothing changes.
    const QByteArray groupBefore = imageOf(dm->FProfileSettingGroup);
    QString why;
    EXPECT_FALSE(dm->ChangeCurrentProfileFileNameAndPath(env.path("a/b/Other.pfd"), &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(imageOf(dm->FProfileSettingGroup), groupBefore);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("Mine.pfd"));
    EXPECT_EQ(dm->uiProfileGame1->FilePath(), fresh + "/");
    EXPECT_FALSE(QDir(env.path("a")).exists());
}
