// What a program that runs as root may trust: a path with every folder above it, the descriptors
// that were checked, and the KX_* switches as root.

#include "platform/trust.h"

#include "platform/fs.h"
#include "platform/service.h"

#include "support/OtherUser.h"
#include "support/TempEnv.h"
#include "support/WarningLog.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using kxtest::OtherUser;

// A folder tree under the test's own folder: top/mid/leaf/file, every level 0755, the file 0644.
struct Tree {
    explicit Tree(kxtest::TempEnv& env) : top(env.path("top")) {
        QDir().mkpath(leaf());
        kxtest::writeFile(file(), "data");
        for (const QString& f : {top, mid(), leaf()})
            ::chmod(QFile::encodeName(f).constData(), 0755);
        ::chmod(QFile::encodeName(file()).constData(), 0644);
    }
    QString mid() const { return top + "/mid"; }
    QString leaf() const { return mid() + "/leaf"; }
    QString file() const { return leaf() + "/file"; }
    QString top;
};

void chmodPath(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

TEST(Trust, EveryFolderAboveAPathCounts) {
    const struct {
        const char* name;
        std::function<void(const Tree&)> prepare;
        const char* refused; // nullptr: the file passes
        bool needsOtherUser = false;
    } cases[] = {
        {"every level root's or ours, writable by no one else", {}, nullptr},
        {"the file's own folder writable by others", [](const Tree& t) { chmodPath(t.leaf(), 0777); },
         "/leaf is writable by others"},
        {"a folder two levels up writable by its group", [](const Tree& t) { chmodPath(t.mid(), 0775); },
         "/mid is writable by its group"},
        {"a sticky folder writable by others, like /tmp", [](const Tree& t) { chmodPath(t.mid(), 01777); },
         nullptr},
        {"a folder on the way is a symbolic link",
         [](const Tree& t) {
             QFile::rename(t.mid(), t.top + "/real");
             QFile::link(t.top + "/real", t.mid());
         },
         "/mid is a symbolic link"},
        {"the file itself writable by its group", [](const Tree& t) { chmodPath(t.file(), 0664); },
         "/file is writable by its group"},
        {"the file is missing", [](const Tree& t) { QFile::remove(t.file()); }, "cannot be opened"},
        {"a folder on the way belongs to another user", [](const Tree& t) { OtherUser::give(t.mid()); },
         "/mid belongs to user 54321", true},
        {"a sticky folder of another user", [](const Tree& t) {
             chmodPath(t.mid(), 01777);
             OtherUser::give(t.mid());
         },
         "/mid belongs to user 54321", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOtherUser && !OtherUser::availableForCase(c.name)) continue;
        kxtest::TempEnv env;
        const Tree tree(env);
        if (c.prepare) c.prepare(tree);
        QString reason;
        const bool trusted = platform::isTrustedPath(tree.file(), &reason);
        if (!c.refused) {
            EXPECT_TRUE(trusted) << reason.toStdString();
            continue;
        }
        EXPECT_FALSE(trusted);
        EXPECT_TRUE(reason.contains(c.refused)) << reason.toStdString();
    }
    QString reason;
    EXPECT_FALSE(platform::isTrustedPath("relative/file", &reason));
    EXPECT_TRUE(reason.contains("not an absolute path")) << reason.toStdString();
}

TEST(Trust, DescriptorsKeepWhatWasCheckedWhenThePathChanges) {
    kxtest::TempEnv env;
    const Tree tree(env);
    QString reason;
    const platform::TrustedFd leaf = platform::openTrusted(tree.leaf(), &reason);
    ASSERT_TRUE(leaf.isFolder()) << reason.toStdString();
    // The checked folder is swapped for another one after the check: reads through its
    // descriptor still see the folder that was checked.
    QFile::rename(tree.leaf(), tree.mid() + "/checked");
    kxtest::writeFile(tree.leaf() + "/file", "swapped in");
    EXPECT_EQ(platform::readTrustedFile(leaf, tree.leaf(), "file", 100, &reason).value_or("none"), "data");

    // A link in a checked folder is never read through; an entry others may write is refused.
    QFile::link(tree.file(), tree.mid() + "/checked/link");
    EXPECT_FALSE(platform::readTrustedFile(leaf, tree.leaf(), "link", 100, &reason));
    EXPECT_TRUE(reason.contains("symbolic link")) << reason.toStdString();
    chmodPath(tree.mid() + "/checked/file", 0666);
    EXPECT_FALSE(platform::readTrustedFile(leaf, tree.leaf(), "file", 100, &reason));
    EXPECT_TRUE(reason.contains("writable by others")) << reason.toStdString();
    bool missing = false;
    EXPECT_FALSE(platform::readTrustedFile(leaf, tree.leaf(), "absent", 100, &reason, &missing));
    EXPECT_TRUE(missing);
}

TEST(Trust, AWritersFolderIsMadeAndCheckedLevelByLevel) {
    kxtest::TempEnv env;
    const Tree tree(env);
    QString reason;
    const platform::TrustedFd made = platform::openTrustedFolder(tree.leaf() + "/a/b", 0700, &reason);
    ASSERT_TRUE(made.isFolder()) << reason.toStdString();
    EXPECT_EQ(made.status().st_mode & 07777, 0700u);
    EXPECT_EQ(QFileInfo(tree.leaf() + "/a").permissions() & QFile::WriteOther, 0);
    // Below a folder others may write, nothing is made.
    chmodPath(tree.leaf(), 0777);
    EXPECT_FALSE(platform::openTrustedFolder(tree.leaf() + "/c", 0700, &reason));
    EXPECT_TRUE(reason.contains("writable by others")) << reason.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tree.leaf() + "/c"));
}

TEST(Trust, AsRootTestSwitchesWhoseTargetOthersCouldChangeAreIgnored) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the switches are checked only when the program runs as root";
    kxtest::TempEnv env;
    const Tree tree(env);
    QDir().mkpath(env.path("open/state"));
    chmodPath(env.path("open"), 0777);
    const struct {
        const char* name;
        QString value;
        bool honoured;
    } cases[] = {
        {"a folder that exists", tree.leaf(), true},
        {"a folder yet to be made below a checked one", tree.leaf() + "/new/deeper", true},
        {"a folder below one others may write", env.path("open/state"), false},
        {"a folder yet to be made there", env.path("open/new"), false},
        {"a relative folder", "relative/state", false},
        {"a file that is a symbolic link", env.path("top/link"), false},
    };
    QFile::link(tree.file(), env.path("top/link"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        env.setVar("KX_SERVICE_STATE_DIR", c.value.toStdString());
        EXPECT_EQ(platform::trustedSwitch("KX_SERVICE_STATE_DIR"), c.honoured ? c.value : QString());
        // The service manager then keeps its records in its own folder, as if nothing were set.
        EXPECT_EQ(platform::service::stateFolder(), c.honoured ? c.value : "/var/lib/kxsuite/services");
        EXPECT_EQ(platform::service::simulatedSelected(), c.honoured);
    }
    // The program folder too: an ignored KX_PROGRAM_DIR leaves the program's own folder.
    env.setVar("KX_PROGRAM_DIR", env.path("open/state").toStdString());
    EXPECT_EQ(platform::programFolder(), QFileInfo("/proc/self/exe").symLinkTarget().section('/', 0, -2));
    if (OtherUser::available()) {
        OtherUser::give(tree.leaf());
        env.setVar("KX_MOUSE_EMULATOR", (tree.leaf() + "/mouse.sock").toStdString());
        EXPECT_EQ(platform::trustedSwitch("KX_MOUSE_EMULATOR"), QString()) << "a socket in another user's folder";
    }
}

// As root a switch names something root later reaches by name (a socket, a folder made later, the
// installer tool's log), so it is honoured only when no other user can change what the name leads
// to after the check: every level is present and passes, or the first missing one lies in a
// folder where only its owner may make entries. A gap in a folder open to others is refused.
TEST(Trust, AsRootASwitchIsHonouredOnlyWhenNoOtherUserCanChangeWhatItNames) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: the switches are checked only when the program runs as root";
    const struct {
        const char* name;
        std::function<void(const Tree&)> prepare;
        std::function<QString(const Tree&)> value;
        const char* refused; // nullptr: the value is used
        bool needsOtherUser = false;
    } cases[] = {
        {"every level present and root's", {}, [](const Tree& t) { return t.file(); }, nullptr},
        {"root's file in a sticky folder open to others", [](const Tree& t) { chmodPath(t.leaf(), 01777); },
         [](const Tree& t) { return t.file(); }, nullptr},
        {"levels yet to be made below a folder only root may write",
         {},
         [](const Tree& t) { return t.leaf() + "/new/file"; },
         nullptr},
        {"a missing folder below a sticky folder open to others",
         [](const Tree& t) { chmodPath(t.mid(), 01777); },
         [](const Tree& t) { return t.mid() + "/gap/sub/file"; },
         "/mid/gap does not exist, and others may make it in"},
        {"a missing file in a sticky folder open to others",
         [](const Tree& t) { chmodPath(t.leaf(), 01777); }, [](const Tree& t) { return t.leaf() + "/new"; },
         "/leaf/new does not exist, and others may make it in"},
        {"a missing level below a sticky folder its group may write",
         [](const Tree& t) { chmodPath(t.leaf(), 01770); }, [](const Tree& t) { return t.leaf() + "/new"; },
         "/leaf/new does not exist"},
        {"a link at the top level",
         [](const Tree& t) {
             QFile::rename(t.top, t.top + "-real");
             QFile::link(t.top + "-real", t.top);
         },
         [](const Tree& t) { return t.file(); }, "/top is a symbolic link"},
        {"a link in the middle, the rest yet to be made",
         [](const Tree& t) {
             QFile::rename(t.leaf(), t.mid() + "/real");
             QFile::link(t.mid() + "/real", t.leaf());
         },
         [](const Tree& t) { return t.leaf() + "/new"; }, "/leaf is a symbolic link"},
        {"a link as the last level",
         [](const Tree& t) {
             QFile::remove(t.file());
             QFile::link(t.mid(), t.file());
         },
         [](const Tree& t) { return t.file(); }, "/file is a symbolic link"},
        {"a folder on the way of another user", [](const Tree& t) { OtherUser::give(t.mid()); },
         [](const Tree& t) { return t.file(); }, "/mid belongs to user 54321", true},
        {"the file of another user", [](const Tree& t) { OtherUser::give(t.file()); },
         [](const Tree& t) { return t.file(); }, "/file belongs to user 54321", true},
        {"a missing level below another user's folder", [](const Tree& t) { OtherUser::give(t.leaf()); },
         [](const Tree& t) { return t.leaf() + "/new"; }, "/leaf belongs to user 54321", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsOtherUser && !OtherUser::availableForCase(c.name)) continue;
        kxtest::TempEnv env;
        const Tree tree(env);
        if (c.prepare) c.prepare(tree);
        const QString value = c.value(tree);
        env.setVar("KX_DIFXCMD_LOG", value.toStdString());
        kxtest::WarningLog log;
        const QString used = platform::trustedSwitch("KX_DIFXCMD_LOG");
        if (!c.refused) {
            EXPECT_EQ(used, value) << log.lines().join('\n').toStdString();
            continue;
        }
        EXPECT_EQ(used, QString());
        EXPECT_EQ(log.count("KX_DIFXCMD_LOG is ignored"), 1) << log.lines().join('\n').toStdString();
        EXPECT_TRUE(log.mentions(c.refused)) << log.lines().join('\n').toStdString();
    }
}

} // namespace
