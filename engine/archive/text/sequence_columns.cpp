#include "engine/archive/text/sequence_columns.h"

#include "engine/archive/text/range_io.h"
#include "engine/framework/text/columns.h"
#include "engine/services/locale/characters.h"

#include <algorithm>
#include <limits>

namespace vesk {
namespace {

constexpr std::string_view renumber_label = "renumber ";

// No text has lines enough to count beyond the widest number.
std::int64_t largest_number(std::size_t width)
{
    if (width > std::numeric_limits<std::int64_t>::digits10)
        return std::numeric_limits<std::int64_t>::max();
    std::int64_t power = 1;
    while (width-- > 0)
        power *= 10;
    return power - 1;
}

// Exactly `width` digits: a number that they cannot show is the nearest one that they can.
std::string sequence_field(std::int64_t number, std::size_t width)
{
    std::string field = std::to_string(std::clamp<std::int64_t>(number, 0, largest_number(width)));
    return field.insert(0, width - field.size(), '0');
}

bool has_blank_field(std::string_view line, std::size_t offset, std::size_t width)
{
    return line.size() >= offset + width &&
           line.substr(offset, width).find_first_not_of(' ') == std::string_view::npos;
}

} // namespace

std::string_view column_masker::colmask_apply(std::string_view bytes)
{
    if (columns_.empty())
        return bytes;
    masked_ = bytes;
    for (char& byte : masked_) {
        if (record_length_ == 0 && is_line_end(byte)) {
            colmask_reset();
            continue;
        }
        if (record_length_ != 0 && column_ == record_length_)
            colmask_reset();
        const char kind = column_ < columns_.size() ? columns_[column_] : unmasked_column;
        if (kind == unmasked_column)
            blanking_ = true;
        else if (kind == numeric_field_start && !nls_isdigit(byte))
            blanking_ = false;
        else if (blanking_)
            byte = ' ';
        ++column_;
    }
    return masked_;
}

void column_masker::colmask_reset()
{
    column_ = 0;
    blanking_ = true;
}

void renumber_text(const text_range& text, xio_handle destination, const renumber_rec& rule,
                   std::uint16_t record_length)
{
    const std::size_t offset = rule.first_column - 1;
    const std::size_t width = rule.last_column - offset;

    range_writer output(destination, renumber_label);
    line_reader lines(text, line_shape::of(record_length), renumber_label);
    std::int64_t number = rule.start;
    bool starts_line = true; // the later pieces of a long line hold no sequence columns
    for (std::string_view line; !(line = lines.next()).empty(); number += rule.step) {
        if (rule.is_set() && starts_line && has_blank_field(line, offset, width)) {
            output.write(line.substr(0, offset));
            output.write(sequence_field(number, width));
            output.write(line.substr(offset + width));
        } else {
            output.write(line);
        }
        starts_line = record_length != 0 || is_line_end(line.back());
    }
    output.finish();
}

} // namespace vesk
