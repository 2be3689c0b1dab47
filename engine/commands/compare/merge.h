// Merging two branches of a text, each of the three a file or a revision.
#pragma once

#include "engine/commands/compare/operands.h"

namespace vesk {

enum class overwrite_mode { ask, always, never };

struct merge_request {
    operand base;
    operand first;
    operand second;
    arc_context* archive = nullptr; // of the host's handle

    // Nothing is the second branch's workfile, and the empty text the standard output.
    std::optional<std::string> output;
    overwrite_mode overwrite = overwrite_mode::ask;

    // The second branch is a workfile, into which the first is merged unless it is the base.
    bool automatic = false;
};

struct merge_outcome {
    result code = 0;
    int conflicts = 0;
};

// The output file is replaced as the very last step, so it is unchanged after any failure.
merge_outcome vcs_merge(merge_request request);

// These two take a request whose missing names are empty. The first completes them from the
// handle's archive and keeps the names given, so that a second text named as a file is merged, not
// overwritten by a merge without it. The second completes them from each other, and merges every
// match of a base with wildcards until one fails, passing over a match without an archive; it
// answers the outcome of the last merge that ran, or VESK_E_ARCHIVE_NOT_FOUND when none did.
merge_outcome merge_through_handle(merge_request request, arc_context& archive);
merge_outcome merge_by_name(merge_request request);

// Makes it the merge of BRANCHVERSION, from BASEVERSION. Ends the operation when one is not set.
void make_automatic(merge_request& request);

} // namespace vesk
