#include "engine/archive/revisions/rev_spec.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/messages.h"
#include "engine/services/text/text.h"

#include <algorithm>

namespace vesk {
namespace {

// Keeps a name from being read as a number, whatever the escape character is.
constexpr char name_mark = '\\';

constexpr int as_far_as_possible = -1;

bool is_digit(char character)
{
    return character >= '0' && character <= '9';
}

bool is_sign(char character)
{
    return character == special_chars::newer || character == special_chars::older;
}

bool is_step_count(char character)
{
    return is_digit(character) || character == special_chars::farthest;
}

struct found_number {
    rev_num number;
    spec_kind kind;
    std::string_view offsets; // what followed the number or the name
};

outcome<found_number> look_up_plain(arc_context& archive, std::string_view text, spec_kind kind)
{
    if (text.empty()) {
        if (const rev_node* head = rev_head(archive))
            return found_number{head->number, kind};
        return failure{gen_err::no_revision};
    }
    if (kind == spec_kind::number || (kind == spec_kind::any && is_digit(text.front()))) {
        if (const auto number = rev_from_string(text))
            return found_number{*number, spec_kind::number};
        return failure{gen_err::bad_revision};
    }
    if (kind != spec_kind::version) {
        take_if(text, name_mark);
        if (const rev_num* number = archive_group_lookup(archive, text))
            return found_number{*number, spec_kind::group};
        if (kind == spec_kind::group)
            return failure{gen_err::no_group};
    }
    if (const rev_num* number = version_find_rev(archive, text))
        return found_number{*number, spec_kind::version};
    return failure{gen_err::no_version};
}

// A name may end like an offset, so the longest part of the text that means something counts.
outcome<found_number> look_up(arc_context& archive, std::string_view text, spec_kind kind)
{
    auto found = look_up_plain(archive, text, kind);
    for (std::size_t at = text.size(); !found && at-- > 0;) {
        if (is_step_count(text[at]))
            continue;
        if (!is_sign(text[at]) || at + 1 == text.size() || !is_step_count(text[at + 1]))
            break;
        found = look_up_plain(archive, text.substr(0, at), kind);
        if (found)
            found->offsets = text.substr(at);
    }
    return found;
}

int take_step_count(std::string_view& offsets)
{
    if (take_if(offsets, special_chars::farthest))
        return as_far_as_possible;
    int count = 0;
    while (!offsets.empty() && is_digit(offsets.front()))
        count = std::min(10 * count + (take_bytes(offsets, 1).front() - '0'), max_revisions);
    return count;
}

outcome<rev_num> follow_offsets(arc_context& archive, const rev_num& start,
                                std::string_view offsets)
{
    log_extend_scope(archive, read_scope::everything);
    const rev_node* node = rev_find_exact(archive, start);
    while (node && !offsets.empty()) {
        const char sign = take_bytes(offsets, 1).front();
        if (!is_sign(sign))
            return failure{gen_err::bad_revision};
        const auto link = sign == special_chars::newer ? &rev_node::newer : &rev_node::older;
        int count = take_step_count(offsets);
        while (count == as_far_as_possible && node->*link)
            node = node->*link;
        for (; count > 0 && node; --count)
            node = node->*link;
    }
    if (!node)
        return failure{gen_err::no_revision};
    return node->number;
}

spec_kind take_kind_mark(std::string_view& text)
{
    for (const spec_kind kind : {spec_kind::version, spec_kind::group, spec_kind::number})
        if (take_if(text, static_cast<char>(kind)))
            return kind;
    return spec_kind::any;
}

// ---- Ranges

bool ends_range_name(std::string_view rest)
{
    return rest.empty() || rest.front() == special_chars::range ||
           (rest.size() == 1 && rest.front() == special_chars::range_end);
}

// Takes one end of a range off the text, with its escape characters.
std::string_view take_range_name(std::string_view& rest)
{
    std::size_t length = 0;
    while (!ends_range_name(rest.substr(length))) {
        if (rest[length] == special_chars::escape)
            ++length;
        length += mbs_charlen(rest, length);
    }
    return take_bytes(rest, length);
}

// The number of a revision or a branch that exists.
outcome<rev_num> look_up_range_end(arc_context& archive, std::string_view name, spec_kind kind)
{
    std::string text = text_unescape(name);
    if (kind == spec_kind::any && name.starts_with(name_mark))
        text.insert(0, 1, name_mark);
    else if (kind == spec_kind::any && !is_digit(name.front()))
        kind = spec_kind::version;

    const auto found = look_up(archive, text, kind);
    if (!found)
        return failure{found.error()};
    if (!rev_find_or_report(archive, found->number))
        return failure{VESK_E_NO_REVISION};
    if (!found->offsets.empty())
        return follow_offsets(archive, found->number, found->offsets);
    return found->number;
}

failure invalid_range(const char* format)
{
    errmsg(format, prog);
    return {VESK_E_BAD_REVISION};
}

const rev_num& oldest_on_line(const rev_node* node)
{
    while (node->older)
        node = node->older;
    return node->number;
}

// The range of "start*end", where an empty number is an end that was left out.
outcome<rev_range> range_between(arc_context& archive, rev_num start, rev_num end)
{
    if (start.is_branch())
        return invalid_range("%s: range end not allowed when range start is a branch.\n");
    if (end.is_branch())
        return invalid_range("%s: range end may not be a branch.\n");
    if (end.empty())
        end = (start.empty() ? archive.tree.head() : archive.tree.last_of(start.branch()))->number;
    if (start.empty())
        start = oldest_on_line(archive.tree.find(end));
    if (!(start.is_trunk() && end.is_trunk()) && start.branch() != end.branch())
        return invalid_range("%s: range of revisions must be on the same branch.\n");
    return rev_range{std::min(start, end), std::max(start, end)};
}

outcome<rev_range> take_range(arc_context& archive, std::string_view& rest, spec_kind kind)
{
    if (rest.empty() || rest.front() == special_chars::range_end)
        return rev_range{archive.tree.head()->number, archive.tree.head()->number};

    const auto take_end = [&]() -> outcome<rev_num> {
        const std::string_view name = take_range_name(rest);
        return name.empty() ? rev_num() : look_up_range_end(archive, name, kind);
    };
    const auto start = take_end();
    if (!start)
        return failure{start.error()};
    if (!take_if(rest, special_chars::range))
        return rev_range{*start, *start};
    const auto end = take_end();
    if (!end)
        return failure{end.error()};
    return range_between(archive, *start, *end);
}

} // namespace

outcome<rev_num> rev_lookup_spec(arc_context& archive, std::string_view text, spec_kind kind,
                                 branch_rule rule, spec_kind* matched)
{
    if (kind == spec_kind::any)
        kind = take_kind_mark(text);
    auto found = look_up(archive, text, kind);
    if (!found)
        return failure{found.error()};
    if (matched)
        *matched = found->kind;
    if (rule == branch_rule::keep)
        return found->number;

    if (found->number.is_branch()) {
        const rev_node* tip = rev_find_exact(archive, found->number);
        if (!tip)
            return failure{found->kind == spec_kind::number ? gen_err::no_revision
                                                            : gen_err::no_version};
        found->number = tip->number;
    }
    if (!found->offsets.empty())
        return follow_offsets(archive, found->number, found->offsets);
    return found->number;
}

outcome<rev_node*> rev_lookup_node(arc_context& archive, std::string_view text, spec_kind kind)
{
    const auto number = rev_lookup_spec(archive, text, kind);
    if (!number)
        return failure{number.error()};
    if (rev_node* node = rev_find_node(archive, *number))
        return node;
    return failure{gen_err::no_revision};
}

rev_node* rev_spec_node(arc_context& archive, std::string_view label)
{
    const rev_num* number = version_find_rev(archive, label);
    return number ? rev_find_exact(archive, *number) : nullptr;
}

std::string text_unescape(std::string_view text)
{
    std::string plain;
    while (!text.empty()) {
        take_if(text, special_chars::escape);
        plain += take_bytes(text, mbs_charlen(text));
    }
    return plain;
}

outcome<rev_range> rev_parse_range(arc_context& archive, std::optional<std::string_view> text,
                                   spec_kind kind)
{
    log_extend_scope(archive, read_scope::everything);
    if (archive.tree.empty())
        return rev_range{};
    const std::string everything{special_chars::range, special_chars::range_end};
    std::string_view rest = text.value_or(everything);
    auto range = take_range(archive, rest, kind);
    if (range)
        range->with_branches = take_if(rest, special_chars::range_end) && rest.empty();
    return range;
}

bool rev_in_range(const rev_num& number, const rev_range& range)
{
    const std::size_t size = range.start.size() + (range.start.is_branch() ? 1 : 0);
    return !range.start.empty() &&
           (range.with_branches ? number.size() >= size : number.size() == size) &&
           rev_compare_prefix(number, range.start) >= 0 &&
           rev_compare_prefix(number, range.end) <= 0;
}

} // namespace vesk
