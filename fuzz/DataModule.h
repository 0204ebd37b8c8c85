#pragma once
// The data module the profile targets load through: one per process, over private user folders
// and the program folder of the build (its config.ini), created on first use. Inputs are patches
// of a sound stored image, so that the fuzzer reaches the records' content and not only the size
// checks.

#include "profile/DMUnit.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <span>

namespace kxfuzz {

TDM& dataModule();

// Applies patches to image: each a u16 offset (little-endian, from base, wrapping inside the
// image), a length byte and that many bytes, clipped at the image's end.
void applyPatches(QByteArray& image, std::span<const std::uint8_t> patches, std::size_t base = 0);

// Removes every file under the private folders that was not there when the data module was made
// (the copies of refused images it keeps beside them), so that no input's leftovers slow or
// steer the next one.
void removeLeftovers();

// Stores image as the registry value of component (what the data module loads at start-up).
bool storeImage(TuiProfile& component, const QByteArray& image);

} // namespace kxfuzz
