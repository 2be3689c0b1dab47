// Whether a workfile still holds a stored text. Each function answers true for the same text, and
// ends the operation when one cannot be read.
#pragma once

#include "engine/services/files/block_file.h"

namespace vesk {

// What counts as a line, and as a difference between two lines.
struct comparison_rules {
    std::uint16_t record_length = 0; // 0 for lines of text
    std::string_view column_mask;    // a template; empty for none
    bool ignore_white = false;
    bool past_ctrl_z = false; // whatever CTRLZ says
};

// Chooses among the three below.
bool same_text(const text_range& stored, const text_range& work, const comparison_rules& rules);

bool compare_exact(const text_range& stored, const text_range& work);

// Line by line, without the masked columns and, if asked, the white space around each line.
bool compare_masked(const text_range& stored, const text_range& work,
                    const comparison_rules& rules);

// Empty lines, white space around a line and the width of white space inside one do not count.
bool compare_nowhite(const text_range& stored, const text_range& work);

} // namespace vesk
