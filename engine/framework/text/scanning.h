// Scanning the words and values of configuration lines.
#pragma once

#include "engine/services/text/text.h"

namespace vesk {

// Up to a blank, a tab, "," or "=".
std::size_t scan_token_len(std::string_view text);

// Behind blanks, one optional "=", and blanks.
std::string_view scan_skip_equals(std::string_view text);

// Passes over white space, then removes and returns what follows up to the next white space.
std::string_view take_word(std::string_view& text);

enum class unquoted_end { end_of_text, white_space };

// The value that a text begins with, without its quotes and with its escapes replaced: \n, \r, \t,
// \\, an escaped quote, and \0x with one or two hexadecimal digits.
std::string scan_unquote(std::string_view text, unquoted_end end);

// The other way: a text with those escapes in place of its bytes that cannot be printed.
std::string with_escapes(std::string_view text);

// Bits of `is_file_or_path_char`.
inline constexpr int allowed_in_file_name = 0x1;
inline constexpr int separates_in_path = 0x2;
int is_file_or_path_char(char byte);

// The first six characters of a text, as far as they can make a suffix template.
std::string get_suffix_template(std::string_view text);

} // namespace vesk
