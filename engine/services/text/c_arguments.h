#pragma once

#include "engine/services/text/format.h"

#include <cstdarg>
#include <vector>

namespace vesk {

// Reads the variable arguments of a caller in C, as the caller's own format describes them: an int
// for a number, a long for one with "l", and a pointer for a text.
std::vector<format_arg> format_args_from(std::string_view format, std::va_list arguments);

} // namespace vesk
