// Seeded texts of the kinds that trouble deltas, merges and compression.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace vesk::test {

class text_generator {
public:
    explicit text_generator(unsigned seed) : random_(seed) {}

    // From 0 to `limit` - 1.
    std::size_t below(std::size_t limit) { return random_() % limit; }

    // Short lines, each with its line feed; the fewer `kinds`, the more of them are alike.
    std::vector<std::string> lines(std::size_t count, std::size_t kinds);

    // With some stretches deleted, inserted, replaced, repeated and moved.
    std::vector<std::string> edited(std::vector<std::string> text, std::size_t kinds);

    // Two related texts: empty, binary, with any line ends, with very long lines, and so on.
    std::pair<std::string, std::string> awkward_pair();

private:
    std::vector<std::string> awkward_lines();

    std::mt19937 random_;
};

std::string joined(const std::vector<std::string>& lines);

// Each with its line feed, if it has one.
std::vector<std::string> lines_of(std::string_view text);

} // namespace vesk::test
