// Update decks: the commands with which a mainframe source librarian turns one text into another,
// each followed by the lines that it inserts.
#pragma once

#include "engine/archive/diff/comparison.h"

namespace vesk {

// The third needs the settings to have a DELTA directive.
enum class deck_kind { panvalet, librarian, configured };

// Writes at the position of `output`, for a comparison whose runs have been adjusted. Sequence
// numbers are read from `reference`, the first text before any masking. A line that would be taken
// for a command even when escaped ends the operation.
void deck_write(comparison& texts, const text_range& reference, deck_kind kind, xio_handle output);

} // namespace vesk
