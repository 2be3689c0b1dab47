/*
 * Reads a command line by eating a string_view from the front: the helpers shorten the caller's
 * view, so it holds just the text not yet read. take_word() takes one word and
 * split_command_line() repeats it to the end, while quote_word() and join_command_line() go the
 * other way.
 */
#include "platform/command_line.h"

#include <algorithm>

namespace vesk::platform {
namespace {

constexpr std::string_view blanks = " \t";

void skip_blanks(std::string_view& line)
{
    line.remove_prefix(std::min(line.find_first_not_of(blanks), line.size()));
}

char take_character(std::string_view& line)
{
    const char first = line.front();
    line.remove_prefix(1);
    return first;
}

// Takes the text up to the closing quote, or to the end when there is none.
void take_quoted(std::string_view& line, char quote, std::string& word)
{
    while (!line.empty()) {
        const char next = take_character(line);
        if (next == quote) {
            // A doubled quote stands for one and the quoted part goes on: 'it''s' gives it's.
            if (!line.starts_with(quote))
                return;
            line.remove_prefix(1);
        }
        word += next;
    }
}

} // namespace

std::string take_word(std::string_view& line)
{
    skip_blanks(line);
    std::string word;
    // Quotes may open in mid-word, and what they enclose joins its neighbours: a"b c"d is one
    // word, ab cd.
    while (!line.empty() && blanks.find(line.front()) == std::string_view::npos) {
        const char next = take_character(line);
        if (next == '"' || next == '\'')
            take_quoted(line, next, word);
        else
            word += next;
    }
    return word;
}

std::vector<std::string> split_command_line(std::string_view line)
{
    std::vector<std::string> words;
    for (skip_blanks(line); !line.empty(); skip_blanks(line))
        words.push_back(take_word(line));
    return words;
}

std::string quote_word(std::string_view word)
{
    // An empty word must be quoted too, or splitting would lose it.
    if (!word.empty() && word.find_first_of(" \t\"'") == std::string_view::npos)
        return std::string(word);
    std::string quoted = "\"";
    for (const char each : word)
        quoted.append(each == '"' ? 2 : 1, each);
    return quoted + '"';
}

std::string join_command_line(std::span<const std::string> words)
{
    std::string line;
    for (const std::string& word : words)
        line += (line.empty() ? "" : " ") + quote_word(word);
    return line;
}

} // namespace vesk::platform
