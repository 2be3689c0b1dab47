// The promote command: a group hands its revision to the group above it.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/framework/questions.h"
#include "engine/services/result.h"

namespace vesk {

// `across_branches` answers the question that arises when the group above has a revision on another
// line. Every refusal comes before the archive is touched.
result vcs_promote(arc_context& archive, const std::string& group, answer across_branches);

} // namespace vesk
