// The line-difference engine. It pairs the lines that two texts share, from which follow the script
// between them, a report or an update deck.
//
// Stored deltas depend on exactly which pairs the passes choose, so those must not change. Time is
// about linear in the texts and memory is bounded; what does not fit goes to scratch files. A
// comparison has no state outside itself, and every failure ends the operation.
#pragma once

#include "engine/archive/diff/paged_table.h"
#include "engine/archive/format/layout.h"
#include "engine/archive/text/range_io.h"
#include "engine/archive/text/text_compare.h"
#include "engine/framework/callbacks.h"

namespace vesk {

// Counted from 0.
using line_number = std::uint32_t;
inline constexpr line_number no_line = UINT32_MAX;

struct line_record {
    std::uint32_t offset : 31;
    std::uint32_t unique : 1; // in the reference: each text holds this line exactly once
    line_number symbol;       // the first reference line that is equal to it, if any is
    line_number partner;      // in the other text, if it is paired

    bool is_paired() const { return partner != no_line; }
};

struct compared_text {
    // As it is compared: masked, and under CTRLZ ending with its first Ctrl-Z.
    text_range text;

    // One more record, without a symbol or a partner, marks the end of the text.
    paged_table<line_record> lines;
    line_number line_count = 0;

    bool is_paired(line_number line) { return lines[line].is_paired(); }

    // Where the run of unpaired lines that begins at `line` ends.
    line_number end_of_unpaired(line_number line);

    // Valid until the reader, which is one of `text` or of its original, is next used.
    std::string_view read_line(range_reader& reader, line_number line);
};

struct comparison {
    compared_text reference{.lines = paged_table<line_record>("__rvref._v_")};
    compared_text target{.lines = paged_table<line_record>("__rvtgt._v_")};
    file_offset reference_size = 0; // as it was given
    bool matched_forward = false;
    block_file masked_texts;

    void pair(line_number reference_line, line_number target_line)
    {
        reference.lines.edit(reference_line).partner = target_line;
        target.lines.edit(target_line).partner = reference_line;
    }

    // Pairs two lines if they are equal and neither has a partner yet.
    bool pair_if_equal(line_number reference_line, line_number target_line)
    {
        const line_record left = reference.lines[reference_line];
        const line_record right = target.lines[target_line];
        if (left.symbol != right.symbol || left.symbol == no_line || left.is_paired() ||
            right.is_paired())
            return false;
        pair(reference_line, target_line);
        return true;
    }
};

// The backward pass always runs. VESK_DIAG_FORWARD_PASS reverses whether the forward pass does, and
// the third pass never runs without it.
enum class matching { backward_only, all_passes };

// Reads both texts and pairs their lines, telling VESK_CB_DIFF_PROGRESS of each stage. The texts
// must outlive the comparison.
comparison diff_files(const text_range& reference, const text_range& target,
                      const comparison_rules& rules, matching passes);

// Where two runs of pairs cross, unpairs the shorter. Afterwards no line has moved.
void diff_adjust_runs(comparison& texts);

// Writes the script that turns the reference into the target at the position of `output`.
line_counts diff_write_script(comparison& texts, xio_handle output);

// For loops over lines.
inline void yield_now_and_then(line_number line)
{
    constexpr line_number interval = 8192;
    if (line % interval == interval - 1)
        yield_to_host();
}

} // namespace vesk
