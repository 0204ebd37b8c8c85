// kxprobe as scripts/run.sh uses it without a display: a picture of the running configuration
// window, taken through the program's test probe.

#include "support/Suite.h"

#include "config/MainConfig_ids.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QProcess>

namespace {

struct Probe {
    int exitCode = -1;
    QString out, err;
};

Probe runProbe(const QStringList& arguments) {
    QProcess p;
    p.start(QStringLiteral(KX_PROGRAM_DIR "/kxprobe"), arguments);
    Probe r;
    if (!p.waitForFinished(30000)) return r;
    r.exitCode = p.exitCode();
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

TEST(Kxprobe, WritesAPictureOfTheShownConfigurationWindowOrSaysWhyNot) {
    kxtest::Suite suite;
    suite.kxcfg.start();
    const QString file = suite.env.path("kxcfg.png");

    const Probe shown = runProbe({"picture", CfgMainClassName, "KorbanixCfgMain", file});
    ASSERT_EQ(shown.exitCode, 0) << shown.err.toStdString() << suite.kxcfg.log().toStdString();
    EXPECT_EQ(shown.out, file + '\n');
    const QImage picture(file);
    EXPECT_EQ(picture.size(), QSize(801, 638));
    // Painted, not a blank buffer: the skin's dark frame and its red title art differ.
    EXPECT_NE(picture.pixel(5, 5), picture.pixel(400, 600));

    const Probe noWindow =
        runProbe({"--wait", "0.5", "picture", CfgMainClassName, "NoSuchWindow", suite.env.path("none.png")});
    EXPECT_EQ(noWindow.exitCode, 1);
    EXPECT_EQ(noWindow.err, "kxprobe: TKorbanixCfgMain shows no window named NoSuchWindow\n");
}

TEST(Kxprobe, SaysSoWhenNoProgramAnswers) {
    kxtest::TempEnv env;
    const Probe r =
        runProbe({"--wait", "0.5", "picture", CfgMainClassName, "KorbanixCfgMain", env.path("kxcfg.png")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "kxprobe: TKorbanixCfgMain does not answer (is it running with KX_TEST_PROBE=1?)\n");
}

} // namespace
