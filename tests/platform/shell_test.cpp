#include "platform/shell.h"
#include "support/TempEnv.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

TEST(Shell, DocumentsFolderFollowsUserDirs) {
    kxtest::TempEnv env;
    const QString home = env.home();
    const QString dirs = env.configHome() + "/user-dirs.dirs";
    struct Case {
        const char* file; // nullptr: no file
        QString expected;
    };
    for (const Case& c : {
             Case{nullptr, home + "/Documents"},
             Case{"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
                  home + "/Dokumente"},
             Case{"# comment\nXDG_DOCUMENTS_DIR=\"/srv/docs/\"\n", "/srv/docs"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", home + "/b"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME/My\\\"Docs\"\n", home + "/My\"Docs"},
             Case{"XDG_DOCUMENTS_DIR=\"$HOME\"\n", home},
             // Neither "$HOME/..." nor absolute: not a folder the file may name.
             Case{"XDG_DOCUMENTS_DIR=\"relative/docs\"\n", home + "/Documents"},
             Case{"XDG_DOCUMENTS_DIR=$HOME/unquoted\n", home + "/Documents"},
             Case{"XDG_DOCUMENTS_DIR=\"\n", home + "/Documents"},
         }) {
        QFile::remove(dirs);
        if (c.file) kxtest::writeFile(dirs, c.file);
        EXPECT_EQ(platform::documentsFolder(), c.expected) << (c.file ? c.file : "(no file)");
    }
}

TEST(Shell, ConfigHomeDefaultsToDotConfig) {
    kxtest::TempEnv env;
    env.setVar("XDG_CONFIG_HOME", std::nullopt);
    kxtest::writeFile(env.home() + "/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n");
    EXPECT_EQ(platform::documentsFolder(), env.home() + "/Docs");
    env.setVar("HOME", (env.home() + "///").toStdString());
    EXPECT_EQ(platform::homeFolder(), env.home());
}

} // namespace

TEST(Shell, OpenHandsOneTargetToTheOpener) {
    QStringList opened;
    const platform::ShellOpener previous = platform::setShellOpener([&](const QString& target) {
        opened.append(target);
        return true;
    });
    EXPECT_TRUE(platform::shellOpen("/opt/kx/manual.pdf"));
    EXPECT_FALSE(platform::shellOpen("--help")) << "an option-like target is refused";
    EXPECT_FALSE(platform::shellOpen(""));
    platform::setShellOpener(previous);
    EXPECT_EQ(opened, QStringList({"/opt/kx/manual.pdf"}));
}
