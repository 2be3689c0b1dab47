/*
 * Prepares two texts for comparison and runs the passes that pair their lines. Each text is first
 * cut or masked as the rules ask, then its lines become symbols, and the passes work on these
 * alone. The result carries the line tables and any masked copies for the script writer.
 */
#include "engine/archive/diff/comparison.h"

#include "engine/archive/diff/passes.h"
#include "engine/archive/text/sequence_columns.h"
#include "engine/framework/errors.h"

namespace vesk {
namespace {

text_range append_masked(const text_range& text, const comparison_rules& rules, xio_handle copies)
{
    // Both masked texts go into one file, one behind the other, so each range starts where the
    // file stands now.
    const file_offset start = xio_tell(copies);
    column_masker masker(rules.column_mask, rules.record_length);
    for_each_chunk(text, [&](std::string_view piece) {
        write_checked(copies, masker.colmask_apply(piece), msg_temp_label);
    });
    return {copies, start, text.length};
}

text_range as_compared(text_range text, const comparison_rules& rules, const block_file& copies)
{
    // Tests the length as given, so even a text that Ctrl-Z would shorten can fail here.
    if (text.length > max_length)
        fail(gen_err::too_long, "text");
    if (!rules.past_ctrl_z)
        text = visible_part(text);
    return rules.column_mask.empty() ? text : append_masked(text, rules, copies.get());
}

} // namespace

line_number compared_text::end_of_unpaired(line_number line)
{
    // Answers `line` itself if that is paired, and `line_count` if the run reaches the end.
    for (; line < line_count && !is_paired(line); ++line)
        yield_now_and_then(line);
    return line;
}

std::string_view compared_text::read_line(range_reader& reader, line_number line)
{
    const std::size_t start = lines[line].offset;
    // The end record makes this work for the last line too: offsets 10 and 16 give 6 bytes, line
    // end included.
    const std::size_t length = lines[line + 1].offset - start;
    reader.seek(start);
    return reader.ahead(length).substr(0, length);
}

comparison diff_files(const text_range& reference, const text_range& target,
                      const comparison_rules& rules, matching passes)
{
    comparison texts;
    if (!rules.column_mask.empty())
        texts.masked_texts = vcs_make_temp_file("__rvmsk._v_");
    // Taken before any cut at Ctrl-Z, since the script's closing seek goes to the end of the whole
    // reference.
    texts.reference_size = reference.length;
    texts.reference.text = as_compared(reference, rules, texts.masked_texts);
    texts.target.text = as_compared(target, rules, texts.masked_texts);
    assign_symbols(texts, rules);

    match_backward(texts);
    notify_progress(VESK_CB_DIFF_PROGRESS, 60, "match_backward");

    const bool all_passes = passes == matching::all_passes;
    // With the diagnostic bit set, `backward_only` gets the forward pass but not the third, and
    // `all_passes` gets neither. When this is false, the script writer extends runs itself.
    texts.matched_forward = diag & VESK_DIAG_FORWARD_PASS ? !all_passes : all_passes;
    if (texts.matched_forward) {
        match_forward(texts);
        notify_progress(VESK_CB_DIFF_PROGRESS, 80, "match_forward");
        if (all_passes)
            match_non_unique(texts);
        notify_progress(VESK_CB_DIFF_PROGRESS, 100, "match_non_unique");
    }
    return texts;
}

} // namespace vesk
