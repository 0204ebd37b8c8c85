#include "DataModule.h"

#include "FuzzEnv.h"
#include "platform/fs.h"
#include "platform/registry.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QSet>

namespace kxfuzz {

namespace {

QSet<QString>& startFiles() {
    static QSet<QString> files;
    return files;
}

QStringList filesUnder(const QString& root) {
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

} // namespace

TDM& dataModule() {
    static TDM* dm = [] {
        usePrivateFolders();
        platform::setProgramFolder(QStringLiteral(KX_PROGRAM_DIR)); // config.ini of the build
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
        DM = new TDM;
        for (const QString& f : filesUnder(usePrivateFolders()))
            startFiles().insert(f);
        return DM;
    }();
    return *dm;
}

void removeLeftovers() {
    for (const QString& f : filesUnder(usePrivateFolders()))
        if (!startFiles().contains(f)) QFile::remove(f);
}

void applyPatches(QByteArray& image, std::span<const std::uint8_t> patches, std::size_t base) {
    if (image.isEmpty()) return;
    const std::size_t size = std::size_t(image.size());
    std::size_t at = 0;
    while (at + 3 <= patches.size()) {
        const std::size_t offset = (base + (patches[at] | (std::size_t(patches[at + 1]) << 8))) % size;
        const std::size_t length =
            std::min<std::size_t>({patches[at + 2], patches.size() - at - 3, size - offset});
        std::copy_n(patches.begin() + std::ptrdiff_t(at + 3), length, image.begin() + qsizetype(offset));
        at += 3 + patches[at + 2];
    }
}

bool storeImage(TuiProfile& component, const QByteArray& image) {
    const auto root = platform::registryRootFromHandle(component.RootKey());
    if (!root) return false;
    auto key = platform::RegistryKey::open(*root, component.KeyPath(), true);
    return key && key->writeBinary(component.FileName(), image);
}

} // namespace kxfuzz
