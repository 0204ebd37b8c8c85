// DIFxCmd, the installer-tool stand-in: its command line, and an install and a removal of our
// package that keep another driver's filter.

#include "platform/devsetup.h"

#include "platform/fs.h"

#include "support/DriverSetup.h"
#include "support/Emulator.h"
#include "support/OtherUser.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace ds = platform::devsetup;

class DIFxCmdTest : public ::testing::Test {
protected:
    int run(const QStringList& args, QString* err = nullptr) {
        QProcess p;
        p.setWorkingDirectory(setup.programFolder() + "/DRIVERX64");
        p.start(setup.programFolder() + "/DRIVERX64/DIFxCmd", args);
        p.waitForFinished(30000);
        if (err) *err = QString::fromUtf8(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    kxtest::TempEnv env;
    kxtest::DriverSetup setup{env};
};

TEST_F(DIFxCmdTest, AWrongCommandLineIsRefused) {
    const struct {
        QStringList args;
        int code;
    } cases[] = {
        {{}, 2},
        {{"/x", "usbrvtk00001.inf"}, 2},
        {{"/i", "usbrvtk00001.inf", "EXTRA"}, 2},
        {{"/i", "usbrvtk00001.inf", "DRIVER_PACKAGE_DELETE_FILES"}, 2},
        {{"/i", "../DRIVERX86/usbrvtk00001.inf"}, 2},
        {{"/i", "missing.inf"}, 1},
        {{"/i", "usbrvtk00001.sys"}, 1}, // not a package
    };
    for (const auto& c : cases) {
        QString err;
        EXPECT_EQ(run(c.args, &err), c.code) << c.args.join(' ').toStdString();
        EXPECT_FALSE(err.isEmpty());
    }
    EXPECT_FALSE(setup.service("usbrvtk00001"));
}

TEST_F(DIFxCmdTest, InstallAndRemoveOurFilterOnly) {
    kxtest::Emulator emu(env, {2});
    setup.addKernelService("otherflt", setup.programFolder() + "/DRIVERX64/usbrvtk00001.sys");
    for (const auto& n : setup.vendorNodes())
        ASSERT_TRUE(ds::setFilters(n.id, platform::SPDRP_LOWERFILTERS, {"otherflt"}));
    QString err;
    ASSERT_EQ(run({"/i", "usbrvtk00001.inf", "DRIVER_PACKAGE_SILENT", "DRIVER_PACKAGE_FORCE"}, &err), 0)
        << err.toStdString();
    EXPECT_TRUE(QFile::exists(setup.installedDriver()));
    ASSERT_TRUE(setup.service("usbrvtk00001"));
    EXPECT_EQ(setup.service("usbrvtk00001")->binaryPath, setup.installedDriver());
    for (const auto& n : setup.vendorNodes()) {
        EXPECT_EQ(n.lowerFilters, (QStringList{"otherflt", "usbrvtk00001"}));
        // Restarted after the change (a restart replugs the whole mouse, so the other collection
        // starts again too), and running with both filters.
        EXPECT_GE(n.starts, 2);
        EXPECT_EQ(n.status, ds::DN_DRIVER_LOADED | ds::DN_STARTED);
    }
    for (const auto& n : setup.nodes())
        if (!n.hardwareIds.contains(kxtest::VendorCollectionId)) {
            EXPECT_TRUE(n.lowerFilters.isEmpty());
        }

    ASSERT_EQ(run({"/u", "usbrvtk00001.inf", "DRIVER_PACKAGE_SILENT", "DRIVER_PACKAGE_FORCE",
                   "DRIVER_PACKAGE_DELETE_FILES"},
                  &err),
              0)
        << err.toStdString();
    for (const auto& n : setup.vendorNodes())
        EXPECT_EQ(n.lowerFilters, QStringList{"otherflt"});
    EXPECT_FALSE(setup.service("usbrvtk00001"));
    EXPECT_FALSE(QFile::exists(setup.installedDriver()));
    const auto runs = setup.toolRuns();
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].args.at(0), "/u");
}

// DIFxCmd runs as root: its log is never opened through a link, and as root a log below a folder
// others may change is ignored (the tool says so and runs on).
TEST_F(DIFxCmdTest, TheLogNeverFollowsALinkAndAsRootIgnoresAnUnsafeFolder) {
    kxtest::writeFile(env.path("victim"), "private");
    QFile::link(env.path("victim"), env.path("tool.log"));
    env.setVar("KX_DIFXCMD_LOG", env.path("tool.log").toStdString());
    QString err;
    EXPECT_EQ(run({"/i", "missing.inf"}, &err), 1);
    QFile victim(env.path("victim"));
    ASSERT_TRUE(victim.open(QIODevice::ReadOnly));
    EXPECT_EQ(victim.readAll(), "private");
    EXPECT_TRUE(err.contains("symbolic link")) << err.toStdString();

    if (::geteuid() != 0) GTEST_SKIP() << "needs root: the switches are checked only when the tool runs as root";
    QDir().mkpath(env.path("open"));
    ::chmod(QFile::encodeName(env.path("open")).constData(), 0777);
    env.setVar("KX_DIFXCMD_LOG", env.path("open/tool.log").toStdString());
    EXPECT_EQ(run({"/i", "missing.inf"}, &err), 1);
    EXPECT_FALSE(QFile::exists(env.path("open/tool.log")));
    EXPECT_TRUE(err.contains("KX_DIFXCMD_LOG is ignored")) << err.toStdString();
    EXPECT_TRUE(err.contains("/open is writable by others")) << err.toStdString();
}

// Another local user may make entries where the log is to go (a sticky folder, as /tmp is) and
// keeps making the log's missing folder there with a link inside to a folder of root's. However
// its steps fall between root's check and root's write, DIFxCmd never writes through the link:
// as root it ignores a log path with a gap that others could fill.
TEST_F(DIFxCmdTest, AsRootTheLogNeverGoesThroughAFolderAnotherUserMakesInTheGap) {
    if (!kxtest::OtherUser::available()) GTEST_SKIP() << kxtest::OtherUser::whyUnavailable();
    ASSERT_EQ(::chmod(QFile::encodeName(env.root()).constData(), 0711), 0); // the other user passes through
    const QString shared = env.path("shared");
    const QString secret = env.path("secret");
    QDir().mkpath(shared);
    QDir().mkpath(secret);
    ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(secret).constData(), 0700), 0);
    kxtest::writeFile(secret + "/difxcmd.log", "private");
    env.setVar("KX_DIFXCMD_LOG", (shared + "/gap/sub/difxcmd.log").toStdString());

    // The other user's folder, with the link inside, is moved into the gap and out again.
    const QByteArray ready = QFile::encodeName(shared + "/ready");
    const QByteArray gap = QFile::encodeName(shared + "/gap");
    const QByteArray aside = QFile::encodeName(shared + "/aside");
    const QByteArray link = aside + "/sub";
    const QByteArray target = QFile::encodeName(secret);
    kxtest::OtherUser::Acting filler([&] {
        if (::mkdir(aside.constData(), 0755) != 0 || ::symlink(target.constData(), link.constData()) != 0)
            return;
        ::close(::open(ready.constData(), O_WRONLY | O_CREAT, 0644));
        for (;;) {
            ::rename(aside.constData(), gap.constData());
            ::rename(gap.constData(), aside.constData());
        }
    });
    ASSERT_TRUE(kxtest::waitUntil([&] { return QFileInfo::exists(shared + "/ready"); }))
        << "the other user cannot reach the shared folder";

    for (int i = 0; i < 50 && platform::readWholeFile(secret + "/difxcmd.log") == "private"; ++i) {
        QString err;
        EXPECT_EQ(run({"/i", "missing.inf"}, &err), 1);
        EXPECT_TRUE(err.contains("KX_DIFXCMD_LOG is ignored")) << err.toStdString();
    }
    EXPECT_EQ(platform::readWholeFile(secret + "/difxcmd.log"), "private");
}

} // namespace
