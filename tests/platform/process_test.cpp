// Running a helper program: arguments reach it word for word, the working folder, exit codes,
// and the time limit that ends the program with whatever it started.

#include "platform/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

TEST(ProcessTest, ArgumentsAreWordsAndNothingIsExpanded) {
    const auto run =
        platform::runProgram("/usr/bin/printf", {"%s|", "a b", "$HOME", ";ls", "*", "`id`"}, {}, 5000);
    ASSERT_TRUE(run.succeeded()) << run.describe().toStdString();
    EXPECT_EQ(run.output, "a b|$HOME|;ls|*|`id`|");
}

TEST(ProcessTest, WorkingFolderAndExitCode) {
    QTemporaryDir dir;
    const auto pwd = platform::runProgram("/bin/pwd", {}, dir.path(), 5000);
    EXPECT_EQ(QString::fromUtf8(pwd.output).trimmed(), QDir(dir.path()).canonicalPath());
    const auto three = platform::runProgram("/bin/sh", {"-c", "exit 3"}, {}, 5000);
    EXPECT_TRUE(three.started);
    EXPECT_FALSE(three.succeeded());
    EXPECT_EQ(three.exitCode, 3);
    EXPECT_EQ(three.describe(), "exit 3");
}

TEST(ProcessTest, WhatCannotStartSaysSo) {
    for (const char* program : {"bin/true", "/nonexistent/program"}) {
        const auto run = platform::runProgram(program, {}, {}, 5000);
        EXPECT_FALSE(run.started) << program;
        EXPECT_FALSE(run.error.isEmpty());
    }
}

TEST(ProcessTest, TheTimeLimitEndsTheProgramAndWhatItStarted) {
    const auto run = platform::runProgram("/bin/sh", {"-c", "sleep 30 & echo $!; wait"}, {}, 300);
    EXPECT_TRUE(run.timedOut);
    EXPECT_FALSE(run.succeeded());
    const pid_t child = pid_t(QString::fromUtf8(run.output).trimmed().toInt());
    ASSERT_GT(child, 0);
    bool gone = false;
    for (int i = 0; i < 200 && !gone; ++i) {
        gone = ::kill(child, 0) != 0;
        if (!gone) QThread::msleep(10);
    }
    EXPECT_TRUE(gone) << "the program's own child outlived the limit";
}

// A checked program runs through its descriptor: replacing the file at its path after the check
// changes nothing, and it runs in the folder its descriptor names, with the time limit as ever.
TEST(ProcessTest, ACheckedProgramRunsFromItsDescriptorNotItsPath) {
    QTemporaryDir dir;
    const QString tool = dir.path() + "/tool";
    auto script = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n" + text + "\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    };
    script(tool, "echo checked \"$@\"; pwd");
    QDir().mkpath(dir.path() + "/work");
    const int toolFd = ::open(QFile::encodeName(tool).constData(), O_PATH | O_CLOEXEC);
    const int folderFd = ::open(QFile::encodeName(dir.path() + "/work").constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(toolFd, 0);
    ASSERT_GE(folderFd, 0);
    script(dir.path() + "/other", "echo swapped");
    ASSERT_EQ(::rename(QFile::encodeName(dir.path() + "/other").constData(), QFile::encodeName(tool).constData()), 0);
    QDir(dir.path()).rename("work", "moved");

    const auto run = platform::runProgramAt(toolFd, tool, {"a b"}, folderFd, 5000);
    ASSERT_TRUE(run.succeeded()) << run.describe().toStdString();
    EXPECT_EQ(QString::fromUtf8(run.output), "checked a b\n" + QDir(dir.path()).canonicalPath() + "/moved\n");

    const int shell = ::open("/bin/sh", O_PATH | O_CLOEXEC);
    const auto slow = platform::runProgramAt(shell, "/bin/sh", {"-c", "sleep 30"}, folderFd, 300);
    EXPECT_TRUE(slow.timedOut);
    ::close(shell);
    const auto none = platform::runProgramAt(folderFd, "folder", {}, folderFd, 300);
    EXPECT_FALSE(none.started);
    EXPECT_FALSE(none.error.isEmpty());
    ::close(toolFd);
    ::close(folderFd);
}

} // namespace
