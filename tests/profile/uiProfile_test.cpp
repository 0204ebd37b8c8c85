#include "device/pubunit_tellmark_records.h"
#include "platform/registry.h"
#include "profile/uiProfile.h"
#include "support/ProfileStore.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <chrono>
#include <csignal>
#include <cstring>
#include <memory>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using kxtest::fileBytes;

namespace {

const QString kKeyPath = "software\\KorbanixGMMouse";

QByteArray randomImage(qsizetype size, unsigned seed) {
    std::mt19937 rng(seed);
    QByteArray data(size, '\0');
    for (char& c : data)
        c = static_cast<char>(rng());
    return data;
}

void setUpRegistry(TuiProfile& p, const QString& value) {
    p.SetRootKey(HKEY_CURRENT_USER);
    p.SetKeyPath(kKeyPath);
    p.SetFileName(value);
}

QByteArray storedValue(const QString& value) {
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser, kKeyPath, false);
    if (!key) return {};
    return key->readBinary(value).value_or(QByteArray());
}

} // namespace

TEST(TuiProfile, ProfileImageRoundTripsByteForByteThroughRegistryAndFile) {
    kxtest::TempEnv env;
    auto original = std::make_unique<TMOUSEPROFILEINFO>();
    const QByteArray noise = randomImage(sizeof(TMOUSEPROFILEINFO), 2024);
    std::memcpy(original.get(), noise.constData(), noise.size()); // gaps and carried areas included

    TuiProfile writer;
    setUpRegistry(writer, "KXProfile1.pfd");
    ASSERT_EQ(writer.Write(original.get(), sizeof(TMOUSEPROFILEINFO)), int(sizeof(TMOUSEPROFILEINFO)));
    EXPECT_EQ(writer.Size(), qint64(sizeof(TMOUSEPROFILEINFO)));
    const QString file = env.path("profiles/KXProfile1.pfd");
    ASSERT_TRUE(writer.SaveStreamToRegistry()) << writer.LastError().toStdString();
    ASSERT_TRUE(writer.SaveStreamToFile(file)) << writer.LastError().toStdString();

    for (bool fromRegistry : {true, false}) {
        TuiProfile reader;
        setUpRegistry(reader, "kxprofile1.PFD");
        ASSERT_TRUE(fromRegistry ? reader.LoadStreamFromRegistry() : reader.LoadStreamFromFile(file));
        auto loaded = std::make_unique<TMOUSEPROFILEINFO>();
        std::memset(loaded.get(), 0xAA, sizeof(TMOUSEPROFILEINFO));
        ASSERT_EQ(reader.Read(loaded.get(), sizeof(TMOUSEPROFILEINFO)), int(sizeof(TMOUSEPROFILEINFO)));
        EXPECT_EQ(std::memcmp(loaded.get(), original.get(), sizeof(TMOUSEPROFILEINFO)), 0)
            << (fromRegistry ? "registry" : "file");
    }
}

TEST(TuiProfile, ShortStoredImageFillsOnlyTheStartOfTheRecord) {
    kxtest::TempEnv env;
    const QString file = env.path("short.pfd");
    kxtest::writeFile(file, QByteArray("\x02\x01\x00\x00", 4));

    TuiProfile p;
    ASSERT_TRUE(p.LoadStreamFromFile(file));
    TMOUSEPROFILEINFO rec;
    std::memset(&rec, 0x5C, sizeof rec);
    EXPECT_EQ(p.Read(&rec, sizeof rec), 4);
    EXPECT_EQ(rec.ProfileHeader.FFileVersion, 258);
    EXPECT_EQ(rec.ProfileHeader.FFileType[0], 0x5C) << "the tail of the record is left as it was";

    // A later write of the whole record brings the stream back to the record's size.
    EXPECT_EQ(p.Write(&rec, sizeof rec), int(sizeof rec));
    EXPECT_EQ(p.Size(), qint64(sizeof rec));
    EXPECT_EQ(p.Stream().size(), qsizetype(sizeof rec));
}

// A component that knows its record refuses a shorter stored image whole, so that the tail of a
// record is never left from another image, and keeps the damaged image beside its original.
TEST(TuiProfile, ShortImageOfAKnownRecordIsRefusedAndKeptBesideTheOriginal) {
    kxtest::TempEnv env;
    const QString file = env.path("KXProfile3.pfd");
    const QByteArray whole = randomImage(sizeof(TProfileSettingGroup), 11);
    const QByteArray cut = randomImage(12, 12);
    for (const bool fromRegistry : {true, false}) {
        const QString original = fromRegistry ? QString("KXProfileSettingGroup.pfd") : file;
        const auto stored = [&](const QString& name) {
            return fromRegistry ? storedValue(name) : fileBytes(name);
        };
        const auto store = [&](const QString& name, const QByteArray& data) {
            if (fromRegistry)
                kxtest::storeValue(name, data);
            else
                kxtest::writeFile(name, data);
        };
        store(original, cut);
        TuiProfile p;
        setUpRegistry(p, "KXProfileSettingGroup.pfd");
        p.SetRecordSize(sizeof(TProfileSettingGroup));
        p.Write(whole.constData(), whole.size());
        const auto load = [&] {
            return fromRegistry ? p.LoadStreamFromRegistry() : p.LoadStreamFromFile(file);
        };

        EXPECT_FALSE(load()) << fromRegistry;
        EXPECT_TRUE(p.LastError().contains("damaged")) << p.LastError().toStdString();
        EXPECT_EQ(p.Stream(), whole) << "the stream keeps its content";
        ASSERT_TRUE(p.HasRefusedImage());
        ASSERT_TRUE(p.KeepRefusedImage()) << p.LastError().toStdString();
        EXPECT_EQ(p.KeptImageName(), original + ".damaged");
        EXPECT_EQ(stored(original + ".damaged"), cut);

        // Refused again at the next start: the same copy is kept once; a different earlier copy
        // is never written over.
        EXPECT_FALSE(load());
        ASSERT_TRUE(p.KeepRefusedImage());
        EXPECT_EQ(p.KeptImageName(), original + ".damaged");
        store(original, cut.left(5));
        EXPECT_FALSE(load());
        ASSERT_TRUE(p.KeepRefusedImage());
        EXPECT_EQ(p.KeptImageName(), original + ".damaged-2");
        EXPECT_EQ(stored(original + ".damaged"), cut);
        EXPECT_EQ(stored(original + ".damaged-2"), cut.left(5));

        // A whole image loads, and nothing is left to keep.
        store(original, whole);
        EXPECT_TRUE(load());
        EXPECT_FALSE(p.HasRefusedImage());
        EXPECT_FALSE(p.KeepRefusedImage());
    }
}

TEST(TuiProfile, LongStoredImageKeepsItsExtraBytesThroughLaterSaves) {
    kxtest::TempEnv env;
    const QByteArray stored = randomImage(sizeof(TALLGAMESINFO) + 100, 7);
    {
        TuiProfile seed;
        setUpRegistry(seed, "KXPROFILE.pfd");
        seed.Write(stored.constData(), stored.size());
        ASSERT_TRUE(seed.SaveStreamToRegistry());
    }
    TuiProfile p;
    setUpRegistry(p, "KXPROFILE.pfd");
    ASSERT_TRUE(p.LoadStreamFromRegistry());
    auto rec = std::make_unique<TALLGAMESINFO>();
    EXPECT_EQ(p.Read(rec.get(), sizeof(TALLGAMESINFO)), int(sizeof(TALLGAMESINFO)));
    rec->CurrentGame = 3;
    p.Write(rec.get(), sizeof(TALLGAMESINFO)); // fewer bytes than the stream: its tail stays
    ASSERT_TRUE(p.SaveStreamToRegistry());

    const QByteArray saved = storedValue("KXPROFILE.pfd");
    ASSERT_EQ(saved.size(), stored.size());
    EXPECT_EQ(saved.mid(sizeof(TALLGAMESINFO)), stored.mid(sizeof(TALLGAMESINFO)));
    int32_t game = 0;
    std::memcpy(&game, saved.constData() + offsetof(TALLGAMESINFO, CurrentGame), 4);
    EXPECT_EQ(game, 3);
}

TEST(TuiProfile, BeforeEventsVetoAndAfterEventsSeeTheStream) {
    kxtest::TempEnv env;
    const QString folder = env.path("p");
    QDir().mkpath(folder);
    const QString file = folder + "/x.pfd";
    kxtest::writeFile(file, "stored");

    TuiProfile p;
    setUpRegistry(p, "x.pfd");
    p.SetFilePath(folder);
    p.Write("mine", 4);

    struct Op {
        const char* name;
        TuiProfileEvent TuiProfile::*before;
        std::function<bool()> run;
    } ops[] = {
        {"save to registry", &TuiProfile::OnBeforeSaveToRegistry, [&] { return p.SaveStreamToRegistry(); }},
        {"load from registry", &TuiProfile::OnBeforeLoadFromRegistry,
         [&] { return p.LoadStreamFromRegistry(); }},
        {"save to file", &TuiProfile::OnBeforeSaveToFile, [&] { return p.SaveStreamToFile(); }},
        {"save to named file", &TuiProfile::OnBeforeSaveToFile, [&] { return p.SaveStreamToFile(file); }},
        {"load from file", &TuiProfile::OnBeforeLoadFromFile, [&] { return p.LoadStreamFromFile(file); }},
    };
    for (const Op& op : ops) {
        bool asked = false;
        p.*op.before = [&](TuiProfileStream& s, bool& bContinue) {
            asked = true;
            EXPECT_TRUE(bContinue) << "called with True";
            EXPECT_EQ(s, QByteArray("mine"));
            bContinue = false;
        };
        EXPECT_FALSE(op.run()) << op.name;
        EXPECT_TRUE(asked) << op.name;
        p.*op.before = nullptr;
    }
    EXPECT_EQ(p.Stream(), QByteArray("mine")) << "a vetoed load keeps the stream";
    EXPECT_EQ(fileBytes(file), QByteArray("stored")) << "a vetoed save writes nothing";
    EXPECT_TRUE(storedValue("x.pfd").isEmpty());

    QStringList after;
    p.OnAfterSaveToRegistry = [&](const TuiProfileStream& s) { after << "reg:" + QString(s); };
    p.OnAfterSaveToFile = [&](const TuiProfileStream& s) { after << "file:" + QString(s); };
    p.OnAfterLoadFromFile = [&](const TuiProfileStream& s) { after << "loaded:" + QString(s); };
    ASSERT_TRUE(p.SaveStreamToRegistry());
    ASSERT_TRUE(p.SaveStreamToFile());
    kxtest::writeFile(file, "other");
    ASSERT_TRUE(p.LoadStreamFromFile(file));
    EXPECT_EQ(after, (QStringList{"reg:mine", "file:mine", "loaded:other"}));
}

TEST(TuiProfile, RegistryNeedsARootAKeyAndAValueName) {
    kxtest::TempEnv env;
    const QString registry = platform::registryRootFolder(platform::RegistryRoot::CurrentUser);
    TuiProfile p;
    p.Write("abc", 3);
    p.SetKeyPath(kKeyPath);
    p.SetFileName("v.pfd");
    EXPECT_EQ(p.RootKey(), 0u);
    EXPECT_FALSE(p.SaveStreamToRegistry());
    EXPECT_FALSE(p.LoadStreamFromRegistry());
    EXPECT_FALSE(QFileInfo::exists(registry)) << "RootKey 0 does not touch the registry";

    setUpRegistry(p, "");
    EXPECT_FALSE(p.SaveStreamToRegistry());

    // A missing value: the key is created, the result is False, the stream unchanged.
    setUpRegistry(p, "v.pfd");
    EXPECT_FALSE(p.LoadStreamFromRegistry());
    EXPECT_TRUE(platform::RegistryKey::open(platform::RegistryRoot::CurrentUser, kKeyPath, false));
    EXPECT_EQ(p.Stream(), QByteArray("abc"));

    // A value of another type is a False result, not an exception.
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser, kKeyPath, false);
    ASSERT_TRUE(key->writeInteger("v.pfd", 5));
    EXPECT_FALSE(p.LoadStreamFromRegistry());
    EXPECT_FALSE(p.LastError().isEmpty());
    EXPECT_EQ(p.Stream(), QByteArray("abc"));
}

TEST(TuiProfile, FilePathTakesOnlyExistingFoldersWithATrailingBackslash) {
    kxtest::TempEnv env;
    const QString a = env.path("a");
    QDir().mkpath(a);
    TuiProfile p;
    p.SetFileName("x.pfd");
    p.Write("data", 4);

    p.SetFilePath(env.path("missing"));
    EXPECT_TRUE(p.FilePath().isEmpty());
    EXPECT_FALSE(p.SaveStreamToFile()) << "no folder yet";

    p.SetFilePath(a);
    EXPECT_EQ(p.FilePath(), a + "\\");
    p.SetFilePath(env.path("missing"));
    EXPECT_EQ(p.FilePath(), a + "\\") << "a missing folder keeps the old one";
    ASSERT_TRUE(p.SaveStreamToFile());
    EXPECT_EQ(fileBytes(a + "/x.pfd"), QByteArray("data"));
    p.SetFilePath(env.root() + "/");
    EXPECT_EQ(p.FilePath(), env.root() + "/") << "a folder ending in the native separator keeps it";

    // A stored file name that would leave the folder is refused.
    p.SetFileName("../escape.pfd");
    EXPECT_FALSE(p.SaveStreamToFile());
    EXPECT_FALSE(QFile::exists(env.path("escape.pfd")));
}

TEST(TuiProfile, SaveToNamedFileCreatesOneFolderLevelOnly) {
    kxtest::TempEnv env;
    TuiProfile p;
    p.Write("data", 4);
    int events = 0;
    p.OnBeforeSaveToFile = [&](TuiProfileStream&, bool&) { ++events; };

    EXPECT_FALSE(p.SaveStreamToFile(env.path("one/two/x.pfd")));
    EXPECT_EQ(events, 0) << "no event when the folder cannot be made";
    EXPECT_FALSE(QFileInfo::exists(env.path("one")));

    ASSERT_TRUE(p.SaveStreamToFile(env.path("one\\x.pfd"))) << "\"\\\" separates folders";
    EXPECT_EQ(events, 1);
    EXPECT_EQ(fileBytes(env.path("one/x.pfd")), QByteArray("data"));
    EXPECT_TRUE(p.FilePath().isEmpty()) << "FilePath and FileName stay as they are";
}

TEST(TuiProfile, RestoreToDefaultHandsTheStreamToTheOwner) {
    TuiProfile p;
    p.RestoreToDefault(); // unassigned: nothing happens
    p.Write("zzzz", 4);
    p.OnRestoreToDefault = [](TuiProfileStream& s) { s[0] = 'd'; };
    p.RestoreToDefault();
    char out[4];
    p.Read(out, 4);
    EXPECT_EQ(QByteArray(out, 4), QByteArray("dzzz"));
}

// A program killed while it saves must leave the old image or the new one, never a torn one.
TEST(TuiProfile, SaveKilledMidwayLeavesAWholeImage) {
    kxtest::TempEnv env;
    const QString folder = env.path("profiles");
    QDir().mkpath(folder);
    const qsizetype size = sizeof(TMOUSEPROFILEINFO);
    const QByteArray images[2] = {randomImage(size, 1), randomImage(size, 2)};

    auto makeProfile = [&] {
        auto p = std::make_unique<TuiProfile>();
        setUpRegistry(*p, "KXProfile1.pfd");
        p->SetFilePath(folder);
        return p;
    };
    {
        auto p = makeProfile();
        p->Write(images[0].constData(), int(size));
        ASSERT_TRUE(p->SaveStreamToFile());
        ASSERT_TRUE(p->SaveStreamToRegistry());
    }

    std::mt19937 rng(99);
    for (int round = 0; round < 12; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            auto p = makeProfile();
            for (unsigned i = 0;; ++i) {
                p->Write(images[i % 2].constData(), int(size));
                p->SaveStreamToFile();
                p->SaveStreamToRegistry();
            }
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + rng() % 20000));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status));

        auto p = makeProfile();
        ASSERT_TRUE(p->LoadStreamFromFile(folder + "/KXProfile1.pfd"));
        EXPECT_TRUE(p->Stream() == images[0] || p->Stream() == images[1]) << "file torn in round " << round;
        ASSERT_TRUE(p->LoadStreamFromRegistry());
        EXPECT_TRUE(p->Stream() == images[0] || p->Stream() == images[1]) << "value torn in round " << round;
    }
}
