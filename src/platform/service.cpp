#include "platform/service.h"

namespace platform::service {

namespace {

const char* const DefaultStateFolder = "/var/lib/kxsuite/services";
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
    const QString set = qEnvironmentVariable(StateFolderVariable);
    return set.isEmpty() ? QString::fromLatin1(DefaultStateFolder) : set;
}

bool simulatedSelected() {
    return !qEnvironmentVariable(StateFolderVariable).isEmpty();
}

std::unique_ptr<Manager> managerFor(std::uint32_t serviceType) {
    if (const ManagerFactory& factory = managerOverride()) return factory(serviceType);
    if (serviceType == SERVICE_KERNEL_DRIVER || simulatedSelected())
        return makeSimulatedManager(stateFolder());
    return makeSystemdManager();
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
    text += QStringLiteral("\n[Install]\n");
    text += QStringLiteral("WantedBy=multi-user.target\n");
    return text;
}

} // namespace platform::service
