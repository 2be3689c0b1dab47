// A revision between the workfile and the archive: read, described and ready to be stored.
#pragma once

#include "engine/archive/storage/regen.h"
#include "engine/commands/checkin/choose_lock.h"
#include "engine/commands/checkin/description.h"
#include "engine/commands/checkin/spent_files.h"

namespace vesk {

struct new_revision {
    revision_place place;
    std::string column_mask; // a template
    std::optional<revision_text> parent_text;

    // The workfile is unchanged and is not to be stored; of what follows, only `workfile` is set.
    bool refused = false;

    description described;
    std::string attribute;
    packed_datetime checkin_time = 0;
    packed_datetime workfile_time = 0;

    block_file text;      // as it will be stored, with its keywords expanded
    bool altered = false; // the text may differ from the workfile
    file_snapshot workfile;
};

// Compares the workfile with its parent, collects the description and reads the text. Nothing is
// written to the archive.
new_revision prepare_revision(const arc_context& archive, const put_request& request,
                              const revision_place& place, std::string column_mask);

// Writes the revision's section, and rewrites or moves that of the trunk head, which stays the last
// one. The header is overwritten; the answer is the position for the next one.
file_offset store_revision(arc_context& archive, const new_revision& revision);

} // namespace vesk
