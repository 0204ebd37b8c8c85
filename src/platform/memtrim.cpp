#include "platform/memtrim.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {

namespace {

// One mapping of /proc/self/smaps: its range, whether it may be written, the file it maps
// (empty for anonymous memory), and how much of it are private copies of written pages (a
// read-only mapping holds such copies when it was written before it was made read-only, as
// relocated data is).
struct Mapping {
    std::uintptr_t begin = 0, end = 0;
    bool writable = true;
    bool file = false;
    std::string path;
    long anonymousKiB = -1;

    // Only pages nobody wrote come back unchanged from the file.
    bool cleanFile() const { return file && !writable && anonymousKiB == 0; }
};

bool parseHeader(const char* line, Mapping& m) {
    unsigned long begin = 0, end = 0, inode = 0;
    char perms[5] = {};
    int pathAt = 0;
    if (std::sscanf(line, "%lx-%lx %4s %*s %*s %lu %n", &begin, &end, perms, &inode, &pathAt) < 4)
        return false;
    m = Mapping{};
    m.begin = begin;
    m.end = end;
    m.writable = perms[1] == 'w';
    m.file = inode != 0;
    std::string_view path(line + pathAt);
    while (!path.empty() && (path.back() == '\n' || path.back() == ' '))
        path.remove_suffix(1);
    m.path = path;
    return true;
}

// Calls each(mapping) for every mapping until it returns false. A mapping whose "Anonymous:"
// line is missing keeps -1 there, which no release takes for clean.
template <typename Each> void forEachMapping(Each each) {
    std::FILE* smaps = std::fopen("/proc/self/smaps", "re");
    if (!smaps) return;
    std::array<char, 4096 + 256> line{};
    Mapping m;
    bool open = false;
    while (std::fgets(line.data(), int(line.size()), smaps)) {
        Mapping next;
        long kib = 0;
        if (parseHeader(line.data(), next)) {
            if (open && !each(m)) {
                open = false;
                break;
            }
            m = std::move(next);
            open = true;
        } else if (open && std::sscanf(line.data(), "Anonymous: %ld kB", &kib) == 1) {
            m.anonymousKiB = kib;
        }
    }
    if (open) each(m);
    std::fclose(smaps);
}

bool isFontFile(std::string_view path) {
    static constexpr std::string_view kEndings[] = {".ttf", ".ttc", ".otf", ".otc", ".pfb", ".pfa"};
    return std::any_of(std::begin(kEndings), std::end(kEndings), [&](std::string_view ending) {
        return path.size() > ending.size() && path.substr(path.size() - ending.size()) == ending;
    });
}

bool releaseRange(std::uintptr_t begin, std::uintptr_t end) {
    const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    begin = (begin + page - 1) / page * page;
    end = end / page * page;
    return begin < end && ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_DONTNEED) == 0;
}

} // namespace

bool releaseFilePages(const void* begin, std::size_t size) {
    const auto from = reinterpret_cast<std::uintptr_t>(begin);
    const auto to = from + size;
    bool released = false;
    forEachMapping([&](const Mapping& m) {
        if (from < m.begin || from >= m.end) return true;
        if (to <= m.end && m.cleanFile()) released = releaseRange(from, to);
        return false;
    });
    return released;
}

int releaseFontFilePages() {
    int released = 0;
    forEachMapping([&](const Mapping& m) {
        if (m.cleanFile() && isFontFile(m.path) && releaseRange(m.begin, m.end)) ++released;
        return true;
    });
    return released;
}

void releaseFreeHeap() {
    ::malloc_trim(0);
}

} // namespace platform
