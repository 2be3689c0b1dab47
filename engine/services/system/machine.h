// What the engine asks about the machine that it runs on.
#pragma once

#include "platform/clock.h"
#include "platform/files.h"

#include <span>
#include <string_view>

namespace vesk {

// The name by which configuration files know the system.
inline constexpr std::string_view os_name = "MSDOS";

// Share modes always work here.
inline constexpr bool share_loaded = true;

// Fills the buffer from the real-mode memory that an interrupt's vector points to.
inline bool read_vector_mem(int interrupt, std::span<char> buffer)
{
    return platform::read_real_mode_memory(interrupt, buffer.data(), buffer.size());
}

inline void delay_ms(int milliseconds)
{
    if (milliseconds > 0)
        platform::sleep_milliseconds(milliseconds);
}

} // namespace vesk
