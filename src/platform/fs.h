#pragma once
// File helpers every subsystem uses instead of talking to the file system directly.
// Paths are QStrings; a "\" inside a stored text counts as a separator (see joinPath).

#include <QByteArray>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace platform {

bool fileExists(const QString& path);
bool folderExists(const QString& path);

// Creates exactly one folder level. True only when the folder was created now: an existing
// folder or a missing parent gives false, as callers check existence first.
bool createFolder(const QString& path);

// Reads a whole regular file. Refuses (nullopt) a file larger than maxBytes so that a
// stray huge file cannot exhaust memory.
std::optional<QByteArray> readWholeFile(const QString& path, qint64 maxBytes = qint64(64) << 20,
                                        QString* error = nullptr);

// Replaces the file with data so that a crash at any moment leaves either the old or the
// new content: write a temporary file beside it, fsync, rename over, fsync the folder; true
// only when every step succeeded. The file keeps its permissions (a new one gets 0666 less
// the umask); a symbolic link stays and the file it finally points to is replaced. The
// temporary name is short, so any file name the folder allows can be written. A file that
// already holds exactly these bytes is left as it is (nothing to make durable).
bool replaceFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

// The writers that run as root: name (one level) in the open folder folderFd (a checked folder,
// platform/trust.h), with nothing looked up by path. replaceFileAt replaces the file as
// replaceFileAtomically does, but refuses a symbolic link in its place instead of following it;
// appendToFileAt appends to a regular file (made 0600 when missing) and never opens a link, nor
// a file that fails the trust check (another user's, or writable by its group or others).
// A new file gets newFileMode whatever the umask (what root keeps must pass the trust check).
bool replaceFileAt(int folderFd, const QString& name, const QByteArray& data, QString* error = nullptr,
                   mode_t newFileMode = 0644);
bool appendToFileAt(int folderFd, const QString& name, const QByteArray& data, QString* error = nullptr);

// What the last write of this thread that failed could not write, and why: the file, or the
// folder a file could not be made in, and the system's error number (errno), so that a program
// can name both to its user. Each call of replaceFileAtomically or createFolder sets it: empty
// (error 0) when nothing failed.
struct WriteFailure {
    QString path;
    int error = 0;
};
WriteFailure lastWriteFailure();

// Removes from folder the temporary files that replaceFileAtomically leaves behind when its
// program dies in the middle of a save (".kx-" and six letters or digits, regular files), once
// they are older than maxAgeSeconds: a younger one may be another program's save in progress.
// Nothing else is touched. Returns how many were removed.
int removeStaleTemporaryFiles(const QString& folder, qint64 maxAgeSeconds);

// Renames a file within its folder and makes the rename durable (fsync of the folder), so
// that a later step cannot reach the disk before it. False, with the reason, on any failure.
bool renameDurably(const QString& from, const QString& to, QString* error = nullptr);

// Turns a stored path (which may use "\" as a separator) into a local one.
QString localPath(const QString& stored);

// A stored folder with a separator at its end: "\" is appended unless it already ends in "\"
// or "/" (stored folders are joined to file names by plain concatenation).
QString withTrailingSeparator(const QString& folder);

// Joins a folder and a name with exactly one separator; both may use "\" or "/".
QString joinPath(const QString& folder, const QString& name);

// The folder of the running program (where config.ini, ui.local and the other programs lie).
// Tests and tools may point it elsewhere with setProgramFolder or KX_PROGRAM_DIR.
QString programFolder();
void setProgramFolder(const QString& folder);

} // namespace platform
