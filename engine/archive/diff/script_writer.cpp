// From pairs of lines to a delta script: a seek and a copy for each run of pairs, an insertion for
// each run of new lines, and at last a seek to the end of the reference.
#include "engine/archive/diff/comparison.h"
#include "engine/archive/diff/delta_make.h"
#include "engine/archive/format/log_writer.h"

namespace vesk {
namespace {

// Estimates how many lines have moved, by sorting the copies onto two rising tracks.
class move_counter {
public:
    void add_copy(std::uint32_t offset, line_number lines)
    {
        if (offset > main_.offset) {
            main_ = {offset, main_.lines + lines};
        } else if (offset > side_.offset) {
            side_ = {offset, side_.lines + lines};
        } else {
            moved_ += side_.lines;
            side_ = {offset, 0};
        }
    }

    line_number total() const
    {
        const bool both_in_use = main_.offset != 0 && side_.offset != 0;
        return moved_ + (both_in_use ? std::min(main_.lines, side_.lines) : 0);
    }

private:
    struct track {
        std::uint32_t offset = 0; // in the reference, of its latest copy
        line_number lines = 0;
    };

    track main_;
    track side_;
    line_number moved_ = 0;
};

// Without the forward pass, the pairs that it would have added to a run are made on the way.
class script_writer {
public:
    script_writer(comparison& texts, xio_handle output)
        : texts_(texts), target_(texts.target.text, work_label), output_(output, msg_temp_label)
    {}

    line_counts run()
    {
        if (!texts_.matched_forward)
            texts_.pair_if_equal(0, 0);
        for (line_number line = 0; line < texts_.target.line_count;)
            line += texts_.target.is_paired(line) ? write_copy(line) : write_insertion(line);
        write_command(delta_command::seek, texts_.reference_size, texts_.reference.line_count);
        output_.write({&delta_command::end, 1});
        output_.finish();

        const line_number deleted =
            texts_.reference.line_count + inserted_ - texts_.target.line_count;
        return {static_cast<std::int32_t>(deleted), static_cast<std::int32_t>(inserted_),
                static_cast<std::int32_t>(moves_.total())};
    }

private:
    void write_command(char command, file_offset bytes, line_number lines)
    {
        std::string encoded(1, command);
        append_size(encoded, bytes);
        append_size(encoded, lines);
        output_.write(encoded);
    }

    bool continues_run(line_number reference_line, line_number target_line)
    {
        return texts_.target.lines[target_line].partner == reference_line ||
               (!texts_.matched_forward && texts_.pair_if_equal(reference_line, target_line));
    }

    // These two answer how many lines of the target they have covered.
    line_number write_copy(line_number first)
    {
        const line_number source = texts_.target.lines[first].partner;
        line_number count = 1;
        for (; continues_run(source + count, first + count); ++count)
            yield_now_and_then(count);

        const std::uint32_t offset = texts_.reference.lines[source].offset;
        write_command(delta_command::seek, offset, source);
        write_command(delta_command::copy, texts_.reference.lines[source + count].offset - offset,
                      count);
        moves_.add_copy(offset, count);
        return count;
    }

    line_number write_insertion(line_number first)
    {
        const line_number count = texts_.target.end_of_unpaired(first) - first;
        const file_offset end = texts_.target.lines[first + count].offset;
        target_.seek(texts_.target.lines[first].offset);
        write_command(delta_command::insert, end - target_.position(), count);
        while (target_.position() < end)
            output_.write(target_.take(end - target_.position()));
        inserted_ += count;
        return count;
    }

    comparison& texts_;
    range_reader target_;
    range_writer output_;
    move_counter moves_;
    line_number inserted_ = 0;
};

} // namespace

line_counts diff_write_script(comparison& texts, xio_handle output)
{
    return script_writer(texts, output).run();
}

line_counts delta_make(xio_handle output, const text_range& reference, const text_range& target,
                       std::uint16_t record_length, std::string_view column_mask)
{
    comparison texts = diff_files(
        reference, target,
        {.record_length = record_length, .column_mask = column_mask, .past_ctrl_z = true},
        matching::backward_only);
    return diff_write_script(texts, output);
}

} // namespace vesk
