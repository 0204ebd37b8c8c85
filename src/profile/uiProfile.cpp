#include "profile/uiProfile.h"

#include "platform/fs.h"
#include "platform/registry.h"

#include <QFileInfo>

#include <algorithm>
#include <cstring>
#include <optional>

namespace {

const QChar kBackslash(u'\\');

// The file name comes from a stored record: it must name a file inside FilePath.
bool isPlainFileName(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/')) && !name.contains(kBackslash);
}

// The names a kept damaged image may take beside its original, in the order they are tried.
constexpr int kMaxKeptCopies = 99;
QString keptName(const QString& original, int n) {
    return n == 1 ? original + QStringLiteral(".damaged") : original + QStringLiteral(".damaged-%1").arg(n);
}

} // namespace

TuiProfile::TuiProfile(QObject* AOwner) : QObject(AOwner) {}

TuiProfile::~TuiProfile() = default;

void TuiProfile::SetFilePath(const QString& value) {
    if (value == FFilePath) return;
    if (!platform::folderExists(value)) return;
    FFilePath = platform::withTrailingSeparator(value);
}

int TuiProfile::Write(const void* Buffer, int Count) {
    if (Count <= 0) return 0;
    if (FMemoryStream.size() < Count) FMemoryStream.resize(Count);
    std::memcpy(FMemoryStream.data(), Buffer, static_cast<size_t>(Count));
    FSize = FMemoryStream.size();
    return Count;
}

int TuiProfile::Read(void* Buffer, int Count) const {
    const int n = static_cast<int>(std::min<qsizetype>(std::max(Count, 0), FMemoryStream.size()));
    if (n > 0) std::memcpy(Buffer, FMemoryStream.constData(), static_cast<size_t>(n));
    return n;
}

bool TuiProfile::Continue(const TuiProfileEvent& event) {
    bool bContinue = true;
    if (event) event(FMemoryStream, bContinue);
    if (!bContinue) FLastError = QStringLiteral("cancelled");
    return bContinue;
}

void TuiProfile::After(const TuiProfileEvent2& event) const {
    if (event) event(FMemoryStream);
}

bool TuiProfile::Fail(const QString& why) {
    FLastError = why;
    FLastWriteFailure = {};
    return false;
}

bool TuiProfile::FailWrite(const QString& why) {
    Fail(why);
    FLastWriteFailure = platform::lastWriteFailure();
    return false;
}

std::optional<platform::RegistryKey> TuiProfile::OpenKey() {
    const auto root = platform::registryRootFromHandle(FRootKey);
    if (!root || FKeyPath.isEmpty() || FFileName.isEmpty()) {
        Fail(QStringLiteral("no registry root, key or value name"));
        return std::nullopt;
    }
    auto key = platform::RegistryKey::open(*root, FKeyPath, true, &FLastError);
    return key;
}

bool TuiProfile::Refuse(QByteArray image, bool fromRegistry, const QString& origin) {
    FLastError = QStringLiteral("%1 holds %2 bytes, fewer than the %3 of its record: it is damaged")
                     .arg(fromRegistry ? QStringLiteral("the registry value %1").arg(origin)
                                       : platform::localPath(origin))
                     .arg(image.size())
                     .arg(FRecordSize);
    FRefused = Refused{std::move(image), fromRegistry, origin};
    return false;
}

bool TuiProfile::LoadStreamFromRegistry() {
    FRefused.reset();
    if (!Continue(OnBeforeLoadFromRegistry)) return false;
    auto key = OpenKey();
    if (!key) return false;
    auto data = key->readBinary(FFileName, &FLastError);
    if (!data) return false;
    if (data->size() < FRecordSize) return Refuse(std::move(*data), true, FFileName);
    FMemoryStream = std::move(*data);
    After(OnAfterLoadFromRegistry);
    return true;
}

bool TuiProfile::SaveStreamToRegistry() {
    if (!Continue(OnBeforeSaveToRegistry)) return false;
    auto key = OpenKey();
    if (!key) return Fail(FLastError);
    QString why;
    if (!key->writeBinary(FFileName, FMemoryStream, &why)) return FailWrite(why);
    After(OnAfterSaveToRegistry);
    return true;
}

bool TuiProfile::LoadStreamFromFile(const QString& strFilewithpath) {
    FRefused.reset();
    if (!platform::fileExists(strFilewithpath))
        return Fail(QStringLiteral("%1 does not exist").arg(platform::localPath(strFilewithpath)));
    if (!Continue(OnBeforeLoadFromFile)) return false;
    if (!platform::fileExists(strFilewithpath))
        return Fail(QStringLiteral("%1 does not exist").arg(platform::localPath(strFilewithpath)));
    QString why;
    auto data = platform::readWholeFile(strFilewithpath, qint64(64) << 20, &why);
    if (!data) return Fail(why);
    if (data->size() < FRecordSize) return Refuse(std::move(*data), false, strFilewithpath);
    FMemoryStream = std::move(*data);
    After(OnAfterLoadFromFile);
    return true;
}

bool TuiProfile::WriteFile(const QString& path) {
    QString why;
    if (!platform::replaceFileAtomically(path, FMemoryStream, &why)) return FailWrite(why);
    After(OnAfterSaveToFile);
    return true;
}

bool TuiProfile::SaveStreamToFile() {
    if (!Continue(OnBeforeSaveToFile)) return false;
    if (FFilePath.isEmpty()) return Fail(QStringLiteral("the profile has no folder"));
    FFilePath = platform::withTrailingSeparator(FFilePath);
    if (!isPlainFileName(FFileName)) return Fail(QStringLiteral("\"%1\" is not a file name").arg(FFileName));
    return WriteFile(platform::joinPath(FFilePath, FFileName));
}

bool TuiProfile::SaveStreamToFile(const QString& strFileWithPath) {
    const QString folder = QFileInfo(platform::localPath(strFileWithPath)).path();
    if (!platform::folderExists(folder) && !platform::createFolder(folder))
        return FailWrite(QStringLiteral("cannot create the folder %1").arg(folder));
    if (!Continue(OnBeforeSaveToFile)) return false;
    return WriteFile(strFileWithPath);
}

void TuiProfile::RestoreToDefault() {
    if (OnRestoreToDefault) OnRestoreToDefault(FMemoryStream);
}

bool TuiProfile::KeepRefusedImage() {
    FKeptImageName.clear();
    if (!FRefused) return Fail(QStringLiteral("no stored image was refused"));
    const Refused& refused = *FRefused;

    std::optional<platform::RegistryKey> key;
    if (refused.fromRegistry && !(key = OpenKey())) return false;
    const auto read = [&](const QString& name) -> std::optional<QByteArray> {
        if (key) return key->valueExists(name) ? key->readBinary(name) : std::nullopt;
        return platform::fileExists(name) ? platform::readWholeFile(name) : std::nullopt;
    };
    const auto taken = [&](const QString& name) {
        return key ? key->valueExists(name) : platform::fileExists(name) || platform::folderExists(name);
    };
    const auto write = [&](const QString& name) {
        QString why;
        const bool written = key ? key->writeBinary(name, refused.image, &why)
                                 : platform::replaceFileAtomically(name, refused.image, &why);
        return written || Fail(why);
    };

    // An earlier copy of the same image (the original is refused again at every start until it
    // is replaced) is kept once; a different earlier copy is never written over.
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        const QString name = keptName(refused.origin, n);
        if (taken(name)) {
            if (read(name) != refused.image) continue;
        } else if (!write(name)) {
            return false;
        }
        FKeptImageName = name;
        return true;
    }
    return Fail(QStringLiteral("no free name to keep the damaged image of %1 beside it").arg(refused.origin));
}
