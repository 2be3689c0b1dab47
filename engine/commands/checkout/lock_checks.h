// What every new lock has to pass.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/framework/questions.h"
#include "engine/services/result.h"

namespace vesk {

// 0 when the user may lock the revision for the group, which is empty for none. Otherwise the
// reason has been reported, and its code is the answer. May ask about an additional lock.
result lock_check_new(const arc_context& archive, std::string_view user, const rev_node& node,
                      std::string_view group);

// For a lock whose check-in will start a branch: under BRANCHWARN, refuses it unless the user
// agrees.
result lock_branch_warning(const rev_node& node, std::string_view workfile, const question& asked);

// The first lock that was taken for a group, or null.
const lock_rec* group_lock_holder(const arc_context& archive, std::string_view group);

// The development group for a lock that names none: the only one that there is, else empty. With
// several, and without `negative`, the choice needs a console and so ends the operation.
std::string group_choose();

} // namespace vesk
