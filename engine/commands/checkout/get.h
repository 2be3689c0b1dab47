// Checking a revision out of an archive.
#pragma once

#include "engine/archive/revisions/rev_spec.h"
#include "engine/commands/handles/handle_table.h"

namespace vesk {

struct kw_info;

struct get_request {
    std::string workfile; // or a directory for it; empty for the one that opened the archive
    std::string revision; // empty for the group's, else the trunk head
    spec_kind kind = spec_kind::any;
    std::string group; // also the development group of a lock

    // The newest revision of the line that was checked in by then.
    packed_datetime date_cutoff = end_of_time;

    // Nothing is done for a revision whose workfile was older. When set, there is no cut-off.
    packed_datetime date_from = 0;

    bool lock = false; // for the acting user
    bool only_if_newer = false;
    bool to_stdout = false;
    bool keep_time = false;
    bool writable = false;
    const kw_info* keywords = nullptr; // null for no expansion

    // The workfile is put in place only once the lock has been committed.
    bool wait_for_commit = false;
};

// A check-out that is refused, cancelled or fails leaves the existing workfile as it was.
result vcs_get(arc_context& archive, get_request request);

// The same on each archive that the names stand for; answers the last failure. Names without an
// archive are passed over, unless no name has one.
result get_by_name(const archive_names& names, const archive_use& use, get_request request);

} // namespace vesk
