// Named values, written $(NAME) or ${NAME}: built in, defined by ALIAS or the host, or else taken
// from the environment. Case is ignored in names.
#pragma once

#include "engine/services/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// False when the name exists and is not to be replaced.
bool alias_add(std::string_view name, std::string_view value, bool replace = true);

std::optional<std::string> alias_query(std::string_view name);

// A name that nothing defines stands for the empty text. What is put in is not scanned again.
// A text that grows beyond all reason ends the operation.
std::string alias_expand(std::string_view text, bool* found_reference = nullptr);

// The defined aliases, as NAME=value.
std::vector<std::string> alias_list();
void alias_clear();

// The condition of a "%if", with the functions %exists, %file, %dir and %defined.
outcome<std::int32_t> cfg_eval_condition(std::string_view text);

} // namespace vesk
