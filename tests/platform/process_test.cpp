// Running a helper program: arguments reach it word for word, the working folder, exit codes,
// and the time limit that ends the program with whatever it started.

#include "platform/process.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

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

} // namespace
