#pragma once
// Game profiles for tests of the device encoders and writers.

#include "device/pubunit_tellmark_records.h"

#include <cstdint>
#include <initializer_list>
#include <memory>

namespace kxtest {

// An all-zero profile (a new record image), on the heap: the record is 109,888 bytes.
std::unique_ptr<TMOUSEPROFILEINFO> newProfile();

// A new profile after the factory default of game profile 1 (red light).
std::unique_ptr<TMOUSEPROFILEINFO> newFactoryProfile();

// Prepares a profile copy for the mouse as Apply does: button records 3 and 4 exchanged,
// ButtonCount 8, record 7 given the fixed entry (FuncKind 0, code 13).
void prepareForDevice(TMOUSEPROFILEINFO& profile);

// A macro: `index` is its nMacroIndex; `actions` key-down/key-up actions of virtual keys
// 'A', 'B', ... alternating (down A, up A, down B, ...); loop count `loop`.
TMACROKEYINFO makeMacro(std::uint16_t index, int actions, std::uint16_t loop = 0);

// Adds the macro to the profile's macro list and assigns it to `button` (FuncKind 4, code 17).
void assignMacro(TMOUSEPROFILEINFO& profile, int button, const TMACROKEYINFO& macro);

} // namespace kxtest
