// The suite as a package installs it: `cmake --install` into a staging folder, the tree it makes,
// the installed kxcfg started from there over the emulated mouse, and the Debian package CPack
// makes of the same tree.

#include "support/ChildProcess.h"
#include "support/Emulator.h"
#include "support/TempEnv.h"
#include "support/Wait.h"

#include "config/MainConfig_ids.h"
#include "platform/inifile.h"
#include "platform/ipc.h"
#include "platform/service.h"
#include "service/uiRvtkSrvMonitor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <algorithm>
#include <filesystem>

namespace {

const QString BuildDir = QStringLiteral(KX_BINARY_DIR);
const QString ProgramDir = QStringLiteral("usr/lib/kxsuite");

struct ToolRun {
    int exitCode = -1;
    QByteArray output;
};

ToolRun run(const QString& program, const QStringList& args,
            const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAll()};
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every file and link below root, as "./relative/path" (folders left out).
QSet<QString> treeOf(const QString& root) {
    QSet<QString> files;
    QDirIterator it(root, QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QStringLiteral("./") + QDir(root).relativeFilePath(it.next());
    return files;
}

// The sizes of the suite's icon in the desktop's icon theme, besides the drawing itself.
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128, 256};

// The translation of a text in a language source of ui.local ("source=translation" lines).
QString translationOf(const QString& text, const char* language) {
    const QString prefix = text + "=";
    for (const QString& line :
         QString::fromUtf8(readAll(QString(KX_SOURCE_DIR "/resources/lang/%1.txt").arg(language))).split('\n'))
        if (line.startsWith(prefix)) return line.mid(prefix.size());
    return {};
}

// The programs users and the system start; the monitor once the build has it.
QStringList installedPrograms() {
    QStringList programs{"kxcfg", "qvgmsrv"};
    if (QFileInfo::exists(QStringLiteral(KX_PROGRAM_DIR "/kxmon"))) programs << "kxmon";
    return programs;
}

// One staging install, shared by the tests of the tree.
class Installed : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        stage_ = new QTemporaryDir();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DESTDIR", stage_->path());
        const ToolRun r =
            run(QStringLiteral(KX_CMAKE_COMMAND), {"--install", BuildDir, "--prefix", "/usr"}, env);
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
    static void TearDownTestSuite() {
        delete stage_;
        stage_ = nullptr;
    }
    static QString root() { return stage_->path(); }
    static QString at(const QString& relative) { return root() + "/" + relative; }

    static QTemporaryDir* stage_;
};
QTemporaryDir* Installed::stage_ = nullptr;

TEST_F(Installed, TreeHoldsTheProgramFolderWholeAndTheSystemFilesAndNoEmulator) {
    QSet<QString> expected;
    for (const char* f :
         {"config.ini", "ui.local", "KXPresetProfile1.pfd", "uiHook.so", "help/manual_0409.html",
          "help/manual_0804.html", "help/manual_0404.html", "images/hand.png", "images/attack.png"})
        expected << "./" + ProgramDir + "/" + f;
    for (const char* folder : {"DRIVERX86", "DRIVERX64", "XP64"})
        for (const char* f : {"DIFxCmd", "usbrvtk00001.inf", "usbrvtk00001.sys"})
            expected << QString("./%1/%2/%3").arg(ProgramDir, folder, f);
    for (const QString& p : installedPrograms())
        expected << "./" + ProgramDir + "/" + p << "./usr/bin/" + p;
    expected << "./usr/share/applications/kxcfg.desktop"
             << "./usr/lib/udev/rules.d/70-kxsuite.rules"
             << "./usr/lib/systemd/system/QVGMRvtkSrv.service"
             << "./usr/share/doc/kxsuite/copyright"
             << "./usr/share/icons/hicolor/scalable/apps/kxsuite.svg";
    for (const int size : IconSizes)
        expected << QString("./usr/share/icons/hicolor/%1x%1/apps/kxsuite.png").arg(size);
    if (installedPrograms().contains("kxmon")) expected << "./etc/xdg/autostart/kxmon.desktop";
    EXPECT_EQ(treeOf(root()), expected);

    // The emulators are development tools: they stay in the build.
    for (const char* tool : {"kxmouse-emu", "kxfilter-emu", "kxdialogs-demo", "kxprobe"})
        EXPECT_FALSE(QFileInfo::exists(at(ProgramDir + "/" + tool))) << tool;
}

TEST_F(Installed, ProgramsInBinAreRelativeLinksIntoTheProgramFolder) {
    for (const QString& p : installedPrograms()) {
        const QFileInfo link(at("usr/bin/" + p));
        ASSERT_TRUE(link.isSymLink()) << p.toStdString();
        // Relative, so the tree works wherever it is unpacked; /proc/self/exe then names the folder.
        EXPECT_EQ(QFile::symLinkTarget(link.filePath()),
                  QFileInfo(at(ProgramDir + "/" + p)).absoluteFilePath());
        EXPECT_EQ(QFileInfo(link.symLinkTarget()).canonicalPath(),
                  QFileInfo(at(ProgramDir)).canonicalFilePath());
        EXPECT_TRUE(QFileInfo(at(ProgramDir + "/" + p)).isExecutable()) << p.toStdString();
        EXPECT_TRUE(std::filesystem::read_symlink(link.filePath().toStdString()).is_relative())
            << p.toStdString();
    }
    EXPECT_TRUE(QFileInfo(at(ProgramDir + "/DRIVERX64/DIFxCmd")).isExecutable());
}

TEST_F(Installed, ServiceUnitIsTheOneTheServiceRegistersForTheInstalledProgram) {
    const auto expected = platform::service::systemdUnitText(
        TQVGMRvtkSrv::ServiceSettingsFor(QStringLiteral("/usr/lib/kxsuite/qvgmsrv")));
    ASSERT_TRUE(expected);
    EXPECT_EQ(QString::fromUtf8(readAll(at("usr/lib/systemd/system/QVGMRvtkSrv.service"))), *expected);
}

// systemd's own check of the unit, with its confinement, for this build's program (which must
// exist for the check).
TEST(SystemdUnit, PassesSystemdAnalyzeVerify) {
    const QString analyze = QStringLiteral("/usr/bin/systemd-analyze");
    if (!QFileInfo(analyze).isExecutable())
        GTEST_SKIP() << "systemd-analyze is not installed (Debian package systemd): the unit is not verified";
    QTemporaryDir dir;
    const QString unit = dir.path() + "/QVGMRvtkSrv.service";
    const ToolRun made = run(BuildDir + "/tools/kx_make_system_files",
                             {"systemd-unit", QStringLiteral(KX_PROGRAM_DIR "/qvgmsrv"), unit});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    ASSERT_TRUE(readAll(unit).contains("ProtectSystem=strict"));
    const ToolRun verified = run(analyze, {"verify", unit});
    EXPECT_EQ(verified.exitCode, 0) << verified.output.toStdString();
    // Unknown keys and bad values are only warned about: the unit's own lines must draw none.
    for (const QByteArray& line : verified.output.split('\n'))
        EXPECT_FALSE(line.contains("QVGMRvtkSrv.service")) << line.toStdString();
}

TEST_F(Installed, DesktopEntriesStartInstalledPrograms) {
    struct Entry {
        const char* file;
        const char* program;
    };
    std::vector<Entry> entries{{"usr/share/applications/kxcfg.desktop", "kxcfg"}};
    if (installedPrograms().contains("kxmon"))
        entries.push_back({"etc/xdg/autostart/kxmon.desktop", "kxmon"});
    for (const Entry& e : entries) {
        const platform::IniFile entry(at(e.file));
        EXPECT_EQ(entry.readString("Desktop Entry", "Type", ""), "Application") << e.file;
        EXPECT_EQ(entry.readString("Desktop Entry", "Exec", ""), e.program) << e.file;
        EXPECT_TRUE(QFileInfo(at(QString("usr/bin/") + e.program)).isExecutable()) << e.file;
        EXPECT_FALSE(entry.readString("Desktop Entry", "Name", "").isEmpty()) << e.file;
    }
}

// Each entry names its program in TryExec, so that a session offers it no more once the package
// is removed (the autostart entry is a conffile and stays); it shows the suite's own icon rather
// than a generic input-mouse one, and the menu's name is the one the window shows.
TEST_F(Installed, DesktopEntriesNeedTheirProgramShowTheSuitesIconAndTheWindowsName) {
    struct Entry {
        const char* file;
        const char* program;
        QString title; // the application's title, the name its window shows
    };
    std::vector<Entry> entries{{"usr/share/applications/kxcfg.desktop", "kxcfg", CfgAppTitle}};
    if (installedPrograms().contains("kxmon"))
        entries.push_back({"etc/xdg/autostart/kxmon.desktop", "kxmon", MonAppTitle});
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.file);
        const platform::IniFile entry(at(e.file));
        EXPECT_EQ(entry.readString("Desktop Entry", "TryExec", ""), e.program);
        EXPECT_EQ(entry.readString("Desktop Entry", "Icon", ""), "kxsuite");
        EXPECT_EQ(entry.readString("Desktop Entry", "Name", ""), e.title);
        for (const auto& [locale, language] : {std::pair{"zh_CN", "0804"}, std::pair{"zh_TW", "0404"}}) {
            const QString translated = translationOf(e.title, language);
            EXPECT_FALSE(translated.isEmpty()) << language;
            EXPECT_EQ(entry.readString("Desktop Entry", QString("Name[%1]").arg(locale), ""), translated);
        }
    }

    // The icon the entries name: the suite's drawing, and a picture of it at each size.
    const QString theme = at("usr/share/icons/hicolor");
    EXPECT_EQ(readAll(theme + "/scalable/apps/kxsuite.svg"),
              readAll(QStringLiteral(KX_SOURCE_DIR "/resources/art/tray_icon.svg")));
    for (const int size : IconSizes) {
        SCOPED_TRACE(size);
        const QImage picture(QString("%1/%2x%2/apps/kxsuite.png").arg(theme).arg(size));
        ASSERT_EQ(picture.size(), QSize(size, size));
        // Drawn: the centre shows the mouse, the corners stay clear.
        EXPECT_EQ(qAlpha(picture.pixel(size / 2, size / 2)), 255);
        EXPECT_EQ(qAlpha(picture.pixel(0, 0)), 0);
    }
}

TEST_F(Installed, TheCopyrightFileIsInTheMachineReadableFormat) {
    const QStringList lines = QString::fromUtf8(readAll(at("usr/share/doc/kxsuite/copyright"))).split('\n');
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/");
    EXPECT_TRUE(lines.contains("Upstream-Name: kxsuite"));
    EXPECT_TRUE(lines.contains("Files: *"));
    // Each stanza's License field names its licence and says it out in the lines below.
    const auto license = std::find_if(lines.begin(), lines.end(), [](const QString& l) { return l.startsWith("License: "); });
    ASSERT_NE(license, lines.end());
    ASSERT_NE(std::next(license), lines.end());
    EXPECT_TRUE(std::next(license)->startsWith(' '));
}

TEST_F(Installed, KxcfgStartedFromTheInstallShowsItsFirstFrameOverTheMouse) {
    kxtest::TempEnv env;
    kxtest::Emulator emu(env);
    env.setVar("QT_QPA_PLATFORM", "offscreen");
    env.setVar("KX_POINTER_BACKEND", "recording");
    kxtest::ensureCoreApplication();
    // A monitor is running, so kxcfg does not start one.
    platform::Endpoint monitor(MonMainClassName);
    int raised = 0;
    QObject::connect(&monitor, &platform::Endpoint::raiseRequested, [&] { ++raised; });

    QProcess kxcfg;
    kxcfg.setProcessChannelMode(QProcess::SeparateChannels);
    kxtest::endWithTestProcess(kxcfg);
    kxcfg.start(at("usr/bin/kxcfg"), {"--report-first-frame"});
    ASSERT_TRUE(kxcfg.waitForStarted(5000));
    const bool framed = kxtest::waitUntil([&] { return kxcfg.canReadLine(); }, 15000);
    const QByteArray line = framed ? kxcfg.readLine() : QByteArray();
    EXPECT_TRUE(line.startsWith("first frame "))
        << line.toStdString() << kxcfg.readAllStandardError().toStdString();
    EXPECT_TRUE(kxtest::waitUntil([&] { return raised == 1; }, 5000));
    EXPECT_TRUE(platform::postMessage(CfgMainClassName, WM_QUITCONFIG));
    if (!kxtest::waitUntil([&] { return kxcfg.state() == QProcess::NotRunning; }, 10000)) {
        kxcfg.kill();
        kxcfg.waitForFinished(3000);
        FAIL() << "kxcfg did not end";
    }
    EXPECT_EQ(kxcfg.exitCode(), 0);
}

// Each installed command prints its usage and ends with 0 before it starts anything: no display
// needed (the toolkit would abort with status 134 without one), no service run, no lock, socket
// or state folder made.
TEST_F(Installed, HelpOfEveryCommandPrintsItsUsageWithoutADisplayAndStartsNothing) {
    kxtest::TempEnv env;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    // Where the service would keep its state: in the test's folder, whatever the program does.
    const QStringList stateFolders{env.path("services"), env.path("devsetup"), env.path("windows")};
    for (const auto& [name, folder] : {std::pair{"KX_SERVICE_STATE_DIR", stateFolders[0]},
                                       std::pair{"KX_DEVSETUP_DIR", stateFolders[1]},
                                       std::pair{"KX_WINDOWS_DIR", stateFolders[2]}})
        environment.insert(name, folder);
    for (const QString& program : installedPrograms()) {
        for (const char* help : {"--help", "-h"}) {
            SCOPED_TRACE((program + " " + help).toStdString());
            QProcess p;
            p.setProcessEnvironment(environment);
            kxtest::endWithTestProcess(p);
            p.start(at("usr/bin/" + program), {help});
            if (!p.waitForFinished(10000)) {
                p.kill();
                p.waitForFinished(3000);
                ADD_FAILURE() << "still running after 10 s";
                continue;
            }
            EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
            EXPECT_TRUE(p.readAllStandardOutput().startsWith("Usage: " + program.toUtf8() + " "));
        }
    }
    EXPECT_TRUE(QDir(env.runtimeDir()).isEmpty());
    for (const QString& folder : stateFolders)
        EXPECT_FALSE(QFileInfo::exists(folder)) << folder.toStdString();
}

// The rule's match lines are those of the hardware ids config.ini lists, read here as the
// programs read them and matched with a pattern of the test's own.
TEST(UdevRule, MatchLinesAreThoseOfTheConfigIniIds) {
    const platform::IniFile ini(QStringLiteral(KX_SOURCE_DIR "/resources/config.ini"));
    QStringList ids = ini.readSeries("IncludeHIDDeviceList", "id", 101);
    ids += ini.readSeries("usbdevicelist", "id", 101);
    ASSERT_FALSE(ids.isEmpty()) << "config.ini names no hardware id: the rule would match nothing";

    const QRegularExpression vendorProduct(R"(^HID\\VID_([0-9A-F]{4})(&PID_([0-9A-F]{4}))?)",
                                           QRegularExpression::CaseInsensitiveOption);
    QSet<QString> expected;
    for (const QString& id : ids) {
        const auto m = vendorProduct.match(id);
        ASSERT_TRUE(m.hasMatch()) << "an id the rule cannot match: " << id.toStdString();
        const QString kernels =
            m.captured(3).isEmpty()
                ? QString("*:%1:*").arg(m.captured(1).toUpper())
                : QString("*:%1:%2.*").arg(m.captured(1).toUpper(), m.captured(3).toUpper());
        expected << QString(R"(SUBSYSTEM=="hidraw", KERNELS=="%1", TAG+="uaccess")").arg(kernels);
    }
    QSet<QString> lines;
    for (const QString& line :
         QString::fromUtf8(readAll(BuildDir + "/packaging/70-kxsuite.rules")).split('\n'))
        if (!line.isEmpty() && !line.startsWith('#')) lines << line;
    EXPECT_EQ(lines, expected);
}

// The README's install steps build the programs only (the tests and benchmarks would take about
// 690 steps, ten minutes). The preset they name, configured here as they configure it, builds
// the programs and nothing of the tests or benchmarks, and they install what they built.
TEST(ReadmeInstallSteps, BuildTheProgramsOnly) {
    const QString readme = QString::fromUtf8(readAll(QStringLiteral(KX_SOURCE_DIR "/README.md")));
    const qsizetype section = readme.indexOf("\n## Installing\n");
    ASSERT_GE(section, 0);
    const qsizetype open = readme.indexOf("```\n", section);
    const qsizetype close = readme.indexOf("```\n", open + 4);
    ASSERT_TRUE(open >= 0 && close > open);
    const QString steps = readme.mid(open + 4, close - open - 4);
    const auto preset = QRegularExpression(R"(^cmake --preset (\S+) && cmake --build --preset (\S+)\s*$)",
                                           QRegularExpression::MultilineOption)
                            .match(steps);
    ASSERT_TRUE(preset.hasMatch()) << steps.toStdString();
    EXPECT_EQ(preset.captured(1), preset.captured(2));
    EXPECT_TRUE(steps.contains(QString("cmake --install build/%1 ").arg(preset.captured(1)))) << steps.toStdString();
    EXPECT_TRUE(steps.contains(QString("cd build/%1 && cpack ").arg(preset.captured(1)))) << steps.toStdString();

    QTemporaryDir build;
    const ToolRun configured = run(QStringLiteral(KX_CMAKE_COMMAND),
                                   {"-S", KX_SOURCE_DIR, "--preset", preset.captured(1), "-B", build.path()});
    ASSERT_EQ(configured.exitCode, 0) << configured.output.toStdString();
    const ToolRun targets = run(QStringLiteral(KX_MAKE_PROGRAM), {"-C", build.path(), "-t", "targets", "all"});
    ASSERT_EQ(targets.exitCode, 0) << targets.output.toStdString();
    QStringList outputs;
    for (const QString& line : QString::fromUtf8(targets.output).split('\n', Qt::SkipEmptyParts))
        outputs << line.section(':', 0, 0);
    for (const char* program : {"bin/kxcfg", "bin/kxmon", "bin/qvgmsrv", "bin/uiHook.so"})
        EXPECT_TRUE(outputs.contains(program)) << program;
    const QStringList ofTestsOrBenchmarks = outputs.filter(QRegularExpression("^(tests|bench)/"));
    EXPECT_TRUE(ofTestsOrBenchmarks.isEmpty()) << ofTestsOrBenchmarks.size() << " outputs, among them "
                                                << ofTestsOrBenchmarks.mid(0, 3).join(' ').toStdString();
}

// The package holds the same tree for /usr. Its one maintainer script, postrm, removes the
// service's state under /var/lib/kxsuite on purge (nothing else would remove it) and does
// nothing else, so that nothing touches the users' profiles and macro files in their homes.
TEST(Package, HoldsTheInstalledTreeAndItsPurgeRemovesOnlyTheServicesState) {
    QTemporaryDir out;
    // The package as configured, except the dependency list: dpkg-shlibdeps takes seconds (tens
    // under the sanitizers) and only reports the libraries the programs link.
    const ToolRun made =
        run(QStringLiteral(KX_CPACK_COMMAND), {"--config", BuildDir + "/CPackConfig.cmake", "-B", out.path(),
                                               "-D", "CPACK_DEBIAN_PACKAGE_SHLIBDEPS=OFF"});
    ASSERT_EQ(made.exitCode, 0) << made.output.toStdString();
    const QStringList debs = QDir(out.path()).entryList({"*.deb"}, QDir::Files);
    ASSERT_EQ(debs.size(), 1);
    const QString deb = out.path() + "/" + debs[0];

    QTemporaryDir stage;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DESTDIR", stage.path());
    ASSERT_EQ(
        run(QStringLiteral(KX_CMAKE_COMMAND), {"--install", BuildDir, "--prefix", "/usr"}, env).exitCode, 0);
    QSet<QString> listed;
    const ToolRun contents = run("dpkg-deb", {"-c", deb});
    ASSERT_EQ(contents.exitCode, 0) << contents.output.toStdString();
    for (const QString& line : QString::fromUtf8(contents.output).split('\n', Qt::SkipEmptyParts)) {
        if (line.startsWith('d')) continue; // folders
        QString name = line.section(' ', 5, -1, QString::SectionSkipEmpty);
        name = name.section(" -> ", 0, 0);
        listed << name;
    }
    EXPECT_EQ(listed, treeOf(stage.path()));
    EXPECT_EQ(run("dpkg-deb", {"-f", deb, "Package"}).output.trimmed(), "kxsuite");

    QTemporaryDir control;
    ASSERT_EQ(run("dpkg-deb", {"-e", deb, control.path()}).exitCode, 0);
    for (const char* script : {"preinst", "postinst", "prerm"})
        EXPECT_FALSE(QFileInfo::exists(control.path() + "/" + script)) << script;
    const QString postrm = control.path() + "/postrm";
    ASSERT_TRUE(QFileInfo(postrm).isExecutable());
    // dpkg's calls of postrm, each with the commands it runs (through stand-ins on PATH that
    // only write their command lines into a journal).
    QTemporaryDir stands;
    const QString journal = stands.path() + "/journal";
    for (const char* command : {"rm", "rmdir", "find", "mv", "systemctl", "deluser", "ldconfig"}) {
        const QString path = stands.path() + "/" + command;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >>'%2'\n").arg(command, journal).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    struct Call {
        QStringList args;
        QString runs;
    };
    const Call calls[] = {
        {{"remove"}, ""},
        {{"purge"}, "rm -rf /var/lib/kxsuite\n"},
        {{"upgrade", "0.2"}, ""},
        {{"failed-upgrade", "0.1"}, ""},
        {{"abort-install"}, ""},
        {{"abort-upgrade", "0.1"}, ""},
        {{"disappear", "other", "1.0"}, ""},
    };
    QProcessEnvironment scriptEnv;
    scriptEnv.insert("PATH", stands.path());
    for (const Call& c : calls) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        QFile::remove(journal);
        const ToolRun r = run("/bin/sh", QStringList{postrm} + c.args, scriptEnv);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_EQ(QString::fromUtf8(readAll(journal)), c.runs);
    }
    // The only file under /etc, the monitor's autostart entry, keeps an administrator's edits.
    const QByteArray conffiles =
        installedPrograms().contains("kxmon") ? "/etc/xdg/autostart/kxmon.desktop\n" : "";
    EXPECT_EQ(readAll(control.path() + "/conffiles"), conffiles);
}

} // namespace
