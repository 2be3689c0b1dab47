#pragma once

#include <optional>
#include <string_view>

namespace vesk {

// Compiles a text in the access language, or without a name the standard input, into a database,
// which without a name is the configured one. Users for whom the text gives no password keep their
// old one. An error ends the operation and leaves the old database as it was, and so does an acting
// user who may not replace it (see may_change_database).
void make_db(std::optional<std::string_view> source, std::optional<std::string_view> database,
             bool verbose);

} // namespace vesk
