#pragma once
// The service control manager: services with their settings, their state and their removal.
//
// Two managers serve it. The simulated one keeps one record per service in a state folder
// ($KX_SERVICE_STATE_DIR, else /var/lib/kxsuite/services); kernel-driver services (the filter
// driver's) always live there, and tests select it for every service by setting the variable.
// The systemd one serves the service program on a real system: a system unit in
// /etc/systemd/system, driven by systemctl (by absolute path, with an argument vector).
//
// Every call returns a Windows error code (platform/errors.h), 0 for success. Nothing here
// shows anything; the simulated manager never starts a program.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

namespace platform::service {

// Service types, start types and error control, with the values the programs pass.
inline constexpr std::uint32_t SERVICE_KERNEL_DRIVER = 0x01;
inline constexpr std::uint32_t SERVICE_WIN32_OWN_PROCESS = 0x10;
inline constexpr std::uint32_t SERVICE_AUTO_START = 2;
inline constexpr std::uint32_t SERVICE_DEMAND_START = 3;
inline constexpr std::uint32_t SERVICE_ERROR_NORMAL = 1;
// States.
inline constexpr std::uint32_t SERVICE_STOPPED = 1;
inline constexpr std::uint32_t SERVICE_RUNNING = 4;

struct ServiceConfig {
    QString name;
    QString displayName;
    std::uint32_t type = SERVICE_WIN32_OWN_PROCESS;
    std::uint32_t startType = SERVICE_DEMAND_START;
    std::uint32_t errorControl = SERVICE_ERROR_NORMAL;
    QString binaryPath; // absolute
    QString loadOrderGroup;
    QStringList dependencies;
    QString account; // empty: the local system account (root)
    bool operator==(const ServiceConfig&) const = default;
};

struct ServiceStatus {
    std::uint32_t state = SERVICE_STOPPED;
    bool markedForDelete = false; // deleted while running: it goes when it stops
    qint64 pid = 0;               // the running service program, when one told the manager
};

class Manager {
public:
    virtual ~Manager() = default;
    // Whether this program may manage services at all: 0, or ERROR_ACCESS_DENIED.
    virtual std::uint32_t connect() = 0;
    // ERROR_SERVICE_DOES_NOT_EXIST when there is no such service.
    virtual std::uint32_t query(const QString& name, ServiceConfig& config, ServiceStatus& status) = 0;
    // ERROR_SERVICE_EXISTS when the name is taken, ERROR_SERVICE_MARKED_FOR_DELETE when a
    // service of that name is on its way out.
    virtual std::uint32_t create(const ServiceConfig& config) = 0;
    // Replaces the settings of the existing service config.name.
    virtual std::uint32_t change(const ServiceConfig& config) = 0;
    // A stopped service goes at once; a running one is marked and goes when it stops.
    virtual std::uint32_t remove(const QString& name) = 0;
    // ERROR_SERVICE_ALREADY_RUNNING, ERROR_SERVICE_NOT_ACTIVE where they apply. stop waits for a
    // running service program to end (up to about 20 s).
    virtual std::uint32_t start(const QString& name) = 0;
    virtual std::uint32_t stop(const QString& name) = 0;
    // The service program tells the manager that it runs (pid) or has ended; the systemd
    // manager knows that by itself and ignores both.
    virtual void reportRunning(const QString& name, qint64 pid) = 0;
    virtual void reportStopped(const QString& name) = 0;
    // What the last failing call said beyond its code (systemctl's words), for the user.
    virtual QString lastMessage() const = 0;
};

// The simulated manager's folder: $KX_SERVICE_STATE_DIR, else /var/lib/kxsuite/services.
QString stateFolder();
// Whether tests selected the simulated manager for every service.
bool simulatedSelected();

// The simulated manager over folder (made 0700 when missing). A file "no-rights" there makes
// connect() answer ERROR_ACCESS_DENIED, as for a program without administrative rights.
std::unique_ptr<Manager> makeSimulatedManager(const QString& folder);
// The systemd manager; systemctl is looked for at /usr/bin and /bin.
std::unique_ptr<Manager> makeSystemdManager();

// The manager of a service of this type: kernel drivers always the simulated manager at
// stateFolder(); others the simulated one when selected, else systemd.
std::unique_ptr<Manager> managerFor(std::uint32_t serviceType);

// Replaces what managerFor gives (tests answer as a manager under a race would); returns the
// previous replacement. An empty function restores the normal choice.
using ManagerFactory = std::function<std::unique_ptr<Manager>(std::uint32_t serviceType)>;
ManagerFactory setManagerOverride(ManagerFactory factory);

// The systemd unit of a service program: Description the display name, ExecStart the binary
// path (quoted for systemd), enabled for an automatic start, run as root and confined: no new
// privileges, the whole file system read-only but for its state folder (StateDirectory=, which
// systemd makes), no homes, a private /tmp, only local and netlink sockets, kernel modules,
// tunables and control groups out of reach, no set-user-id files, one execution domain. nullopt
// when the path is not absolute or holds a character a unit file cannot carry.
std::optional<QString> systemdUnitText(const ServiceConfig& config);

// The one folder the unit lets the service write, /var/lib/kxsuite; every default state folder
// lies below it.
QString unitStateFolder();

// Why the unit's confinement would hide a program at this path from the service (below a home,
// /root, /run/user or a temporary folder), or nullopt when it can run from there.
std::optional<QString> hiddenFromUnit(const QString& programPath);

// Whether a name can be a service name (a unit or a file name): 1 to 64 ASCII letters, digits,
// "_", "-" and ".", not beginning with "." or "-".
bool isValidServiceName(const QString& name);

} // namespace platform::service
