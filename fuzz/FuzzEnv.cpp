#include "FuzzEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <memory>

namespace kxfuzz {

QString usePrivateFolders() {
    static std::unique_ptr<QTemporaryDir> dir;
    if (dir) return dir->path();
    // In memory where the system has it: the stores sync every file they write, and a sync on
    // disk would make the profile targets a hundred times slower.
    const QString base =
        QFileInfo(QStringLiteral("/dev/shm")).isWritable() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    dir = std::make_unique<QTemporaryDir>(base + QStringLiteral("/kxfuzz-XXXXXX"));
    const QString root = dir->path();
    for (const char* sub : {"home", "config", "run", "machine"})
        QDir().mkpath(root + u'/' + QLatin1String(sub));
    QFile::setPermissions(root + QStringLiteral("/run"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::setenv("HOME", qPrintable(root + QStringLiteral("/home")), 1);
    ::setenv("XDG_CONFIG_HOME", qPrintable(root + QStringLiteral("/config")), 1);
    ::setenv("XDG_RUNTIME_DIR", qPrintable(root + QStringLiteral("/run")), 1);
    ::setenv("KX_MACHINE_REGISTRY_DIR", qPrintable(root + QStringLiteral("/machine")), 1);
    std::atexit([] { dir.reset(); });
    return root;
}

std::vector<QByteArray> pieces(std::span<const std::uint8_t> data) {
    std::vector<QByteArray> out;
    std::size_t at = 0;
    while (at < data.size()) {
        const std::size_t length = std::min<std::size_t>(data[at], data.size() - at - 1);
        out.push_back(bytesOf(data.data() + at + 1, length));
        at += 1 + length;
    }
    return out;
}

} // namespace kxfuzz
