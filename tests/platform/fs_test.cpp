#include "platform/fs.h"
#include "support/OtherUser.h"
#include "support/SmallFileSystem.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <ctime>
#include <optional>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

TEST(JoinPath, TreatsBackslashAsSeparatorAndAvoidsDoubles) {
    struct Case {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/a/b", "c.pfd", "/a/b/c.pfd"},
        {"/a/b/", "c.pfd", "/a/b/c.pfd"},
        {"/a/b\\", "c.pfd", "/a/b/c.pfd"},
        {"C:\\Users\\x", "Korbanix\\p.pfd", "C:/Users/x/Korbanix/p.pfd"},
        {"/a", "/b", "/a/b"},
        {"", "b", "b"},
        {"/a", "", "/a"},
        {"/", "b", "/b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(joinPath(c.folder, c.name), QString(c.joined)) << c.folder << " + " << c.name;
}

TEST(Files, CreateOneLevelAndReadBack) {
    kxtest::TempEnv env;
    const QString folder = env.path("one");
    EXPECT_FALSE(folderExists(folder));
    EXPECT_TRUE(createFolder(folder));
    EXPECT_FALSE(createFolder(folder)) << "an existing folder is not created again";
    EXPECT_FALSE(createFolder(env.path("missing/two"))) << "only one level is created";
    EXPECT_TRUE(folderExists(folder));

    const QString file = joinPath(folder, "data.bin");
    EXPECT_FALSE(fileExists(file));
    QByteArray bytes("\x00\x01\x02zz", 5);
    ASSERT_TRUE(replaceFileAtomically(file, bytes));
    EXPECT_TRUE(fileExists(file));
    EXPECT_FALSE(fileExists(folder)) << "a folder is not a file";
    EXPECT_EQ(readWholeFile(file).value(), bytes);

    ASSERT_TRUE(replaceFileAtomically(file, "new"));
    EXPECT_EQ(readWholeFile(file).value(), QByteArray("new"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no temporary file is left";
}

TEST(Files, ReadRefusesMissingFoldersAndOversizedFiles) {
    kxtest::TempEnv env;
    QString error;
    EXPECT_FALSE(readWholeFile(env.path("nope"), 100, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(readWholeFile(env.root()));
    kxtest::writeFile(env.path("big"), QByteArray(101, 'x'));
    EXPECT_FALSE(readWholeFile(env.path("big"), 100));
    EXPECT_TRUE(readWholeFile(env.path("big"), 101));
}

TEST(Files, ReadRefusesANamedPipeWithoutWaitingForAWriter) {
    kxtest::TempEnv env;
    const QByteArray fifo = QFile::encodeName(env.path("pipe"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(readWholeFile(env.path("pipe"), 100, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(Files, ReplaceFailsInMissingFolderAndKeepsNothing) {
    kxtest::TempEnv env;
    QString error;
    EXPECT_FALSE(replaceFileAtomically(env.path("missing/x"), "data", &error));
    EXPECT_FALSE(error.isEmpty());
}

// A failed write names what it could not write and the system's reason, for the user's message:
// the folder where no file could be made, the file itself otherwise; the next write starts afresh.
TEST(Files, AFailedWriteNamesWhatItCouldNotWriteAndWhy) {
    kxtest::TempEnv env;
    const QString folder = env.path("stick");
    QDir().mkpath(folder);
    {
        kxtest::ReadOnlyFolder stick(folder);
        if (!stick.madeReadOnly()) GTEST_SKIP() << stick.error().toStdString();
        EXPECT_FALSE(platform::replaceFileAtomically(folder + "/a.pfd", "x"));
        EXPECT_EQ(platform::lastWriteFailure().path, folder + "/");
        EXPECT_EQ(platform::lastWriteFailure().error, EROFS);
        EXPECT_FALSE(platform::createFolder(folder + "/sub"));
        EXPECT_EQ(platform::lastWriteFailure().path, folder + "/sub");
        EXPECT_EQ(platform::lastWriteFailure().error, EROFS);
    }
    QDir().mkpath(folder + "/taken.pfd"); // a folder where the file should be
    EXPECT_FALSE(platform::replaceFileAtomically(folder + "/taken.pfd", "x"));
    EXPECT_EQ(platform::lastWriteFailure().path, folder + "/taken.pfd");
    EXPECT_EQ(platform::lastWriteFailure().error, EISDIR);
    EXPECT_TRUE(platform::replaceFileAtomically(folder + "/a.pfd", "x"));
    EXPECT_EQ(platform::lastWriteFailure().error, 0);
}

namespace {
// Every file left in a folder, hidden ones (a stray temporary file) included.
QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Sets the process's umask for one test.
struct ScopedUmask {
    explicit ScopedUmask(mode_t mask) : saved(::umask(mask)) {}
    ~ScopedUmask() { ::umask(saved); }
    mode_t saved;
};

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return mode_t(-1);
    return st.st_mode & 07777;
}
} // namespace

TEST(Files, ReplaceWritesNamesUpToTheLongestTheFolderAllows) {
    // The temporary file's name is short and does not grow with the target's, so that no name
    // the folder allows fails with "File name too long".
    kxtest::TempEnv env;
    for (int length : {200, 247, 248, 254, 255}) {
        const QString name(length, QLatin1Char('n'));
        QString error;
        EXPECT_TRUE(replaceFileAtomically(env.path(name), "data", &error)) << length << ": " << error.toStdString();
        EXPECT_EQ(readWholeFile(env.path(name)), QByteArray("data")) << length;
        EXPECT_TRUE(QFile::remove(env.path(name)));
    }
    QString error;
    EXPECT_FALSE(replaceFileAtomically(env.path(QString(256, QLatin1Char('n'))), "data", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(filesIn(env.root()).isEmpty()) << "no temporary file is left";
}

// Saving the same bytes again (every store save rewrites records that have not changed) leaves
// the file alone: no new file is renamed over it, so there is nothing to fsync. Other bytes,
// also of the same length, still replace it.
TEST(Files, ReplacingWithTheBytesAlreadyThereLeavesTheFileAlone) {
    kxtest::TempEnv env;
    const QString file = env.path("value.bin");
    ASSERT_TRUE(replaceFileAtomically(file, "abcd"));
    auto inode = [&] {
        struct stat st {};
        EXPECT_EQ(::stat(QFile::encodeName(file).constData(), &st), 0);
        return st.st_ino;
    };
    const auto first = inode();
    ASSERT_TRUE(replaceFileAtomically(file, "abcd"));
    EXPECT_EQ(inode(), first) << "the same bytes were written again";
    for (const QByteArray& other : {QByteArray("abce"), QByteArray("abcde"), QByteArray("abc")}) {
        const auto before = inode();
        ASSERT_TRUE(replaceFileAtomically(file, other));
        EXPECT_NE(inode(), before) << other.constData();
        EXPECT_EQ(readWholeFile(file).value_or(QByteArray()), other);
    }
    EXPECT_EQ(QDir(env.root()).entryList(QDir::Files | QDir::Hidden), QStringList{"value.bin"});
}

TEST(Files, SaveKeepsTheFileModeInsteadOfWideningIt) {
    // A save keeps the old file's mode rather than setting 0644 whatever that mode and the umask,
    // so that a 0600 file of recorded keystrokes never becomes world-readable.
    struct Case {
        const char* name;
        mode_t umask;
        std::optional<mode_t> oldMode; // nullopt: the file is new
        mode_t expected;
    } cases[] = {
        {"private file stays private", 022, 0600, 0600},
        {"group-readable file stays so", 022, 0640, 0640},
        {"an existing mode wins over the umask", 077, 0664, 0664},
        {"read-only file stays read-only", 022, 0400, 0400},
        {"new file under 022", 022, std::nullopt, 0644},
        {"new file under 077", 077, std::nullopt, 0600},
        {"new file under 002", 002, std::nullopt, 0664},
    };
    for (const auto& c : cases) {
        kxtest::TempEnv env;
        const QString file = env.path("keys.macro");
        if (c.oldMode) {
            kxtest::writeFile(file, "old");
            ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), *c.oldMode), 0);
        }
        ScopedUmask mask(c.umask);
        QString error;
        ASSERT_TRUE(replaceFileAtomically(file, "new", &error)) << c.name << ": " << error.toStdString();
        EXPECT_EQ(modeOf(file), c.expected) << c.name;
        EXPECT_EQ(readWholeFile(file), QByteArray("new")) << c.name;
    }
}

TEST(Files, SaveThroughASymlinkChangesItsTargetAndKeepsTheLink) {
    // A save through a link writes the file the link points to and keeps the link: replacing the
    // link with a plain file would leave that file with the old data.
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> links; // link -> what it points to
        const char* target;                                     // the file that must change
        bool targetExists;                                      // as a 0600 file
    } cases[] = {
        {"absolute link", {{"home/p.pfd", "@/store/p.pfd"}}, "store/p.pfd", true},
        {"relative link to another folder", {{"home/p.pfd", "../store/p.pfd"}}, "store/p.pfd", true},
        {"chain of links", {{"home/p.pfd", "q.pfd"}, {"home/q.pfd", "../store/p.pfd"}}, "store/p.pfd", true},
        {"link to a file not yet made", {{"home/p.pfd", "../store/new.pfd"}}, "store/new.pfd", false},
    };
    for (const auto& c : cases) {
        kxtest::TempEnv env;
        ASSERT_TRUE(QDir().mkpath(env.path("home")));
        ASSERT_TRUE(QDir().mkpath(env.path("store")));
        if (c.targetExists) {
            kxtest::writeFile(env.path(c.target), "old");
            ASSERT_EQ(::chmod(QFile::encodeName(env.path(c.target)).constData(), 0600), 0);
        }
        for (const auto& [link, to] : c.links) {
            const QString dest = to[0] == '@' ? env.path(to + 1) : QString(to);
            ASSERT_EQ(::symlink(QFile::encodeName(dest).constData(), QFile::encodeName(env.path(link)).constData()), 0);
        }
        QString error;
        ASSERT_TRUE(replaceFileAtomically(env.path("home/p.pfd"), "new", &error)) << c.name << ": " << error.toStdString();
        for (const auto& [link, to] : c.links)
            EXPECT_TRUE(QFileInfo(env.path(link)).isSymLink()) << c.name << ": " << link;
        EXPECT_EQ(readWholeFile(env.path(c.target)), QByteArray("new")) << c.name;
        EXPECT_EQ(readWholeFile(env.path("home/p.pfd")), QByteArray("new")) << c.name;
        if (c.targetExists) {
            EXPECT_EQ(modeOf(env.path(c.target)), mode_t(0600)) << c.name;
        }
        EXPECT_EQ(filesIn(env.path("store")), QStringList{QFileInfo(c.target).fileName()}) << c.name;
    }
}

TEST(Files, SaveThroughALinkLoopFailsAndWritesNothing) {
    kxtest::TempEnv env;
    ASSERT_EQ(::symlink("b", QFile::encodeName(env.path("a")).constData()), 0);
    ASSERT_EQ(::symlink("a", QFile::encodeName(env.path("b")).constData()), 0);
    QString error;
    EXPECT_FALSE(replaceFileAtomically(env.path("a"), "new", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(env.path("a")).isSymLink());
    EXPECT_EQ(filesIn(env.root()).size(), 2) << "only the two links";
}

// What root writes (the driver copy, the service records, the device tree, logs) goes into an
// open folder and never through a link: the link stays, what it names is untouched.
TEST(Files, RootsWritersNeverWriteThroughALink) {
    kxtest::TempEnv env;
    const QString folder = env.path("state");
    QDir().mkpath(folder);
    kxtest::writeFile(env.path("victim"), "private");
    QFile::link(env.path("victim"), folder + "/record.json");
    QFile::link(env.path("victim"), folder + "/journal.log");
    const int fd = ::open(QFile::encodeName(folder).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    QString error;
    EXPECT_FALSE(replaceFileAt(fd, "record.json", "root's record", &error));
    EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();
    EXPECT_FALSE(appendToFileAt(fd, "journal.log", "root's line\n", &error));
    EXPECT_TRUE(error.contains("symbolic link")) << error.toStdString();
    EXPECT_EQ(readWholeFile(env.path("victim")).value(), "private");
    EXPECT_TRUE(QFileInfo(folder + "/record.json").isSymLink());
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2) << "no temporary left";

    // A new file gets the mode asked for whatever the umask; an existing one keeps its own.
    const mode_t previous = ::umask(0);
    ASSERT_TRUE(replaceFileAt(fd, "new.json", "one", &error)) << error.toStdString();
    ::umask(previous);
    EXPECT_EQ(QFileInfo(folder + "/new.json").permissions(),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup |
                  QFile::ReadOther);
    ASSERT_TRUE(appendToFileAt(fd, "plain.log", "a\n", &error));
    ASSERT_TRUE(appendToFileAt(fd, "plain.log", "b\n", &error));
    EXPECT_EQ(readWholeFile(folder + "/plain.log").value(), "a\nb\n");
    ::close(fd);
}

// Root appends only to a file that no other user may change: not to another user's file, nor to
// one its group or others may write (what root appended there could be rewritten or read back).
TEST(Files, RootsAppenderLeavesAFileOthersOwnOrMayWriteAlone) {
    const struct {
        const char* name;
        mode_t mode;
        bool otherUsers;
        const char* refused; // nullptr: appended
    } cases[] = {
        {"our own file, for us alone", 0600, false, nullptr},
        {"our own file, readable by all", 0644, false, nullptr},
        {"writable by others", 0666, false, "is writable by others"},
        {"writable by its group", 0620, false, "is writable by its group"},
        {"another user's file", 0600, true, "belongs to user 54321"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.otherUsers && !kxtest::OtherUser::availableForCase(c.name)) continue;
        kxtest::TempEnv env;
        const QString file = env.path("tool.log");
        kxtest::writeFile(file, "before\n");
        ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
        if (c.otherUsers) kxtest::OtherUser::give(file);
        const int fd = ::open(QFile::encodeName(env.root()).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        QString error;
        const bool appended = appendToFileAt(fd, "tool.log", "root's line\n", &error);
        ::close(fd);
        if (!c.refused) {
            EXPECT_TRUE(appended) << error.toStdString();
            EXPECT_EQ(readWholeFile(file).value(), "before\nroot's line\n");
            continue;
        }
        EXPECT_FALSE(appended);
        EXPECT_TRUE(error.contains(c.refused)) << error.toStdString();
        EXPECT_EQ(readWholeFile(file).value(), "before\n");
    }
}

TEST(Files, OnlyOwnTemporaryFilesOlderThanTheLimitAreSweptAway) {
    kxtest::TempEnv env;
    const QString folder = env.path("store");
    QDir().mkpath(folder);
    constexpr qint64 kLimit = 600;
    struct Case {
        const char* name;
        qint64 ageSeconds;
        bool removed;
    } cases[] = {
        {".kx-a1B2c3", 11 * 60, true},   // a save cut short long ago
        {".kx-ZZZZZZ", 3600, true},
        {".kx-a1B2c4", 30, false},        // may be a save in progress
        {".kx-a1B2c", 3600, false},       // not the save's kind of name
        {".kx-a1B2c3d", 3600, false},
        {".kx-a1B2c_", 3600, false},
        {"kx-a1B2c3", 3600, false},
        {".kx-a1B2c3.pfd", 3600, false},
        {"KXProfile1.pfd", 3600, false},
    };
    const auto setAge = [](const QString& path, qint64 seconds) {
        const timespec when[2] = {{::time(nullptr) - seconds, 0}, {::time(nullptr) - seconds, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), when, AT_SYMLINK_NOFOLLOW), 0);
    };
    for (const Case& c : cases) {
        kxtest::writeFile(folder + "/" + c.name, "x");
        setAge(folder + "/" + c.name, c.ageSeconds);
    }
    // A folder and a link of the save's kind of name are not its files.
    QDir().mkpath(folder + "/.kx-folder");
    setAge(folder + "/.kx-folder", 3600);
    ASSERT_EQ(::symlink("KXProfile1.pfd", QFile::encodeName(folder + "/.kx-link01").constData()), 0);
    setAge(folder + "/.kx-link01", 3600);

    EXPECT_EQ(removeStaleTemporaryFiles(folder, kLimit), 2);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(folder + "/" + c.name), !c.removed) << c.name;
    EXPECT_TRUE(QFileInfo(folder + "/.kx-folder").isDir());
    EXPECT_TRUE(QFileInfo(folder + "/.kx-link01").isSymLink());
    EXPECT_EQ(removeStaleTemporaryFiles(env.path("missing"), kLimit), 0);
}

TEST(ProgramFolder, OverrideWins) {
    setProgramFolder("/some/where");
    EXPECT_EQ(programFolder(), QString("/some/where"));
    setProgramFolder({});
    EXPECT_FALSE(programFolder().isEmpty());
}
