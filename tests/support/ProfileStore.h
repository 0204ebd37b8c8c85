#pragma once
// Test helpers around the stored profile records: the registry values under the suite's key,
// the records they hold, and a data module with its own program folder.

#include "device/pubunit_tellmark_records.h"

#include <QByteArray>
#include <QString>

#include <cstring>
#include <functional>
#include <memory>

class TDM;

namespace kxtest {

// The whole content of a file, or an empty array when it cannot be read.
QByteArray fileBytes(const QString& path);

// The binary value under the suite's key, or an empty array when it is missing.
QByteArray storedValue(const QString& name);
void storeValue(const QString& name, const QByteArray& data);

template <typename T> std::unique_ptr<T> recordOf(const QByteArray& image) {
    auto record = std::make_unique<T>();
    std::memset(static_cast<void*>(record.get()), 0, sizeof(T));
    std::memcpy(static_cast<void*>(record.get()), image.constData(),
                std::min<size_t>(image.size(), sizeof(T)));
    return record;
}
template <typename T> QByteArray imageOf(const T& record) {
    return QByteArray(reinterpret_cast<const char*>(&record), sizeof(T));
}

// A binary value under the suite's key that cannot be stored while the object lives: its file
// is a folder of that name then, which stops a save even for root. restore(), or the end of the
// object, brings the value back as it was.
class UnwritableValue {
public:
    explicit UnwritableValue(const QString& name);
    ~UnwritableValue() { restore(); }
    UnwritableValue(const UnwritableValue&) = delete;
    UnwritableValue& operator=(const UnwritableValue&) = delete;
    void restore();

private:
    QString name_;
    QString file_;
    QByteArray kept_;
    bool unwritable_ = false;
};

// Creates the data module of a program (which runs its start-up) and makes it DM; the data
// module is no longer DM once it is destroyed.
std::unique_ptr<TDM, void (*)(TDM*)> startDataModule();

// Everything Apply stores, in its order.
void saveEverything(TDM& dm);

// Edits a game profile in the data module's memory and keeps its current profile: the current
// profile's view is saved back first, the edited one after; nothing is stored.
void editProfile(TDM& dm, int index, const std::function<void(TMOUSECONFIGINFO&)>& edit);

} // namespace kxtest
