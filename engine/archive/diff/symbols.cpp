// From texts to symbols, so that the passes compare numbers in place of lines.
//
// A round reads the reference into a dictionary and looks the target's lines up in it. The lines
// for which the dictionary had no room are left to another round. So the texts are only ever read
// from front to back, and never held in memory.
#include "engine/archive/diff/line_dictionary.h"
#include "engine/archive/diff/passes.h"
#include "veskapi.h"

#include <array>

namespace vesk {
namespace {

// The first round has to guess how many distinct lines there are.
constexpr std::size_t guessed_line_length = 16;
constexpr std::size_t spare_lines = 256;

constexpr std::size_t batch_size = 32;

std::string_view compared_part(std::string_view line)
{
    line = line.substr(0, line.find_last_not_of(" \t\f\r\n") + 1);
    return line.substr(std::min(line.find_first_not_of(" \t\f"), line.size()));
}

struct pending_line {
    std::string_view text;
    std::uint64_t hash;
    line_number number;
};

// Has `look_up` name the symbol, or `no_line`, of every line that has none yet. The first round
// also makes the line table.
template <class LookUp>
void scan(compared_text& side, const comparison_rules& rules, bool first_round,
          const line_dictionary& dictionary, LookUp look_up)
{
    line_reader reader(side.text, line_shape::of(rules.record_length), work_label);
    std::array<pending_line, batch_size> batch;
    line_number number = 0;
    while (reader.position() < side.text.length) {
        std::size_t count = 0;
        do {
            if (first_round)
                side.lines.edit(number) = {static_cast<std::uint32_t>(reader.position()), 0,
                                           no_line, no_line};
            std::string_view line = reader.next();
            if (first_round || side.lines[number].symbol == no_line) {
                if (rules.ignore_white)
                    line = compared_part(line);
                batch[count] = {line, line_dictionary::line_hash(line), number};
                dictionary.prefetch(batch[count++].hash);
            }
            ++number;
        } while (count < batch_size && reader.keeps_lines() &&
                 reader.position() < side.text.length);

        for (std::size_t at = 0; at < count; ++at)
            side.lines.edit(batch[at].number).symbol = look_up(batch[at]);
    }
    side.line_count = number;
    side.lines.edit(number) = {static_cast<std::uint32_t>(side.text.length), 0, no_line, no_line};
}

line_number count_in(line_dictionary::entry& found, std::uint8_t& occurrences)
{
    occurrences += occurrences < line_dictionary::several;
    return found.first_line;
}

// Answers how many lines of the reference are left for the next round.
std::size_t run_round(comparison& texts, const comparison_rules& rules, bool first_round,
                      std::size_t expected_lines)
{
    line_dictionary dictionary(expected_lines, texts.reference.text.length);
    std::size_t left_over = 0;
    scan(texts.reference, rules, first_round, dictionary, [&](const pending_line& line) {
        auto* found = dictionary.find_or_add(line.text, line.hash, line.number);
        left_over += !found;
        return found ? count_in(*found, found->in_reference) : no_line;
    });
    if (first_round)
        notify_progress(VESK_CB_DIFF_PROGRESS, 20, "read_file(1)");

    scan(texts.target, rules, first_round, dictionary, [&](const pending_line& line) {
        auto* found = dictionary.find(line.text, line.hash);
        return found ? count_in(*found, found->in_target) : no_line;
    });
    dictionary.for_each([&](const line_dictionary::entry& line) {
        texts.reference.lines.edit(line.first_line).unique =
            line.in_reference == 1 && line.in_target == 1;
    });
    return left_over;
}

} // namespace

void assign_symbols(comparison& texts, const comparison_rules& rules)
{
    std::size_t lines = texts.reference.text.length / guessed_line_length + spare_lines;
    for (bool first_round = true; lines > 0; first_round = false)
        lines = run_round(texts, rules, first_round, lines);
    notify_progress(VESK_CB_DIFF_PROGRESS, 40, "read_file(2)");
}

} // namespace vesk
