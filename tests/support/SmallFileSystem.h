#pragma once
// A small file system of its own over a folder, for tests of what the programs do when a store
// cannot be written: a tmpfs of a given size mounted there, which a test can fill up and free
// again. The mount is made in a mount namespace private to the calling thread (and to the
// processes it starts from then on), so nothing outside the test sees it and it goes with the
// test's process whatever happens. Making it needs the right to mount (root); without it the
// object says why, and the test skips.
//
//     kxtest::SmallFileSystem stores(folder, 4 << 20);
//     if (!stores.mounted()) GTEST_SKIP() << stores.error();
//     stores.fillLeaving(48 << 10);   // no room for a profile image
//     stores.free();
//     stores.setReadOnly(true);       // nothing can be written there, not even by root

#include <QString>

namespace kxtest {

class SmallFileSystem {
public:
    // Mounts a tmpfs of `bytes` over folder (made when missing; it must be empty).
    SmallFileSystem(const QString& folder, qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const QString& error() const { return error_; }

    // Takes all free space but `bytes` with a hidden file ".filler" in the folder; false (and
    // error() says why) when it could not.
    bool fillLeaving(qint64 bytes);
    // Removes the filler again.
    void free();
    // The space still free.
    qint64 freeBytes() const;
    // Remounts the file system read-only or writable again, for every process that sees it;
    // false (and error() says why) when it could not.
    bool setReadOnly(bool readOnly);
    // The name of the filler, so that a test can leave it out of what it compares.
    static QString fillerName() { return QStringLiteral(".filler"); }

private:
    QString folder_;
    bool mounted_ = false;
    QString error_;
};

// A folder that holds files already, read-only while the object lives, for this thread and the
// processes it starts: the folder bound over itself and the bind remounted read-only, in the same
// private mount namespace. Nothing can be written there then, not even by root.
//
//     kxtest::ReadOnlyFolder registry(folder);
//     if (!registry.madeReadOnly()) GTEST_SKIP() << registry.error();
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(const QString& folder);
    ~ReadOnlyFolder();
    ReadOnlyFolder(const ReadOnlyFolder&) = delete;
    ReadOnlyFolder& operator=(const ReadOnlyFolder&) = delete;

    bool madeReadOnly() const { return bound_; }
    const QString& error() const { return error_; }

private:
    QString folder_;
    bool bound_ = false;
    QString error_;
};

} // namespace kxtest
