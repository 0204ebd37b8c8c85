#pragma once
// A user without a private runtime folder: XDG_RUNTIME_DIR unset, and the fallback folder that
// Qt would use in the temporary folder ($TMPDIR/runtime-<user name>) taken by something Qt
// refuses. The variables go back with the TempEnv.

#include "support/TempEnv.h"

namespace kxtest {

enum class FallbackTakenBy {
    File,        // a plain file in its place
    AnotherUser, // a folder of another user (OtherUser), mode 0700: needs root to make
};

// False when it cannot be arranged here (another user's folder without root).
bool takeFallbackRuntimeFolder(TempEnv& env, FallbackTakenBy how);

} // namespace kxtest
