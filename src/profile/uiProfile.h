#pragma once
// TuiProfile keeps one record image in a memory stream and moves it, byte for byte, between the
// stream and a caller's record, one binary registry value, or one file. It adds nothing to the
// image. Around each transfer it raises events; OnRestoreToDefault lets the owner write factory
// defaults into the image.
//
// No operation throws: a registry or file failure is a false result, the stream keeps its
// previous content, and LastError() tells what went wrong.
//
// An owner that knows the record's size sets RecordSize: a stored image shorter than the record
// is then damaged, and both loads refuse it (a shorter image would leave the tail of the
// caller's record as it was). The owner can keep the refused image beside the original with
// KeepRefusedImage before it writes anything in its place. Without RecordSize every image is
// taken as it is (a probe that only reads a file's header).

#include "platform/fs.h"
#include "platform/registry.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The memory stream of a TuiProfile: the record image.
using TuiProfileStream = QByteArray;

using TuiProfileOnRestoreToDefault = std::function<void(TuiProfileStream& AStream)>;
using TuiProfileEvent = std::function<void(TuiProfileStream& AStream, bool& bContinue)>;
using TuiProfileEvent2 = std::function<void(const TuiProfileStream& AStream)>;

// Root key handle values of the registry (0 selects no root).
using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

class TuiProfile : public QObject {
    Q_OBJECT
public:
    explicit TuiProfile(QObject* AOwner = nullptr);
    ~TuiProfile() override;

    HKEY RootKey() const { return FRootKey; }
    void SetRootKey(HKEY value) { FRootKey = value; }
    const QString& KeyPath() const { return FKeyPath; }
    void SetKeyPath(const QString& value) { FKeyPath = value; }
    // Name of the registry value and of the file.
    const QString& FileName() const { return FFileName; }
    void SetFileName(const QString& value) { FFileName = value; }
    // Folder of the file, kept with a trailing "\". A folder that does not exist is ignored.
    const QString& FilePath() const { return FFilePath; }
    void SetFilePath(const QString& value);
    // The stream's size after the last Write.
    qint64 Size() const { return FSize; }
    // The size of the record the stream holds; 0 (the default) takes images of any size.
    qint64 RecordSize() const { return FRecordSize; }
    void SetRecordSize(qint64 value) { FRecordSize = value; }

    // The image itself (read-only view for inspection).
    const TuiProfileStream& Stream() const { return FMemoryStream; }
    // Why the last failed operation failed.
    const QString& LastError() const { return FLastError; }
    // When the last failed save failed on the file system: the file or folder it could not
    // write and the system's error number (error 0 when it failed for another reason).
    const platform::WriteFailure& LastWriteFailure() const { return FLastWriteFailure; }

    // Writes Count bytes of Buffer at the start of the stream; the stream only grows.
    int Write(const void* Buffer, int Count);
    // Copies up to Count bytes from the start of the stream; a shorter stream fills only the start.
    int Read(void* Buffer, int Count) const;

    bool LoadStreamFromRegistry();
    bool SaveStreamToRegistry();
    bool LoadStreamFromFile(const QString& strFilewithpath);
    // Into FilePath + FileName; creates no folder.
    bool SaveStreamToFile();
    // Into the named file; creates its folder when missing (one level).
    bool SaveStreamToFile(const QString& strFileWithPath);
    void RestoreToDefault();

    // Writes the image that the last load refused as damaged beside its original: the registry
    // value "<FileName>.damaged" in the same key, or the file "<file>.damaged" in the same
    // folder (".damaged-2", ... when a different earlier copy is there). True when it was kept
    // (also when an identical copy already was); false when the last load refused nothing or
    // the copy could not be written (LastError says why). The refused image is forgotten at the
    // next load.
    bool KeepRefusedImage();
    // True when the last load refused a stored image as damaged.
    bool HasRefusedImage() const { return FRefused.has_value(); }
    // Where the last refused image was kept ("" when none was).
    const QString& KeptImageName() const { return FKeptImageName; }

    TuiProfileOnRestoreToDefault OnRestoreToDefault;
    TuiProfileEvent OnBeforeSaveToRegistry;
    TuiProfileEvent OnBeforeSaveToFile;
    TuiProfileEvent OnBeforeLoadFromRegistry;
    TuiProfileEvent OnBeforeLoadFromFile;
    TuiProfileEvent2 OnAfterSaveToRegistry;
    TuiProfileEvent2 OnAfterSaveToFile;
    TuiProfileEvent2 OnAfterLoadFromRegistry;
    TuiProfileEvent2 OnAfterLoadFromFile;

private:
    bool Continue(const TuiProfileEvent& event);
    void After(const TuiProfileEvent2& event) const;
    bool Fail(const QString& why);
    // A save that the file system refused: why, and what platform::lastWriteFailure names.
    bool FailWrite(const QString& why);
    // The key of RootKey and KeyPath (created when missing), once RootKey, KeyPath and
    // FileName are usable.
    std::optional<platform::RegistryKey> OpenKey();
    bool WriteFile(const QString& path);
    bool Refuse(QByteArray image, bool fromRegistry, const QString& origin);

    // The image the last load refused, and where it came from: the registry value's name or
    // the file's path.
    struct Refused {
        QByteArray image;
        bool fromRegistry = false;
        QString origin;
    };
    std::optional<Refused> FRefused;
    QString FKeptImageName;
    qint64 FRecordSize = 0;

    TuiProfileStream FMemoryStream;
    HKEY FRootKey = 0;
    QString FKeyPath;
    QString FFileName;
    QString FFilePath;
    qint64 FSize = 0;
    QString FLastError;
    platform::WriteFailure FLastWriteFailure;
};
