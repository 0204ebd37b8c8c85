#include "device/pubunit_tellmark_otherconfig.h"
#include "platform/fs.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

class OtherConfig : public ::testing::Test {
protected:
    void SetUp() override { platform::setProgramFolder(env.path("prog")); }
    void TearDown() override { platform::setProgramFolder(QString()); }

    // Loads into a record and a list that hold stale content, as a reload would.
    void load() {
        std::memset(&config, 0x5A, sizeof config);
        helpFiles = QStringList{"stale=old.pdf"};
        LoadOtherConfig(config, helpFiles);
    }

    kxtest::TempEnv env;
    TOtherConfig config{};
    QStringList helpFiles;
};

TEST_F(OtherConfig, ReadsNoLogoAndHelpFilesInFileOrder) {
    kxtest::writeFile(env.path("prog/config.ini"), "[OtherConfig]\r\nNoLogo = 1\r\n"
                                                   "[HelpFiles]\r\n0804=\r\n0409 = Manual EN.pdf\r\n"
                                                   "0404=manual_tw.pdf\r\n");
    load();
    EXPECT_EQ(config.Nologo, 1);
    EXPECT_EQ(config.ShowNumLock, 0);
    EXPECT_EQ(config.ShowLockStatePop, 0);
    EXPECT_EQ(config.HelpFile, 0u) << "never a live reference";
    EXPECT_EQ(helpFiles, (QStringList{"0409=Manual EN.pdf", "0404=manual_tw.pdf"}));
}

TEST_F(OtherConfig, MissingFileSectionOrKeyGivesDefaults) {
    load();
    EXPECT_EQ(config.Nologo, 0);
    EXPECT_EQ(config.ShowCapsLock, 0);
    EXPECT_TRUE(helpFiles.isEmpty());

    kxtest::writeFile(env.path("prog/config.ini"), "[OtherConfig]\nNoLogo=yes\n[HelpFiles]\n0409=\n");
    load();
    EXPECT_EQ(config.Nologo, 0) << "text that is no number takes the default";
    EXPECT_TRUE(helpFiles.isEmpty());
}

} // namespace
