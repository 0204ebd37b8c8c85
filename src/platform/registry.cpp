#include "platform/registry.h"

#include "platform/fs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtEndian>

#include <algorithm>
#include <cstring>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

const QLatin1String kBinarySuffix(".bin");
const QLatin1String kIntegerSuffix(".dword");
// Marks a value's file set aside while the value changes its type (see RegistryKey::write).
constexpr char kAsideMark = '~';
// A value's longest file is "Name.dword~"; a name leaving no room for it is refused, so that
// every name that passes the check can be written and can change its type.
constexpr qsizetype kMaxNameBytes = 255 - qsizetype(sizeof ".dword~" - 1);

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

// The names in a key's folder: its sub-keys (QDir::Dirs) or its value files (QDir::Files, every
// entry that is not a folder), hidden ones too, sorted by name without case as a listing of QDir
// is. Read with readdir: every value written lists its key's folder, and QDir's listing (a file
// information per entry) cost more than the write itself.
QStringList entriesOf(const QString& folder, QDir::Filters filter) {
    QStringList out;
    const QByteArray path = QFile::encodeName(folder);
    DIR* dir = ::opendir(path.constData());
    if (!dir) return out;
    const bool dirs = filter.testFlag(QDir::Dirs);
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        bool isDir = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st {};
            isDir = ::stat((path + '/' + entry->d_name).constData(), &st) == 0 && S_ISDIR(st.st_mode);
        }
        if (isDir == dirs) out.push_back(QFile::decodeName(entry->d_name));
    }
    ::closedir(dir);
    std::sort(out.begin(), out.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return out;
}

// The entry whose name equals name without case, or an empty string.
QString findEntry(const QStringList& entries, QStringView name) {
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
        const QString existing = findEntry(entriesOf(folder, QDir::Dirs), level);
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

RegistryKey::Files RegistryKey::files(const QString& name) const {
    Files out;
    if (!isPlainName(name)) return out;
    const QStringList entries = entriesOf(folder_, QDir::Files);
    for (RegistryValueType type : {RegistryValueType::Binary, RegistryValueType::Integer}) {
        const QString file = name + suffixOf(type);
        const QString live = findEntry(entries, file);
        if (!live.isEmpty() && !out.live) out.live = Found{folder_ + QLatin1Char('/') + live, type};
        const QString aside = findEntry(entries, file + QLatin1Char(kAsideMark));
        if (!aside.isEmpty()) out.aside.push_back(Found{folder_ + QLatin1Char('/') + aside, type});
    }
    return out;
}

// The live file is the value. Without one, a change of type was cut short before its new file
// was in place, and the file set aside still holds the value (the writer keeps at most one).
std::optional<RegistryKey::Found> RegistryKey::find(const QString& name) const {
    Files found = files(name);
    if (found.live) return found.live;
    if (!found.aside.empty()) return found.aside.front();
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
    if (QFile::encodeName(name).size() > kMaxNameBytes)
        return fail(error, QStringLiteral("registry value name \"%1\" is too long").arg(name));

    Files old = files(name);
    const auto drop = [](const Found& file) { ::unlink(QFile::encodeName(file.file).constData()); };
    // A file set aside beside a live file is older than it: drop it first, so that at most one
    // file is ever aside and it never competes with a newer one.
    if (old.live) {
        for (const Found& aside : old.aside)
            drop(aside);
        old.aside.clear();
    }

    // Keep the case the value was created with.
    QString target = folder_ + QLatin1Char('/') + name + suffixOf(type);
    if (old.live && old.live->type == type) target = old.live->file;
    // A value of the other type is set aside before the new file appears: whatever a crash
    // leaves, the name has one live file, or none and the one set aside, never two live files
    // of which the older could win.
    if (old.live && old.live->type != type) {
        const Found aside{old.live->file + QLatin1Char(kAsideMark), old.live->type};
        if (!renameDurably(old.live->file, aside.file, error)) return false;
        old.aside.push_back(aside);
    }
    if (!replaceFileAtomically(target, data, error)) return false;
    for (const Found& aside : old.aside)
        drop(aside);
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
