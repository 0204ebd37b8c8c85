#include "platform/guard.h"

#include <QtGlobal>

namespace platform {

void reportHandlerException(const char* where, const char* what) noexcept {
    try {
        qCritical("%s: %s", where, what ? what : "unknown exception");
    } catch (...) {
        // Logging itself failed; there is nothing sensible left to do.
    }
}

} // namespace platform
