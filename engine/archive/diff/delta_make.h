// Computing the delta that an archive stores between two texts.
#pragma once

#include "engine/archive/format/layout.h"

namespace vesk {

// Writes the script that turns `reference` into `target` at the position of `output`, which is
// another file, and answers how the target differs. A record length of 0 means lines of text;
// `column_mask` is a template, empty for none. CTRLZ cuts nothing off: the delta may be all that is
// left of a revision. Failures end the operation.
line_counts delta_make(xio_handle output, const text_range& reference, const text_range& target,
                       std::uint16_t record_length, std::string_view column_mask);

} // namespace vesk
