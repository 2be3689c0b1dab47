// Which revision a check-out takes.
#pragma once

#include "engine/commands/checkout/get.h"

namespace vesk {

// The revision that the request's specification, group and cut-off lead to. A failure has been
// reported.
outcome<rev_node*> choose_revision(arc_context& archive, const get_request& request);

// The revision assigned to a group, or else to the nearest group above it; null when there is none.
const rev_num* group_rev_above(const arc_context& archive, std::string group);

} // namespace vesk
