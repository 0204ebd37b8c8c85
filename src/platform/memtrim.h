#pragma once
// Hands back memory a program no longer needs once its window stands: the free pages inside
// its heap, and its mapping of clean file pages it only read while starting (pictures drawn
// ahead into the program file, the pages of the font files its first texts came from). File
// pages stay in the system's cache, and a later read maps them again unchanged, so nothing here
// changes what the program computes or shows; only its resident memory falls. Pages a mapping
// may have written are never touched.

#include <cstddef>

namespace platform {

// Unmaps the whole pages inside [begin, begin + size) when they lie in one read-only mapping
// of a file; anything else is left alone. Returns whether they were released.
bool releaseFilePages(const void* begin, std::size_t size);

// The same for every read-only mapping of a font file in this process; returns how many
// mappings were released.
int releaseFontFilePages();

// Returns the heap's free pages to the system.
void releaseFreeHeap();

} // namespace platform
