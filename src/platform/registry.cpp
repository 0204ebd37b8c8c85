#include "platform/registry.h"

#include "platform/fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <unistd.h>

namespace platform {
namespace {

const QLatin1String kBinarySuffix(".bin");
const QLatin1String kIntegerSuffix(".dword");
constexpr qsizetype kMaxNameBytes = 255;

QLatin1String suffixOf(RegistryValueType type) {
    return type == RegistryValueType::Binary ? kBinarySuffix : kIntegerSuffix;
}

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

// A key level or value name must be one plain file name.
bool isPlainName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) &&
           !name.contains(QChar(u'\0'));
}

QString envFolder(const char* name) {
    const QByteArray value = qgetenv(name);
    if (value.isEmpty()) return {};
    const QString folder = QFile::decodeName(value);
    return QDir::isAbsolutePath(folder) ? folder : QString();
}

// The entry of folder whose name equals name without case, or an empty string.
QString findEntry(const QString& folder, const QString& name, QDir::Filters filter) {
    const QStringList entries =
        QDir(folder).entryList(filter | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0) return entry;
    return {};
}

} // namespace

std::optional<RegistryRoot> registryRootFromHandle(std::uint32_t handle) {
    switch (handle) {
    case static_cast<std::uint32_t>(RegistryRoot::CurrentUser):
        return RegistryRoot::CurrentUser;
    case static_cast<std::uint32_t>(RegistryRoot::LocalMachine):
        return RegistryRoot::LocalMachine;
    default:
        return std::nullopt;
    }
}

QString registryRootFolder(RegistryRoot root) {
    if (root == RegistryRoot::LocalMachine) {
        const QString machine = envFolder("KX_MACHINE_REGISTRY_DIR");
        return machine.isEmpty() ? QStringLiteral("/var/lib/kxsuite/registry") : machine;
    }
    QString config = envFolder("XDG_CONFIG_HOME");
    if (config.isEmpty()) config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/kxsuite/registry");
}

std::optional<RegistryKey> RegistryKey::open(RegistryRoot root, const QString& path, bool create,
                                             QString* error) {
    QString folder = registryRootFolder(root);
    const QStringList levels = localPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (levels.isEmpty()) {
        fail(error, QStringLiteral("empty registry key path"));
        return std::nullopt;
    }
    if (!QFileInfo(folder).isDir()) {
        if (!create || !QDir().mkpath(folder)) {
            fail(error, QStringLiteral("registry folder %1 is missing").arg(folder));
            return std::nullopt;
        }
    }
    for (const QString& level : levels) {
        if (!isPlainName(level)) {
            fail(error, QStringLiteral("invalid registry key name \"%1\"").arg(level));
            return std::nullopt;
        }
        const QString existing = findEntry(folder, level, QDir::Dirs);
        if (!existing.isEmpty()) {
            folder += QLatin1Char('/') + existing;
            continue;
        }
        const QString created = folder + QLatin1Char('/') + level;
        if (!create || (!createFolder(created) && !QFileInfo(created).isDir())) {
            fail(error, create ? QStringLiteral("cannot create registry key %1").arg(created)
                               : QStringLiteral("registry key %1 does not exist").arg(path));
            return std::nullopt;
        }
        folder = created;
    }
    return RegistryKey(folder);
}

std::optional<RegistryKey::Found> RegistryKey::find(const QString& name) const {
    if (!isPlainName(name)) return std::nullopt;
    for (RegistryValueType type : {RegistryValueType::Binary, RegistryValueType::Integer}) {
        const QString entry = findEntry(folder_, name + suffixOf(type), QDir::Files);
        if (!entry.isEmpty()) return Found{folder_ + QLatin1Char('/') + entry, type};
    }
    return std::nullopt;
}

bool RegistryKey::valueExists(const QString& name) const {
    return find(name).has_value();
}

std::optional<RegistryValueInfo> RegistryKey::valueInfo(const QString& name) const {
    const auto found = find(name);
    if (!found) return std::nullopt;
    return RegistryValueInfo{found->type, QFileInfo(found->file).size()};
}

std::optional<RegistryKey::Found> RegistryKey::findTyped(const QString& name, RegistryValueType type,
                                                         QString* error) const {
    const auto found = find(name);
    if (!found) {
        fail(error, QStringLiteral("registry value \"%1\" does not exist").arg(name));
        return std::nullopt;
    }
    if (found->type != type) {
        fail(error, QStringLiteral("registry value \"%1\" is not %2")
                        .arg(name, type == RegistryValueType::Binary ? QStringLiteral("binary data")
                                                                     : QStringLiteral("an integer")));
        return std::nullopt;
    }
    return found;
}

std::optional<QByteArray> RegistryKey::readBinary(const QString& name, QString* error) const {
    const auto found = findTyped(name, RegistryValueType::Binary, error);
    if (!found) return std::nullopt;
    return readWholeFile(found->file, MaxValueSize, error);
}

std::optional<std::uint32_t> RegistryKey::readInteger(const QString& name, QString* error) const {
    const auto found = findTyped(name, RegistryValueType::Integer, error);
    if (!found) return std::nullopt;
    const auto data = readWholeFile(found->file, 4, error);
    if (!data) return std::nullopt;
    if (data->size() != 4) {
        fail(error, QStringLiteral("registry value \"%1\" is damaged").arg(name));
        return std::nullopt;
    }
    return qFromLittleEndian<std::uint32_t>(data->constData());
}

bool RegistryKey::write(const QString& name, RegistryValueType type, const QByteArray& data, QString* error) {
    if (!isPlainName(name))
        return fail(error, QStringLiteral("invalid registry value name \"%1\"").arg(name));
    const QString fileName = name + suffixOf(type);
    if (QFile::encodeName(fileName).size() > kMaxNameBytes)
        return fail(error, QStringLiteral("registry value name \"%1\" is too long").arg(name));

    // Keep the case the value was created with; a value of the other type is replaced.
    const auto old = find(name);
    QString target = folder_ + QLatin1Char('/') + fileName;
    if (old && old->type == type) target = old->file;
    if (!replaceFileAtomically(target, data, error)) return false;
    if (old && old->type != type) ::unlink(QFile::encodeName(old->file).constData());
    return true;
}

bool RegistryKey::writeBinary(const QString& name, const QByteArray& data, QString* error) {
    return write(name, RegistryValueType::Binary, data, error);
}

bool RegistryKey::writeInteger(const QString& name, std::uint32_t value, QString* error) {
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return write(name, RegistryValueType::Integer, data, error);
}

} // namespace platform
