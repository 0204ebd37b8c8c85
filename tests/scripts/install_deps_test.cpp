// scripts/install-deps.sh as a user who is not root meets it, with stand-ins for the system's
// commands on PATH (nothing is installed).

#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

class InstallDeps : public ::testing::Test {
protected:
    // A command on the stand-in PATH.
    void stub(const QString& name, const QByteArray& script) {
        kxtest::writeFile(bin_ + "/" + name, "#!/bin/bash\n" + script);
        QFile(bin_ + "/" + name).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void link(const QString& name) { QFile::link("/usr/bin/" + name, bin_ + "/" + name); }

    // Runs the script; output holds stdout and stderr together.
    int run(QString& output) {
        QProcess p;
        QProcessEnvironment environment;
        environment.insert("PATH", bin_);
        p.setProcessEnvironment(environment);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("/bin/bash", {QStringLiteral(KX_SOURCE_DIR "/scripts/install-deps.sh")});
        p.waitForFinished(30000);
        output = QString::fromUtf8(p.readAll());
        return p.exitCode();
    }

    void SetUp() override {
        stub("id", "echo 1000\n");      // not root
        stub("dpkg-query", "exit 1\n"); // nothing installed
        stub("apt-get", "echo \"apt-get $* ($DEBIAN_FRONTEND)\"; echo 'Get:1 progress 42%'\n");
        link("grep");
        link("env");
    }

    kxtest::TempEnv env_;
    QString bin_ = env_.path("bin");
};

// Without sudo the script says what to run as root rather than failing with "sudo: command not
// found"; with it, apt's progress shows, so that a 150 MB download does not look like a hang.
TEST_F(InstallDeps, NotRootWithoutSudoSaysWhatToRun) {
    QString output;
    EXPECT_EQ(run(output), 1);
    EXPECT_TRUE(output.contains("not root and sudo is not installed")) << output.toStdString();
    EXPECT_TRUE(output.contains("As root, run: apt-get install build-essential")) << output.toStdString();
    EXPECT_FALSE(output.contains("apt-get update")) << output.toStdString();
}

TEST_F(InstallDeps, NotRootRunsAptThroughSudoAndShowsItsProgress) {
    stub("sudo", "echo \"sudo $1\"; exec \"$@\"\n");
    QString output;
    EXPECT_EQ(run(output), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("through sudo")) << output.toStdString();
    EXPECT_TRUE(output.contains("apt-get update (noninteractive)")) << output.toStdString();
    EXPECT_TRUE(output.contains("apt-get install -y --no-install-recommends build-essential"))
        << output.toStdString();
    EXPECT_EQ(output.count("Get:1 progress 42%"), 2) << output.toStdString();

    // sudo refused: the script says so and what to run instead.
    stub("sudo", "echo 'sudo: a password is required' >&2; exit 1\n");
    EXPECT_EQ(run(output), 1);
    EXPECT_TRUE(output.contains("Installing failed (through sudo); as root, run: apt-get install"))
        << output.toStdString();
}

} // namespace
