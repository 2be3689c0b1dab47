// Taking texts apart. The links and their stand-ins use nothing of the engine, its locale included.
#pragma once

#include <algorithm>
#include <string_view>

namespace vesk::links {

// Removes the text up to and with the next separator, and returns it without.
inline std::string_view take_until(std::string_view& text, std::string_view separator)
{
    const std::string_view taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(taken.size() + separator.size(), text.size()));
    return taken;
}

// The same for a line, which ends with LF or CR LF.
inline std::string_view take_line(std::string_view& text)
{
    const std::string_view line = take_until(text, "\n");
    return line.substr(0, line.size() - line.ends_with('\r'));
}

inline std::string_view without_leading_blanks(std::string_view text)
{
    return text.substr(std::min(text.find_first_not_of(' '), text.size()));
}

inline char lower_case(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

inline bool same_ignoring_case(std::string_view left, std::string_view right)
{
    return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                      [](char one, char other) { return lower_case(one) == lower_case(other); });
}

} // namespace vesk::links
