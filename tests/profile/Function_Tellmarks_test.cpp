#include "device/pubunit_tellmark_text.h"
#include "platform/fs.h"
#include "profile/DMUnit.h"
#include "profile/DMUnit_defaults.h"
#include "profile/Function_Tellmarks.h"
#include "support/ProfileStore.h"
#include "support/SmallFileSystem.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using kxtest::fileBytes;
using kxtest::imageOf;
using kxtest::recordOf;
using kxtest::storedValue;

namespace {

QByteArray profileImage(int32_t version, qsizetype size, uint16_t pointerSpeed = 9) {
    auto p = std::make_unique<TMOUSEPROFILEINFO>();
    RestoreGameProfileToDefault(*p);
    p->ProfileHeader.FFileVersion = version;
    p->ConfigInfo.PointerSpeed = pointerSpeed;
    QByteArray image = imageOf(*p);
    image.resize(size, '\x5A');
    return image;
}

// Runs the profile file operations against a data module of its own, with scripted dialogs.
class ProfileFiles : public ::testing::Test {
protected:
    void SetUp() override {
        QDir().mkpath(env.path("program"));
        platform::setProgramFolder(env.path("program"));
        ProfileFileDialogs() = {
            [this](const QString& folder, const QString& filter) {
                asked << "open " + folder + " " + filter;
                return answer;
            },
            [this](const QString& folder, const QString& filter, const QString& suffix) {
                asked << "save " + folder + " " + filter + " " + suffix;
                return answer;
            },
            [this](const QString& text) { messages << text; },
        };
        dm = kxtest::startDataModule();
        QDir().mkpath(env.path("chosen"));
    }
    void TearDown() override {
        dm.reset();
        ResetProfileFileDialogs();
        platform::setProgramFolder(QString());
    }

    kxtest::TempEnv env;
    std::unique_ptr<TDM, void (*)(TDM*)> dm{nullptr, nullptr};
    QString answer; // the file the user picks; empty for Cancel
    QStringList asked, messages;
};

} // namespace

TEST(AddTrailingBackslash, AppendsOnlyWhenMissing) {
    EXPECT_EQ(AddTrailingBackslash(""), QString("\\"));
    EXPECT_EQ(AddTrailingBackslash("a"), QString("a\\"));
    EXPECT_EQ(AddTrailingBackslash("a\\"), QString("a\\"));
    EXPECT_EQ(AddTrailingBackslash("/home/u/"), QString("/home/u/"));
}

TEST_F(ProfileFiles, VersionCheckAcceptsOnly258AndRefusesNonProfiles) {
    const struct {
        QByteArray data;
        TProfileFileCheck expected;
    } cases[] = {
        {profileImage(258, 4), TProfileFileCheck::TooShort},
        {profileImage(258, sizeof(TMOUSEPROFILEINFO) - 1), TProfileFileCheck::TooShort},
        {profileImage(258, sizeof(TMOUSEPROFILEINFO)), TProfileFileCheck::Valid},
        {profileImage(258, 200000), TProfileFileCheck::Valid},
        {profileImage(257, sizeof(TMOUSEPROFILEINFO)), TProfileFileCheck::WrongVersion},
        {profileImage(259, 200000), TProfileFileCheck::WrongVersion},
        {QByteArray("\x02\x01", 2), TProfileFileCheck::TooShort},
        {profileImage(258, MaxProfileFileSize + 1), TProfileFileCheck::TooLarge},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString file = env.path(QString("v%1.pfd").arg(n++));
        kxtest::writeFile(file, c.data);
        EXPECT_EQ(CheckProfileFileVersion(file), c.expected) << "case " << n;
    }
    EXPECT_EQ(CheckProfileFileVersion(env.path("missing.pfd")), TProfileFileCheck::WrongVersion);
}

TEST_F(ProfileFiles, LoadProfileFileTakesAValidFileIntoTheCurrentProfile) {
    const QString preset = env.path("program/KXPresetProfile1.pfd");
    kxtest::writeFile(preset, profileImage(258, sizeof(TMOUSEPROFILEINFO), 14));
    ASSERT_TRUE(LoadProfileFile(preset));
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 14);
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(storedValue("KXProfile1.pfd"))->ConfigInfo.PointerSpeed, 14);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("KXProfile1.pfd")) << "keeps its own file name";

    // A file shorter than the record is refused whole: it never fills only the start of the
    // working copy.
    kxtest::writeFile(preset, profileImage(258, 60, 5));
    EXPECT_FALSE(LoadProfileFile(preset));
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 14);

    // Refused files change nothing.
    const QByteArray before = storedValue("KXProfile1.pfd");
    for (int32_t version : {257, 259}) {
        kxtest::writeFile(preset, profileImage(version, sizeof(TMOUSEPROFILEINFO), 3));
        EXPECT_FALSE(LoadProfileFile(preset)) << version;
    }
    EXPECT_FALSE(LoadProfileFile(env.path("missing.pfd")));
    EXPECT_FALSE(LoadProfileFile(""));
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 14);
    EXPECT_EQ(storedValue("KXProfile1.pfd"), before);
}

// A preset that is missing, short or of another version is refused with a message saying what is
// wrong with it, so that the user who clicked learns why nothing happened.
TEST_F(ProfileFiles, ARefusedFileSaysWhatIsWrongWithIt) {
    const struct {
        const char* name;
        QByteArray data; // none: the file is missing
        const char* message;
    } cases[] = {
        {"missing", {}, "The profile file cannot be found."},
        {"short", profileImage(258, 60), "This file is too short to be a profile."},
        {"older", profileImage(257, sizeof(TMOUSEPROFILEINFO)), "This file is not a profile of this version."},
        {"newer", profileImage(259, sizeof(TMOUSEPROFILEINFO)), "This file is not a profile of this version."},
        {"huge", profileImage(258, MaxProfileFileSize + 1), "This file is too large to be a profile."},
    };
    const QByteArray before = storedValue("KXProfile1.pfd");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = env.path(QString("chosen/%1.pfd").arg(c.name));
        if (!c.data.isNull()) kxtest::writeFile(file, c.data);
        // The preset ("Default Profile") and a file chosen in the open dialog ("Load from file").
        messages.clear();
        EXPECT_FALSE(LoadProfileFile(file));
        answer = file;
        EXPECT_FALSE(LoadProfileFileDialog(GetProfileFolder()));
        EXPECT_EQ(messages, QStringList({c.message, c.message}));
    }
    EXPECT_EQ(storedValue("KXProfile1.pfd"), before);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("KXProfile1.pfd"));
}

TEST_F(ProfileFiles, LoadThroughTheDialogMovesTheProfileToTheChosenFile) {
    const QString chosen = env.path("chosen/Tournament.pfd");
    const QByteArray image = profileImage(258, sizeof(TMOUSEPROFILEINFO), 18);
    kxtest::writeFile(chosen, image);
    answer = chosen;

    ASSERT_TRUE(LoadProfileFileDialog(GetProfileFolder()));
    EXPECT_EQ(asked, QStringList{"open " + GetProfileFolder() + "/ pfd (*.pfd)"});
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 18);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("Tournament.pfd"));
    EXPECT_EQ(storedValue("Tournament.pfd"), image);
    auto group = recordOf<TProfileSettingGroup>(storedValue("KXProfileSettingGroup.pfd"));
    EXPECT_EQ(ReadFixedText(group->ProfileSettingList[0].FileName), QString("Tournament.pfd"));
    EXPECT_EQ(fileBytes(chosen), image) << "the chosen file is not rewritten";

    // The next start reads the profile from the chosen file.
    kxtest::writeFile(chosen, profileImage(258, sizeof(TMOUSEPROFILEINFO), 19));
    dm.reset();
    dm = kxtest::startDataModule();
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 19);
}

// A file in a folder this user cannot write (a read-only stick) could not take the profile's
// saves, and every Apply would fail on it: its content is loaded, and the profile keeps its file.
TEST_F(ProfileFiles, LoadThroughTheDialogFromAReadOnlyFolderTakesTheContentOnly) {
    const QString chosen = env.path("chosen/Tournament.pfd");
    const QByteArray image = profileImage(258, sizeof(TMOUSEPROFILEINFO), 18);
    kxtest::writeFile(chosen, image);
    answer = chosen;
    const QString folderBefore = dm->uiProfileGame1->FilePath();
    kxtest::ReadOnlyFolder stick(env.path("chosen"));
    if (!stick.madeReadOnly()) GTEST_SKIP() << stick.error().toStdString();

    ASSERT_TRUE(LoadProfileFileDialog(GetProfileFolder()));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed, 18);
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("KXProfile1.pfd"));
    EXPECT_EQ(dm->uiProfileGame1->FilePath(), folderBefore);
    auto group = recordOf<TProfileSettingGroup>(storedValue("KXProfileSettingGroup.pfd"));
    EXPECT_EQ(ReadFixedText(group->ProfileSettingList[0].FileName), QString("KXProfile1.pfd"));
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(storedValue("KXProfile1.pfd"))->ConfigInfo.PointerSpeed, 18);

    // An edit of the profile is stored where it was kept before.
    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 5;
    dm->SaveBackToCurrentProfileInfo();
    EXPECT_TRUE(dm->SaveBackAllProfileInfoToFile());
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(fileBytes(GetProfileFolder() + "/KXProfile1.pfd"))
                  ->ConfigInfo.PointerSpeed,
              5);
    EXPECT_EQ(fileBytes(chosen), image);
}

TEST_F(ProfileFiles, LoadThroughTheDialogRefusesWithoutChangingAnything) {
    const QByteArray groupBefore = storedValue("KXProfileSettingGroup.pfd");
    const QByteArray profileBefore = storedValue("KXProfile1.pfd");
    const struct {
        QString name;
        QByteArray data;
        bool explained;
    } cases[] = {
        {"", {}, false},                                                        // cancelled
        {"Old.pfd", profileImage(257, sizeof(TMOUSEPROFILEINFO)), true},        // wrong version
        {"KXProfile2.pfd", profileImage(258, sizeof(TMOUSEPROFILEINFO)), true}, // another profile's value
        {"KXPROFILE.pfd", profileImage(258, sizeof(TMOUSEPROFILEINFO)), true},  // the all-profile value
        {"A name far too long.pfd", profileImage(258, sizeof(TMOUSEPROFILEINFO)), true},
        {"Huge.pfd", profileImage(258, MaxProfileFileSize + 1), true},
        {"Tiny.pfd", QByteArray("\x02", 1), true},
    };
    for (const auto& c : cases) {
        messages.clear();
        answer = c.name.isEmpty() ? QString() : env.path("chosen/" + c.name);
        if (!c.name.isEmpty()) kxtest::writeFile(answer, c.data);
        EXPECT_FALSE(LoadProfileFileDialog(GetProfileFolder())) << c.name.toStdString();
        EXPECT_EQ(messages.size(), c.explained ? 1 : 0) << c.name.toStdString();
    }
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("KXProfile1.pfd"));
    EXPECT_EQ(storedValue("KXProfileSettingGroup.pfd"), groupBefore);
    EXPECT_EQ(storedValue("KXProfile1.pfd"), profileBefore);
    EXPECT_TRUE(storedValue("KXPROFILE.pfd").size() == qsizetype(sizeof(TALLGAMESINFO)));
}

// Saving profile 1 as the stored file of another profile is refused, however the path names it,
// as it would replace that profile without a word.
TEST_F(ProfileFiles, SaveRefusesTheStoredFileOfAnotherProfile) {
    const QString folder = GetProfileFolder();
    QFile::link(folder, env.path("linked"));
    kxtest::writeFile(folder + "/Other.pfd", "an export of an earlier day");
    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 4;
    dm->SaveBackToCurrentProfileInfo();
    const struct {
        QString chosen;
        bool refused;
    } cases[] = {
        {folder + "/KXProfile2.pfd", true},
        {folder + "/../" + QFileInfo(folder).fileName() + "/KXProfile3.pfd", true},
        {env.path("linked/KXProfile5.pfd"), true},
        {folder + "/KXProfile1.pfd", false}, // the current profile's own file
        {folder + "/Other.pfd", false},      // any other file is replaced
        {folder + "/kxprofile2.pfd", false}, // file names keep their case
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const QString target = QFileInfo(c.chosen).canonicalFilePath();
        const QByteArray before = target.isEmpty() ? QByteArray() : fileBytes(target);
        messages.clear();
        answer = c.chosen;
        EXPECT_EQ(SaveProfileFileDialog(folder), !c.refused);
        if (c.refused) {
            EXPECT_EQ(messages, QStringList{"This file stores another of your profiles. Please choose another name."});
            EXPECT_EQ(fileBytes(target), before) << "the other profile is kept";
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(fileBytes(c.chosen))->ConfigInfo.PointerSpeed, 4);
        }
    }
}

TEST_F(ProfileFiles, SaveThroughTheDialogWritesTheSavedStateAfterAWriteProbe) {
    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 4;
    dm->SaveBackToCurrentProfileInfo();
    dm->FCurrentProfileInfo.ConfigInfo.PointerSpeed = 5; // not written back

    QDir().mkpath(env.path("chosen/tmp2323")); // a leftover of an old probe does not matter
    answer = env.path("chosen/Export.pfd");
    ASSERT_TRUE(SaveProfileFileDialog(env.path("chosen")));
    EXPECT_EQ(asked, QStringList{"save " + env.path("chosen") + "/ pfd (*.pfd) pfd"});
    EXPECT_EQ(recordOf<TMOUSEPROFILEINFO>(fileBytes(answer))->ConfigInfo.PointerSpeed, 4);
    EXPECT_EQ(QDir(env.path("chosen")).entryList(QDir::Files | QDir::Hidden), QStringList{"Export.pfd"})
        << "the probe leaves nothing behind";
    EXPECT_EQ(dm->uiProfileGame1->FileName(), QString("KXProfile1.pfd"));
    EXPECT_TRUE(messages.isEmpty());

    // A folder that cannot take a file: the message, and nothing written.
    answer = env.path("nowhere/Export.pfd");
    EXPECT_FALSE(SaveProfileFileDialog(env.path("chosen")));
    EXPECT_EQ(messages, QStringList{"No permission to save file!please change directory!"});
    EXPECT_FALSE(QDir(env.path("nowhere")).exists());

    // A write that fails after the probe is reported, not taken for success.
    messages.clear();
    answer = env.path("chosen/tmp2323");
    EXPECT_FALSE(SaveProfileFileDialog(env.path("chosen")));
    EXPECT_EQ(messages.size(), 1);

    answer.clear();
    EXPECT_FALSE(SaveProfileFileDialog(env.path("chosen")));
}
