#include "platform/errors.h"

#include <cerrno>

namespace platform {

std::uint32_t windowsErrorFromErrno(int err) {
    switch (err) {
    case 0:
        return ERROR_SUCCESS;
    case ENOENT:
        return ERROR_FILE_NOT_FOUND;
    case EACCES:
    case EPERM:
        return ERROR_ACCESS_DENIED;
    case EBADF:
        return ERROR_INVALID_HANDLE;
    case ENOMEM:
        return ERROR_NOT_ENOUGH_MEMORY;
    case EINVAL:
    case EMSGSIZE:
        return ERROR_INVALID_PARAMETER;
    case ETIMEDOUT:
        return ERROR_SEM_TIMEOUT;
    case EBUSY:
        return ERROR_BUSY;
    case ENOSYS:
    case ENOTTY:
    case EOPNOTSUPP:
        return ERROR_NOT_SUPPORTED;
    case ECANCELED:
    case EINTR:
        return ERROR_OPERATION_ABORTED;
    // A HID node whose device went away answers with one of these; so does a socket whose peer
    // (the mouse emulator) has gone.
    case ENODEV:
    case ENXIO:
    case ESHUTDOWN:
    case EIO:
    case ECONNREFUSED:
    case ECONNRESET:
    case ENOTCONN:
        return ERROR_DEVICE_NOT_CONNECTED;
    default:
        // EPIPE and EPROTO are a device that refused the request (a USB stall).
        return ERROR_GEN_FAILURE;
    }
}

} // namespace platform
