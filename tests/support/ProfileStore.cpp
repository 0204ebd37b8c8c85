#include "support/ProfileStore.h"

#include "platform/fs.h"
#include "platform/registry.h"
#include "profile/DMUnit.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

namespace kxtest {
namespace {

platform::RegistryKey suiteKey() {
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                           QString::fromUtf16(KXRegistryKeyPath), true);
    if (!key) throw std::runtime_error("cannot open the registry key");
    return *key;
}

} // namespace

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray storedValue(const QString& name) {
    return suiteKey().readBinary(name).value_or(QByteArray());
}

void storeValue(const QString& name, const QByteArray& data) {
    if (!suiteKey().writeBinary(name, data)) throw std::runtime_error("cannot store " + name.toStdString());
}

UnwritableValue::UnwritableValue(const QString& name)
    : name_(name), file_(platform::joinPath(platform::registryRootFolder(platform::RegistryRoot::CurrentUser),
                                            QString::fromUtf16(KXRegistryKeyPath).replace('\\', '/') + '/' +
                                                name + ".bin")),
      kept_(storedValue(name)) {
    QFile::remove(file_);
    unwritable_ = QDir().mkpath(file_);
    if (!unwritable_) throw std::runtime_error("cannot make " + name.toStdString() + " unwritable");
}

void UnwritableValue::restore() {
    if (!unwritable_) return;
    unwritable_ = false;
    QDir(file_).removeRecursively();
    // Not thrown from here: the object may be ending with its test.
    auto key = platform::RegistryKey::open(platform::RegistryRoot::CurrentUser,
                                           QString::fromUtf16(KXRegistryKeyPath), true);
    if (!kept_.isEmpty() && key) key->writeBinary(name_, kept_);
}

std::unique_ptr<TDM, void (*)(TDM*)> startDataModule() {
    DM = new TDM;
    return {DM, [](TDM* dm) {
                if (DM == dm) DM = nullptr;
                delete dm;
            }};
}

void saveEverything(TDM& dm) {
    dm.SaveBackToCurrentProfileInfo();
    dm.SaveCurrentProfileInfoToRegistry();
    dm.SaveCurrentProfileInfoToFile();
    dm.SaveBackAllProfileInfoToFile();
    dm.SaveBackAllProfileInfoToRegistry();
    dm.SaveBackToProfileGroupSettingInfo();
    dm.SaveProfileGroupSettingInfoToRegistry();
}

void editProfile(TDM& dm, int index, const std::function<void(TMOUSECONFIGINFO&)>& edit) {
    const int current = dm.FProfileIndex;
    dm.SaveBackToCurrentProfileInfo();
    dm.SwitchToProfile(index);
    edit(dm.FCurrentProfileInfo.ConfigInfo);
    dm.SaveBackToCurrentProfileInfo();
    dm.SwitchToProfile(current);
}

} // namespace kxtest
