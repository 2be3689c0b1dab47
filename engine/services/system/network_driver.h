// What a network driver exports. Its file is its type's prefix followed by "W.DLL", and each entry
// is that prefix followed by the entry's name, all in upper case: NSLMUSERNAMEGET in NSLMW.DLL.
#pragma once

#include <cstdint>

namespace vesk::ns {

inline constexpr std::int16_t major_version = 1;
inline constexpr std::int16_t minor_version = 38;

using status = std::int16_t;
inline constexpr status succeeded = 0;
inline constexpr status failed = 1;
inline constexpr status waiting = 2; // someone else holds the semaphore
inline constexpr status already_initialized = 4;
inline constexpr status buffer_too_small = 8;
inline constexpr status invalid_user = 10;
inline constexpr status invalid_group = 11;
inline constexpr status semaphore_failed = 13;
inline constexpr status invalid_argument = 22;
inline constexpr status not_available = 99;

using trace_writer = void(const char* format, ...);

using Init = status(std::int16_t major, std::int16_t minor, std::int16_t trace_level,
                    trace_writer* trace);
using Deinitialize = status();
using UserNameGet = status(std::uint32_t zero, char* buffer, std::uint16_t size);
using UserInGroup = status(std::uint32_t zero, const char* user, const char* group,
                           std::int16_t* is_member);
using DriveMap = status(char drive, std::uint16_t first, std::uint16_t second);
using DriveUnmap = status(char drive);
using SemaphoreOpen = status(const char* name, std::int16_t type, std::uint32_t* handle);
using SemaphoreClose = status(std::uint32_t handle);

} // namespace vesk::ns
