// The lines of a difference report.
//
//            7       7  |unchanged, with its numbers in the first text and the second
//     -      8          |only in the first
//     +              8  |only in the second
//     > (   20)      9  |moved here
//     <     20  (    9) |moved away
//     ===================
#pragma once

#include "engine/archive/diff/comparison.h"

namespace vesk {

struct report_style {
    bool show_moved = false; // a line that has moved away is a change of its own
    bool brief = false;      // no line numbers
    line_number context = 0; // unchanged lines around each change
    std::uint16_t tab_width = 0;
};

// Writes a separator, and then each group of changes with a separator behind it.
void dif_report(comparison& texts, const report_style& style, text_sink output);

} // namespace vesk
