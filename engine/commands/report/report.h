// The archive report: what one archive holds, in full or as one of the short listings.
#pragma once

#include "engine/archive/revisions/rev_spec.h"
#include "engine/commands/date_arguments.h"
#include "engine/commands/report_stream.h"

namespace vesk {

enum class report_kind {
    full,
    brief, // one line in place of the header
    header,

    // One line for each item.
    labels,
    not_latest, // a revision that is not the newest of its line
    newest,
    locks,
    groups,
};

enum class branch_order { after_branch_point, after_trunk };

// Names that "," separates. A missing filter and an empty one both pass every name.
using name_filter = std::optional<std::string>;

struct report_req {
    report_kind kind = report_kind::full;

    // A range, where nothing means every revision; for `not_latest` and `newest`, one revision.
    std::optional<std::string> revision;
    spec_kind revision_kind = spec_kind::any;

    std::string label; // the only one that `labels` lists; empty for all

    name_filter lockers; // even an empty one leaves out whatever has no lock
    name_filter groups;
    name_filter authors;
    name_filter owners;
    date_range checked_in;

    bool indent_branches = true;
    branch_order order = branch_order::after_branch_point;
};

// Writes nothing when the user may not view the archive, or the revision cannot be found.
result report_archive(arc_context& archive, const report_req& request, report_stream& out);

} // namespace vesk
