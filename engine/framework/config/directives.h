// The directives of the configuration language.
#pragma once

#include "engine/services/function_ref.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Carries out one line; `include` reads another file. False when the line ends its own file.
bool cfg_directive(std::string_view line, function_ref<void(std::string_view)> include);

// The directives that the master configuration has forbidden to other files.
std::vector<std::string> disallow_list();
void disallow_clear();

} // namespace vesk
