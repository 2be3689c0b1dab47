// The benchmark's material: the machine's own header files, cut to size and edited.
#pragma once

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vesk::bench {

// Whole lines of source text, about that many bytes of them. No line holds a keyword.
std::string source_text(std::size_t bytes);

// One line, again and again.
std::string repeated_text(std::size_t bytes);

// Puts two new lines in the place of each of `count` evenly spread old ones.
std::string edited(std::string_view text, std::size_t count);

// Adds two lines in `count` places for each of the `sides`, 0 and 1. Their places differ, so the
// two merge into the text with both.
std::string extended(std::string_view text, std::size_t count, std::initializer_list<int> sides);

// Replaces one line, a different one for each number.
void revise(std::string& text, std::size_t number);

std::string read_text(const std::filesystem::path& path);
void write_text(const std::filesystem::path& path, std::string_view text);

} // namespace vesk::bench
