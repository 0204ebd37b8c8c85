#pragma once
// The configuration window's benchmarks keep the rig's stores in memory, as a desktop's would
// sit on a fast disk, so that the figures measure the program and not the test machine's disk.

#include <cstdlib>

namespace kxbench {

inline void storesOnTmpfs() {
    ::setenv("TMPDIR", "/dev/shm", 1);
}

} // namespace kxbench
