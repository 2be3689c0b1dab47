#include "engine/archive/text/text_compare.h"

#include "engine/archive/text/range_io.h"
#include "engine/archive/text/sequence_columns.h"
#include "engine/framework/benchmark.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/files/checked.h"
#include "engine/services/text/text.h"

namespace vesk {
namespace {

// Above this length, the user is told that the comparison is under way.
constexpr file_offset slow_text_length = 50'000;

std::string_view trim_white(std::string_view text)
{
    text = skip_white(text);
    while (!text.empty() && nls_isspace(text.back()))
        text.remove_suffix(1);
    return text;
}

class masked_lines {
public:
    masked_lines(const text_range& text, const comparison_rules& rules, std::string_view label)
        : lines_(text, {.limit = line_shape::of(rules.record_length).limit}, label),
          masker_(rules.column_mask, rules.record_length), in_records_(rules.record_length != 0)
    {}

    // In a text of lines the columns run on through the pieces of a long one.
    std::string_view next()
    {
        if (in_records_)
            masker_.colmask_reset();
        return masker_.colmask_apply(lines_.next());
    }

private:
    line_reader lines_;
    column_masker masker_;
    bool in_records_;
};

// A text as the characters that are not white, each with what parts it from the one before.
class visible_characters {
public:
    enum class gap { none, blanks, line_end };

    struct token {
        gap before;
        char character;

        friend bool operator==(const token&, const token&) = default;
    };

    visible_characters(const text_range& text, std::string_view label) : reader_(text, label) {}

    std::optional<token> next()
    {
        for (std::string_view ahead; !(ahead = reader_.ahead()).empty();) {
            const char byte = ahead.front();
            reader_.skip(1);
            if (byte == '\n')
                gap_ = gap::line_end;
            else if (!nls_isspace(byte))
                return token{std::exchange(gap_, gap::none), byte};
            else if (gap_ == gap::none)
                gap_ = gap::blanks;
        }
        return std::nullopt;
    }

private:
    range_reader reader_;
    gap gap_ = gap::line_end;
};

} // namespace

bool same_text(const text_range& stored, const text_range& work, const comparison_rules& rules)
{
    if (!rules.column_mask.empty())
        return compare_masked(stored, work, rules);
    return rules.ignore_white ? compare_nowhite(stored, work) : compare_exact(stored, work);
}

bool compare_exact(const text_range& stored, const text_range& work)
{
    if (stored.length != work.length)
        return false;
    range_reader left(stored, msg_temp_label);
    range_reader right(work, work_label);
    while (!left.ahead().empty()) {
        const std::string_view piece = right.take(work.length);
        bench_count_input(piece.size());
        if (left.take(stored.length) != piece)
            return false;
    }
    return true;
}

bool compare_masked(const text_range& stored, const text_range& work, const comparison_rules& rules)
{
    if (!rules.ignore_white && stored.length != work.length)
        return false;
    if (stored.length > slow_text_length)
        Report(standard_stream::error, "Checking differences...\n");

    masked_lines stored_lines(stored, rules, msg_temp_label);
    masked_lines work_lines(work, rules, work_label);
    for (;;) {
        const std::string_view left = stored_lines.next();
        const std::string_view right = work_lines.next();
        if (left.empty() && right.empty())
            return true;
        if (rules.ignore_white ? trim_white(left) != trim_white(right) : left != right)
            return false;
    }
}

bool compare_nowhite(const text_range& stored, const text_range& work)
{
    visible_characters left(stored, msg_temp_label);
    visible_characters right(work, work_label);
    for (;;) {
        const auto token = left.next();
        if (token != right.next())
            return false;
        if (!token)
            return true;
    }
}

} // namespace vesk
