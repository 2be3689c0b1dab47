// Which lock a check-in uses, and which number its revision gets.
#pragma once

#include "engine/commands/checkin/put.h"

namespace vesk {

// Where a new revision goes. It is always the newest of its line.
struct revision_place {
    rev_num number;
    rev_node* parent = nullptr; // null for the first revision of an archive
    std::string group;          // the development group that moves on to it
};

// For an archive that has revisions; `given` is empty when the request names no number. The lock
// that is used is marked as dropped. A refusal has been reported.
outcome<revision_place> choose_lock(arc_context& archive, const put_request& request,
                                    const rev_num& given);

// For an archive that has none.
outcome<revision_place> choose_first_revision(const arc_context& archive,
                                              const put_request& request, const rev_num& given);

} // namespace vesk
