// Texts in C pointers and in the fixed fields of records.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vesk::links {

inline std::string_view text_or_empty(const char* text)
{
    return text ? text : "";
}

template <std::size_t Size>
bool is_terminated(const char (&field)[Size])
{
    return std::find(field, field + Size, '\0') != field + Size;
}

// False, with the field untouched, when the text does not fit with its NUL.
template <std::size_t Size>
bool store_field(char (&field)[Size], std::string_view text)
{
    if (text.size() >= Size)
        return false;
    field[text.copy(field, Size)] = '\0';
    return true;
}

// Copies what an outside library left in a field. The copy ends with a NUL even if that does not.
template <std::size_t Size>
void copy_field(char (&to)[Size], const char (&from)[Size])
{
    *std::copy(from, std::find(from, from + Size - 1, '\0'), to) = '\0';
}

} // namespace vesk::links
