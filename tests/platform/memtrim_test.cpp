#include "platform/memtrim.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPages = 16;

// The resident KiB of the mapping that holds address, read from /proc/self/smaps; -1 when none.
long residentKiB(const void* address) {
    const auto at = reinterpret_cast<unsigned long>(address);
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps) return -1;
    char line[4352];
    bool inside = false;
    long kib = -1;
    while (std::fgets(line, sizeof line, smaps)) {
        unsigned long begin = 0, end = 0;
        if (std::sscanf(line, "%lx-%lx ", &begin, &end) == 2 &&
            std::strchr(line, '-') < std::strchr(line, ' ')) {
            inside = at >= begin && at < end;
        } else if (inside && std::sscanf(line, "Rss: %ld kB", &kib) == 1) {
            break;
        }
    }
    std::fclose(smaps);
    return kib;
}

// A file of whole pages of a known pattern, mapped privately; unmapped at the end.
class MappedFile {
public:
    MappedFile(const QString& path, int protection) : size_(kPages * std::size_t(::sysconf(_SC_PAGESIZE))) {
        std::vector<char> bytes(size_);
        for (std::size_t i = 0; i < size_; ++i)
            bytes[i] = char(i * 7 + 3);
        const int fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        if (::write(fd, bytes.data(), size_) == ssize_t(size_)) {
            void* at = ::mmap(nullptr, size_, protection, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) data_ = static_cast<char*>(at);
        }
        ::close(fd);
    }
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }
    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    // Reads every byte, so that every page is mapped; whether each still holds the file's pattern.
    bool readsAsTheFile() const {
        bool same = true;
        for (std::size_t i = 0; i < size_; ++i)
            same = same && data_[i] == char(i * 7 + 3);
        return same;
    }

private:
    std::size_t size_;
    char* data_ = nullptr;
};

TEST(MemTrim, OnlyCleanReadOnlyFilePagesAreReleasedAndTheyReadTheSameAfterwards) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));

    MappedFile clean(dir.filePath("book"), PROT_READ);
    ASSERT_TRUE(clean.data());
    ASSERT_TRUE(clean.readsAsTheFile());
    ASSERT_GT(residentKiB(clean.data()), 0);
    EXPECT_TRUE(platform::releaseFilePages(clean.data(), clean.size()));
    EXPECT_EQ(residentKiB(clean.data()), 0);
    EXPECT_TRUE(clean.readsAsTheFile());

    // Only whole pages inside the range: a range of less than a page releases nothing.
    ASSERT_GT(residentKiB(clean.data()), 0);
    EXPECT_FALSE(platform::releaseFilePages(clean.data() + 1, page));

    // A range reaching beyond its mapping is refused.
    EXPECT_FALSE(platform::releaseFilePages(clean.data(), clean.size() + page));

    struct Dirty {
        const char* name;
        int protection;
        bool readOnlyAfterWriting; // written, then made read-only (as relocated program data is)
    };
    for (const Dirty& d : {Dirty{"writable and written", PROT_READ | PROT_WRITE, false},
                           Dirty{"written, then made read-only", PROT_READ | PROT_WRITE, true}}) {
        SCOPED_TRACE(d.name);
        MappedFile dirty(dir.filePath("dirty"), d.protection);
        ASSERT_TRUE(dirty.data());
        dirty.data()[3 * page] = 'X';
        if (d.readOnlyAfterWriting) {
            ASSERT_EQ(::mprotect(dirty.data(), dirty.size(), PROT_READ), 0);
        }
        EXPECT_FALSE(platform::releaseFilePages(dirty.data(), dirty.size()));
        EXPECT_EQ(dirty.data()[3 * page], 'X') << "a written page was thrown away";
    }

    // Memory of no file is never released.
    std::vector<char> heap(4 * page, 'h');
    EXPECT_FALSE(platform::releaseFilePages(heap.data(), heap.size()));
}

TEST(MemTrim, TheMappingsOfFontFilesAreReleasedAndNoOtherFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    MappedFile font(dir.filePath("Face-Regular.ttc"), PROT_READ);
    MappedFile other(dir.filePath("Face-Regular.ttc.txt"), PROT_READ);
    ASSERT_TRUE(font.data() && other.data());
    ASSERT_TRUE(font.readsAsTheFile() && other.readsAsTheFile());
    const long otherBefore = residentKiB(other.data());

    EXPECT_GE(platform::releaseFontFilePages(), 1);
    EXPECT_EQ(residentKiB(font.data()), 0);
    EXPECT_EQ(residentKiB(other.data()), otherBefore);
    EXPECT_TRUE(font.readsAsTheFile());
}

} // namespace
