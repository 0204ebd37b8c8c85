#pragma once
// The registry of the original platform, kept as files: every key is a folder and every value
// one file in its key's folder, so that a value can be replaced atomically on its own.
//
//   current user:   $XDG_CONFIG_HOME/kxsuite/registry   ($HOME/.config when unset)
//   local machine:  $KX_MACHINE_REGISTRY_DIR            (/var/lib/kxsuite/registry when unset)
//
// A binary value "Name" is the file "Name.bin" holding exactly the value's bytes; a 32-bit
// integer value is "Name.dword" holding four little-endian bytes. Key and value names are
// compared without case; a name keeps the case it was created with. While a value changes its
// type, its old file is set aside as "Name.bin~" or "Name.dword~" until the new one is in
// place; without a live file, that file is the value. A value name takes at most 248 bytes.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace platform {

// The two roots, with the numeric values of the original handles so that stored or streamed
// root values keep their meaning.
enum class RegistryRoot : std::uint32_t {
    CurrentUser = 0x80000001u,
    LocalMachine = 0x80000002u,
};

// The root for a numeric handle value, or nullopt for any other value (0 included).
std::optional<RegistryRoot> registryRootFromHandle(std::uint32_t handle);

// The folder that holds a root's keys.
QString registryRootFolder(RegistryRoot root);

enum class RegistryValueType { Binary, Integer };

struct RegistryValueInfo {
    RegistryValueType type;
    qint64 size; // bytes of data
};

class RegistryKey {
public:
    // Opens the key at path ("\" or "/" between levels) under root. With create, missing levels
    // are created. nullopt, with the reason in *error, when it does not exist (and create is
    // false), when a level is not a plain name, or when it cannot be created.
    static std::optional<RegistryKey> open(RegistryRoot root, const QString& path, bool create,
                                           QString* error = nullptr);

    QString folder() const { return folder_; }

    bool valueExists(const QString& name) const;
    std::optional<RegistryValueInfo> valueInfo(const QString& name) const;

    // Each read fails (nullopt, reason in *error) for a missing value, a value of another type
    // or data that cannot be read; it never throws.
    std::optional<QByteArray> readBinary(const QString& name, QString* error = nullptr) const;
    std::optional<std::uint32_t> readInteger(const QString& name, QString* error = nullptr) const;

    // Each write replaces the value atomically (also when it had another type): a crash leaves
    // the old value or the new one. False, with the reason, when it cannot be written.
    bool writeBinary(const QString& name, const QByteArray& data, QString* error = nullptr);
    bool writeInteger(const QString& name, std::uint32_t value, QString* error = nullptr);

    // Largest value data that is read; a bigger file is refused as damaged.
    static constexpr qint64 MaxValueSize = qint64(16) << 20;

private:
    explicit RegistryKey(QString folder) : folder_(std::move(folder)) {}

    struct Found {
        QString file; // full path of the value's file
        RegistryValueType type;
    };
    struct Files {
        std::optional<Found> live;
        std::vector<Found> aside; // set aside by a change of type (binary first)
    };
    Files files(const QString& name) const;
    std::optional<Found> find(const QString& name) const;
    std::optional<Found> findTyped(const QString& name, RegistryValueType type, QString* error) const;

    bool write(const QString& name, RegistryValueType type, const QByteArray& data, QString* error);

    QString folder_;
};

} // namespace platform
