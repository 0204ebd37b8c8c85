#pragma once
// What every fuzz target shares: a private set of user folders (so that nothing a target stores
// reaches the user's own) and the split of one fuzz input into the pieces a target feeds in
// turn. Used by the targets of this folder only; it never prints or throws.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace kxfuzz {

// Points $HOME, $XDG_CONFIG_HOME, $XDG_RUNTIME_DIR and the machine registry at a fresh folder
// under /dev/shm or the temporary folder (removed at exit) and returns it. Call once, before anything reads
// them.
QString usePrivateFolders();

// Splits data into pieces, each a length byte followed by that many bytes (a short last piece
// keeps what is there).
std::vector<QByteArray> pieces(std::span<const std::uint8_t> data);

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

} // namespace kxfuzz
