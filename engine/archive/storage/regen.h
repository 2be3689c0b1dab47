// Rebuilding the text of any revision, exactly as it was stored. A damaged archive ends the
// operation.
#pragma once

#include "engine/archive/arc_context.h"

namespace vesk {

// A text and the scratch file that holds it, if it needs one.
struct revision_text {
    text_range range;
    block_file scratch;
};

// Whether a revision's text is stored whole rather than as a delta.
bool holds_own_text(const rev_node& node);

// A text that is stored whole and plain is not copied: its range lies in the archive, and is good
// until that part of the archive is written to. `scratch_name` is the scratch file's descriptive
// name.
revision_text regen_text(const arc_context& archive, const rev_node& node,
                         std::string_view scratch_name = "__ptxt__._v_");

// Writes the text at the position of `output`, which is another file.
void regen_revision(const arc_context& archive, const rev_node& node, xio_handle output);

} // namespace vesk
