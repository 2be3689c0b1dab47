// Command lines. No shell reads them: blanks separate the words, a pair of double or single quotes
// groups them, and inside quotes the quote is written twice. No other character is special.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

// Removes the first word from `line` and returns it without its quotes.
std::string take_word(std::string_view& line);

std::vector<std::string> split_command_line(std::string_view line);

// A word in the form that is split back into itself, whatever it holds.
std::string quote_word(std::string_view word);
std::string join_command_line(std::span<const std::string> words);

} // namespace vesk::platform
