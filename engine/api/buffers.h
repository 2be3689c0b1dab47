// Between the host's pointers and the engine's values.
#pragma once

#include "engine/services/result.h"

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

// For an argument where null and the empty text mean the same.
inline std::string_view text_or_empty(const char* text)
{
    return text ? text : "";
}

// For an argument where they differ.
inline std::optional<std::string> optional_text(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}

// Copies a text with its NUL. VESK_E_INVALID_PARAMETER for a null buffer; VESK_E_BUFFER_OVERFLOW,
// with the buffer untouched, when it does not fit.
result copy_text(std::string_view text, char* buffer, std::size_t size);

// The same for a list: each text with its NUL, and one more NUL.
result copy_list(std::span<const std::string> list, char* buffer, std::size_t size);

} // namespace vesk
