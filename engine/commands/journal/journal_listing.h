// Listing journal files.
#pragma once

#include "engine/services/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// The full paths of the journal files that the JOURNAL setting leads to; none while it is off.
std::vector<std::string> find_journals();

// Any text may be empty. The lists are comma-separated.
struct journal_request {
    std::string_view journals; // a file or a wildcard; empty for `find_journals`
    std::string_view dates;
    std::string_view archives;
    std::string_view users;
    std::string_view commands;
    std::string_view output_file;
    bool append = false;
    bool locks = false; // list the locks that each file leaves outstanding, not its entries
};

result list_journals(const journal_request& request);

} // namespace vesk
