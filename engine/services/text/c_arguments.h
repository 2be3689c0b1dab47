#pragma once

#include "engine/services/text/format.h"

#include <cstdarg>
#include <vector>

namespace vesk {

// Reads the variable arguments of a caller in C, as the caller's own format describes them.

// In the engine's dialect: a number without "l" is an int of which only the low 16 bits count, and
// so is a "*"; a number with "l" is a long, and a text a pointer.
std::vector<format_arg> format_args_from(std::string_view format, std::va_list arguments);

// In the C library's dialect: an int, or a long with "l"; a double, or a long double with "L", for
// a floating conversion; a pointer for a text or "p".
std::vector<format_arg> printf_args_from(std::string_view format, std::va_list arguments);

} // namespace vesk
