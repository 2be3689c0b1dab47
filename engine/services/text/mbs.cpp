#include "engine/services/text/mbs.h"

#include <algorithm>

namespace vesk {
namespace {

bool occurs_in(std::string_view set, unsigned code)
{
    for (std::size_t at = 0; at < set.size(); at += mbs_charlen(set, at))
        if (mbs_tochar(set, at) == code)
            return true;
    return false;
}

// The position of the first character whose membership of the set is as wanted, else the end.
std::size_t find_by_membership(std::string_view text, std::string_view set, bool member)
{
    if (!nls_has_dbcs())
        return std::min(member ? text.find_first_of(set) : text.find_first_not_of(set),
                        text.size());
    std::size_t at = 0;
    while (at < text.size() && occurs_in(set, mbs_tochar(text, at)) != member)
        at += mbs_charlen(text, at);
    return at;
}

int compare_characters(std::string_view left, std::string_view right)
{
    const auto as_unsigned = [](char byte) { return static_cast<unsigned char>(byte); };
    const int doubles = is_double_byte(left) + is_double_byte(right);
    if (doubles == 0)
        return as_unsigned(nls_toupper(left[0])) - as_unsigned(nls_toupper(right[0]));
    return left.substr(0, doubles).compare(right.substr(0, doubles));
}

std::string with_case(std::string_view text, char (*convert)(char))
{
    std::string converted(text);
    for (std::size_t at = 0; at < text.size(); at += mbs_charlen(text, at))
        if (!is_double_byte(text, at))
            converted[at] = convert(text[at]);
    return converted;
}

} // namespace

unsigned mbs_tochar(std::string_view text, std::size_t at)
{
    unsigned code = 0;
    for (const char byte : text.substr(at, mbs_charlen(text, at)))
        code = code << 8 | static_cast<unsigned char>(byte);
    return code;
}

byte_type mbs_byte_type(std::string_view text, std::size_t at)
{
    if (!nls_has_dbcs() || at >= text.size())
        return byte_type::single;
    std::size_t start = 0;
    while (start < at)
        start += mbs_charlen(text, start);
    if (start > at)
        return byte_type::trail;
    return is_double_byte(text, at) ? byte_type::lead : byte_type::single;
}

std::size_t mbs_chr(std::string_view text, char wanted)
{
    return nls_has_dbcs() ? mbs_pbrk(text, {&wanted, 1}) : text.find(wanted);
}

std::size_t mbs_rchr(std::string_view text, char wanted)
{
    return nls_has_dbcs() ? mbs_rpbrk(text, {&wanted, 1}) : text.rfind(wanted);
}

std::size_t mbs_str(std::string_view text, std::string_view wanted)
{
    if (!nls_has_dbcs() && !text.empty())
        return text.find(wanted);
    for (std::size_t at = 0; at < text.size(); at += mbs_charlen(text, at))
        if (text.substr(at).starts_with(wanted))
            return at;
    return npos;
}

std::size_t mbs_pbrk(std::string_view text, std::string_view set)
{
    const std::size_t at = mbs_cspn(text, set);
    return at < text.size() ? at : npos;
}

std::size_t mbs_rpbrk(std::string_view text, std::string_view set)
{
    if (!nls_has_dbcs())
        return text.find_last_of(set);
    std::size_t last = npos;
    for (std::size_t at = 0; at < text.size(); at += mbs_charlen(text, at))
        if (occurs_in(set, mbs_tochar(text, at)))
            last = at;
    return last;
}

std::size_t mbs_spn(std::string_view text, std::string_view set)
{
    return find_by_membership(text, set, false);
}

std::size_t mbs_cspn(std::string_view text, std::string_view set)
{
    return find_by_membership(text, set, true);
}

bool mbs_ends_with(std::string_view text, char wanted)
{
    return text.ends_with(wanted) && mbs_byte_type(text, text.size() - 1) == byte_type::single;
}

int mbs_icmp(std::string_view left, std::string_view right)
{
    return mbs_nicmp(left, right, npos);
}

int mbs_nicmp(std::string_view left, std::string_view right, std::size_t count)
{
    for (; count > 0; --count) {
        if (left.empty() || right.empty())
            return right.empty() - left.empty();
        if (const int difference = compare_characters(left, right))
            return difference > 0 ? 1 : -1;
        left.remove_prefix(mbs_charlen(left));
        right.remove_prefix(mbs_charlen(right));
    }
    return 0;
}

std::optional<std::string_view> mbs_tok(std::string_view& rest, std::string_view delimiters)
{
    rest.remove_prefix(mbs_spn(rest, delimiters));
    if (rest.empty() || delimiters.empty())
        return std::nullopt;
    const std::string_view token = rest.substr(0, mbs_cspn(rest, delimiters));
    rest.remove_prefix(token.size() + mbs_charlen(rest, token.size()));
    return token;
}

std::string mbs_upr(std::string_view text)
{
    return with_case(text, nls_toupper);
}

std::string mbs_lwr(std::string_view text)
{
    return with_case(text, nls_tolower);
}

std::string mbs_rev(std::string_view text)
{
    std::string reversed(text);
    for (std::size_t at = 0; at < text.size(); at += mbs_charlen(text, at)) {
        const std::size_t length = mbs_charlen(text, at);
        text.copy(&reversed[text.size() - at - length], length, at);
    }
    return reversed;
}

} // namespace vesk
