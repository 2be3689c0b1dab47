// Deleting a revision, a range of one line, or a whole branch.
#pragma once

#include "engine/archive/revisions/rev_spec.h"

namespace vesk {

struct delete_request {
    std::string_view name; // these two as for `compute_files`
    std::string_view second_name;

    // Empty for the head. None is DEFAULTVERSION, which never stands for a whole branch.
    std::optional<std::string_view> range;
    spec_kind kind = spec_kind::any;
};

// Deletes all of the range or, after a refusal or a failure, nothing. Answers a result code.
result vcs_delete(const delete_request& request);

// The same for each archive that an argument names; answers the last failure.
result delete_from_archives(std::string_view argument, std::optional<std::string_view> range,
                            spec_kind kind);

} // namespace vesk
