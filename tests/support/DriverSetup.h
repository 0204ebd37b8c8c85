#pragma once
// The driver installer's surroundings for one test: a program folder of its own (config.ini and
// the three package folders with DIFxCmd, our INF and the placeholder driver file, copied from
// the build), a simulated device tree, service manager and Windows folder, and the tool's log,
// all in the TempEnv. Declare it after the TempEnv (and before the Emulator that seeds the tree).
//
//     kxtest::TempEnv env;
//     kxtest::DriverSetup setup(env);
//     kxtest::Emulator emu(env, {2});
//     setup.writeConfig("[usbdevicelist]\nid1=HID\\VID_4B58&UP:FFA0_U:0001\n");
//     TuiSTDCommand cmd;
//     cmd.HidInstallDriver(true);
//     EXPECT_EQ(setup.toolRuns().size(), 0);

#include "platform/devsetup.h"
#include "platform/service.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace kxtest {

class TempEnv;

class DriverSetup {
public:
    explicit DriverSetup(TempEnv& env);
    ~DriverSetup();

    QString programFolder() const { return program_; }
    QString toolLogPath() const { return toolLog_; }
    // The installed driver file of the direct way.
    QString installedDriver(const QString& fileName = QStringLiteral("usbrvtk00001.sys")) const;

    // Writes config.ini into the program folder, mode 0644.
    void writeConfig(const QByteArray& text);

    // The device tree (throws when it cannot be read).
    std::vector<platform::devsetup::Node> nodes() const;
    // The nodes whose hardware ids hold the mouse's vendor collection, in tree order.
    std::vector<platform::devsetup::Node> vendorNodes() const;

    // One run of DIFxCmd: its process id, working folder and arguments, and whether it ended
    // before the next one started.
    struct ToolRun {
        QString pid;
        QString folder;
        QStringList args;
        bool ended = false;
        int exitCode = -1;
        bool overlapped = false; // another run started before this one ended
    };
    std::vector<ToolRun> toolRuns() const;
    // The lines of the simulated manager's journal ("create NAME", "delete NAME", ...).
    QStringList journal() const;
    // A kernel-driver service as the direct way would make it for our driver, or another.
    void addKernelService(const QString& name, const QString& binaryPath);
    std::optional<platform::service::ServiceConfig> service(const QString& name) const;

private:
    TempEnv& env_;
    QString program_;
    QString toolLog_;
};

// The hardware id that lists the mouse's vendor collections in config.ini and in our INF.
inline constexpr const char* VendorCollectionId = "HID\\VID_4B58&UP:FFA0_U:0001";

} // namespace kxtest
