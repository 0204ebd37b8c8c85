#pragma once
// Result codes of device and driver calls. The programs were written against Windows and test
// for its system error codes, so every call of the device and driver layers returns an unsigned
// 32-bit code with those names and values: 0 for success, anything else a failure.

#include <cstdint>

inline constexpr std::uint32_t ERROR_SUCCESS = 0;
inline constexpr std::uint32_t ERROR_INVALID_FUNCTION = 1; // a control code the driver does not know
inline constexpr std::uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr std::uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr std::uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr std::uint32_t ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr std::uint32_t ERROR_INVALID_DATA = 13; // an answer that holds no value the caller can take
inline constexpr std::uint32_t ERROR_NOT_READY = 21; // the driver's control device cannot be opened
inline constexpr std::uint32_t ERROR_GEN_FAILURE = 31;
inline constexpr std::uint32_t ERROR_NOT_SUPPORTED = 50;
inline constexpr std::uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr std::uint32_t ERROR_SEM_TIMEOUT = 121;
inline constexpr std::uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr std::uint32_t ERROR_INVALID_NAME = 123; // a device or file name that is refused
inline constexpr std::uint32_t ERROR_BUSY = 170;
inline constexpr std::uint32_t ERROR_OPERATION_ABORTED = 995;
// The service control manager's answers.
inline constexpr std::uint32_t ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr std::uint32_t ERROR_SERVICE_ALREADY_RUNNING = 1056;
inline constexpr std::uint32_t ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr std::uint32_t ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr std::uint32_t ERROR_SERVICE_MARKED_FOR_DELETE = 1072;
inline constexpr std::uint32_t ERROR_SERVICE_EXISTS = 1073;
inline constexpr std::uint32_t ERROR_DEVICE_NOT_CONNECTED = 1167;
// No interface of the requested collection was there to act on (the device link's feature-report
// operations return it when nothing matched, so that a read is never taken as successful).
inline constexpr std::uint32_t ERROR_NOT_FOUND = 1168;

namespace platform {

// The code a Windows caller would have seen for a failed system call with this errno.
std::uint32_t windowsErrorFromErrno(int err);

} // namespace platform
