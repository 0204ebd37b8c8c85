#include "platform/service.h"

#include "platform/trust.h"

namespace platform::service {

namespace {

const char* const DefaultStateFolder = "/var/lib/kxsuite/services"; // below the unit's StateDirectory
const char* const StateFolderVariable = "KX_SERVICE_STATE_DIR";

bool isNameCharacter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == u'_' ||
           u == u'-' || u == u'.';
}

// A value of a unit file line: systemd reads "%" specifiers and "$" variables in ExecStart and
// "%" in Description, and ends the line at a line break.
bool unitCarries(const QString& s) {
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

QString escapedForUnit(QString s) {
    return s.replace(QLatin1Char('%'), QStringLiteral("%%"));
}

// What the service may reach as root. It reads the program folder, walks sysfs and the hidraw
// nodes, listens to udev (netlink) and talks to local sockets; it writes only below its state
// folder (/var/lib/kxsuite: the service records, the device tree, the installed driver file),
// and so does the installer tool it runs. Its own devices and network stay reachable: hidraw
// needs /dev, and udev's notices come over netlink.
const char* const UnitConfinement =
    "StateDirectory=kxsuite\n"
    "NoNewPrivileges=yes\n"
    "ProtectSystem=strict\n"
    "ProtectHome=yes\n"
    "PrivateTmp=yes\n"
    "RestrictAddressFamilies=AF_UNIX AF_NETLINK\n"
    "ProtectKernelModules=yes\n"
    "ProtectKernelTunables=yes\n"
    "ProtectControlGroups=yes\n"
    "RestrictSUIDSGID=yes\n"
    "LockPersonality=yes\n";

ManagerFactory& managerOverride() {
    static ManagerFactory factory;
    return factory;
}

} // namespace

ManagerFactory setManagerOverride(ManagerFactory factory) {
    ManagerFactory previous = std::move(managerOverride());
    managerOverride() = std::move(factory);
    return previous;
}

QString stateFolder() {
    const QString set = trustedSwitch(StateFolderVariable);
    return set.isEmpty() ? QString::fromLatin1(DefaultStateFolder) : set;
}

bool simulatedSelected() {
    return !trustedSwitch(StateFolderVariable).isEmpty();
}

std::unique_ptr<Manager> managerFor(std::uint32_t serviceType) {
    if (const ManagerFactory& factory = managerOverride()) return factory(serviceType);
    if (serviceType == SERVICE_KERNEL_DRIVER || simulatedSelected())
        return makeSimulatedManager(stateFolder());
    return makeSystemdManager();
}

QString unitStateFolder() {
    return QStringLiteral("/var/lib/kxsuite");
}

std::optional<QString> hiddenFromUnit(const QString& programPath) {
    // ProtectHome=yes and PrivateTmp=yes: the service would find no program there.
    for (const char* hidden : {"/home", "/root", "/run/user", "/tmp", "/var/tmp"}) {
        const QString folder = QLatin1String(hidden);
        if (programPath == folder || programPath.startsWith(folder + QLatin1Char('/')))
            return QStringLiteral("the service's confinement hides %1 from it (ProtectHome=yes, PrivateTmp=yes); "
                                  "install the program elsewhere, such as below /usr or /opt")
                .arg(folder);
    }
    return std::nullopt;
}

bool isValidServiceName(const QString& name) {
    if (name.isEmpty() || name.size() > 64) return false;
    if (name.front() == QLatin1Char('.') || name.front() == QLatin1Char('-')) return false;
    for (QChar c : name)
        if (!isNameCharacter(c)) return false;
    return true;
}

std::optional<QString> systemdUnitText(const ServiceConfig& config) {
    if (!config.binaryPath.startsWith(QLatin1Char('/'))) return std::nullopt;
    if (!unitCarries(config.binaryPath) || !unitCarries(config.displayName)) return std::nullopt;
    // The path is one quoted word: backslashes and quotes escaped, "$" doubled so that no
    // variable is put in, "%" doubled so that no specifier is.
    QString path = escapedForUnit(config.binaryPath);
    path.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""))
        .replace(QLatin1Char('$'), QStringLiteral("$$"));
    QString text;
    text += QStringLiteral("[Unit]\n");
    text += QStringLiteral("Description=%1\n").arg(escapedForUnit(config.displayName));
    text += QStringLiteral("\n[Service]\n");
    text += QStringLiteral("Type=simple\n");
    text += QStringLiteral("ExecStart=\"%1\"\n").arg(path);
    // No User=: a system unit runs as root, the local system account of the service.
    text += QLatin1String(UnitConfinement);
    text += QStringLiteral("\n[Install]\n");
    text += QStringLiteral("WantedBy=multi-user.target\n");
    return text;
}

} // namespace platform::service
