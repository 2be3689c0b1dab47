/*
 * Makes random texts, and pairs of related texts, whose lines repeat, differ in their ends or are
 * unusually long. The functions work on lists of lines that keep their line ends, so joined
 * restores a text by simple concatenation and lines_of takes it apart again.
 */
#include "tests/support/random_text.h"

#include <algorithm>
#include <array>
#include <numeric>

namespace vesk::test {

// The fewer kinds there are, the more lines are equal; with one kind each line is "0".
std::vector<std::string> text_generator::lines(std::size_t count, std::size_t kinds)
{
    std::vector<std::string> text(count);
    for (std::string& line : text)
        line = std::to_string(below(kinds)) + '\n';
    return text;
}

std::vector<std::string> text_generator::edited(std::vector<std::string> text, std::size_t kinds)
{
    for (std::size_t edits = below(6); edits > 0; --edits) {
        const auto first = text.begin() + below(text.size() + 1);
        const auto last = first + below(std::min<std::size_t>(text.end() - first, 8) + 1);
        std::vector<std::string> piece(first, last);
        const bool deletes = below(3) != 0;
        // Kept as an index because erasing invalidates the iterators. It marks where the piece
        // stood.
        std::size_t place = (deletes ? text.erase(first, last) : first) - text.begin();
        // Either up to three new lines go in at that place, or the old piece goes in elsewhere:
        // moved if it was deleted, copied if not.
        if (below(2) == 0)
            piece = lines(below(4), kinds);
        else
            place = below(text.size() + 1);
        text.insert(text.begin() + place, piece.begin(), piece.end());
    }
    return text;
}

std::vector<std::string> text_generator::awkward_lines()
{
    static constexpr std::size_t variety[] = {1, 2, 5, 30, 1000};
    std::vector<std::string> text = lines(below(8) == 0 ? 0 : below(60), variety[below(5)]);
    // Flavours 3 to 5 leave the lines plain.
    const std::size_t flavour = below(6);
    for (std::string& line : text) {
        if (flavour == 0)
            line.replace(line.size() - 1, 1, std::array{"\n", "\r", "\r\n"}[below(3)]);
        else if (flavour == 1 && below(4) == 0)
            line.insert(line.size() - 1, 508 + below(4) + 512 * below(3), 'x')
                .insert(line.size() - 1, "\r");
        else if (flavour == 2)
            std::generate_n(std::back_inserter(line), below(200), [&] { return below(256); });
    }
    return text;
}

std::pair<std::string, std::string> text_generator::awkward_pair()
{
    const std::vector<std::string> first = awkward_lines();
    // One time in eight the second text is unrelated to the first, otherwise an edit of it.
    std::pair texts(joined(first), joined(below(8) == 0 ? awkward_lines() : edited(first, 30)));
    // Each text loses its last byte one time in four, which often leaves the last line without its
    // end.
    for (std::string* text : {&texts.first, &texts.second})
        if (!text->empty() && below(4) == 0)
            text->pop_back();
    return texts;
}

std::string joined(const std::vector<std::string>& lines)
{
    return std::accumulate(lines.begin(), lines.end(), std::string());
}

std::vector<std::string> lines_of(std::string_view text)
{
    std::vector<std::string> lines;
    // Without a line feed, find gives its largest value and the minimum picks the last byte, so
    // the rest becomes one line: "a\nb" gives "a\n" and "b". An empty text gives no lines.
    for (; !text.empty(); text.remove_prefix(lines.back().size()))
        lines.emplace_back(text.substr(0, std::min(text.find('\n'), text.size() - 1) + 1));
    return lines;
}

} // namespace vesk::test
