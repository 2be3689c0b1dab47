// Logging in against the configured access database.
#pragma once

#include "engine/services/result.h"

#include <optional>
#include <string_view>

namespace vesk {

// Forgets the last login, and identifies the acting user without it.
void log_out();

// Makes the user the one that the VLOGIN source answers with.
// A change of password would need a console, so asking for one ends with VESK_E_PROMPT.
result log_in(std::string_view user, std::optional<std::string_view> password, bool wants_change);

outcome<bool> is_user_in_database(std::string_view user);

} // namespace vesk
