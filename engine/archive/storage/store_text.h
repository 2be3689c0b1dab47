// Writing the text record of a revision. The trunk head holds its whole text; an older trunk
// revision holds the script that makes it from the next newer one, and a branch revision the script
// that makes it from the one before it.
//
// Each of these writes the section's end record too, and leaves the file's position behind that,
// where the trailer belongs. None of them cuts the file.
#pragma once

#include "engine/archive/arc_context.h"

namespace vesk {

// At the position of `file`: the text of a trunk head, which must lie in another file.
void log_write_whole_text(xio_handle file, const text_range& text, bool compress);

// At `position` in the archive: the script that turns `reference` into `target`, or the whole
// target where the archive generates no deltas; compressed where the archive asks for that. Both
// texts may lie in the archive, even at that position. Answers how the target differs from the
// reference, or zeros when no delta was generated. `column_mask` is a template, empty for none.
line_counts log_write_text(const arc_context& archive, file_offset position,
                           const text_range& reference, const text_range& target,
                           std::string_view column_mask);

// The type for the trailer of a section that `log_write_text` has ended.
section_type text_section_type(const arc_header& archive);

// At the position of `file`: a script that lies in another file. `form` is for a plain one.
void log_write_delta(xio_handle file, const text_range& script, bool compress, length_form form);

} // namespace vesk
