// kxdialogs-demo as scripts/run.sh uses it without a display: a picture of each window.

#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

TEST(DialogsDemo, WithoutADisplayWritesAPictureOfEachWindowAndSaysWhere) {
    kxtest::TempEnv env;
    const QString folder = env.path("shots");
    QProcess demo;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("KX_SCREENSHOT_DIR", folder);
    demo.setProcessEnvironment(environment);
    demo.start(QStringLiteral(KX_PROGRAM_DIR "/kxdialogs-demo"));
    ASSERT_TRUE(demo.waitForFinished(30000));
    EXPECT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    const QStringList printed =
        QString::fromUtf8(demo.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected{QDir(folder).filePath("message_dialog.png"),
                               QDir(folder).filePath("help_window.png")};
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(QImage(expected[0]).size(), QSize(488, 302));
    EXPECT_EQ(QImage(expected[1]).size(), QSize(574, 638));
}

} // namespace
