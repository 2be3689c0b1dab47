#pragma once

#include "engine/services/result.h"

#include <string_view>

namespace vesk {

struct dump_options {
    bool raw = false;    // one line for each record, not the access language
    bool forced = false; // without asking whether the user may see the database
};

// Writes a database, never with its passwords, to a file or, for no name, to the standard output.
// The text compiles back into the same rights.
result read_db(std::string_view database, std::string_view output, const dump_options& options);

} // namespace vesk
