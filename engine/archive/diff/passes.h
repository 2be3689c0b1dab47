// The stages of `diff_files`.
#pragma once

#include "engine/archive/diff/comparison.h"

namespace vesk {

// Fills both line tables, leaving every line unpaired.
void assign_symbols(comparison& texts, const comparison_rules& rules);

// Both pair each unique line, and the equal lines that follow on from a pair in their direction.
void match_backward(comparison& texts);
void match_forward(comparison& texts);

// Pairs each remaining reference line with the nearest free target line that is equal to it.
void match_non_unique(comparison& texts);

} // namespace vesk
