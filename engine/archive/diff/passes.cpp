#include "engine/archive/diff/passes.h"

namespace vesk {
namespace {

// Positions and steps are signed, so that a walk can leave a text at its front.
using line_place = std::int64_t;

constexpr line_place forwards = 1;
constexpr line_place backwards = -1;

// One walk over the target. Next to a pair, the neighbouring reference line gets one try, provided
// that it lies below `reference_limit`.
template <line_place step>
void match_along(comparison& texts, line_place reference_limit)
{
    const line_place target_count = texts.target.line_count;
    line_place current = step == forwards ? -1 : line_place{texts.reference.line_count};
    bool next_to_pair = true;
    for (line_place at = step == forwards ? 0 : target_count - 1; at >= 0 && at < target_count;
         at += step) {
        yield_now_and_then(at);
        const line_record line = texts.target.lines[at];
        const line_place neighbour = current + step;
        if (line.is_paired()) {
            current = line.partner;
        } else if (next_to_pair && neighbour >= 0 && neighbour < reference_limit &&
                   texts.pair_if_equal(neighbour, at)) {
            current = neighbour;
        } else if (line.symbol != no_line && texts.reference.lines[line.symbol].unique) {
            texts.pair(line.symbol, at);
            current = line.symbol;
        } else {
            next_to_pair = false;
            continue;
        }
        next_to_pair = true;
    }
}

// The target lines that were unpaired when the third pass began, grouped by symbol and in order
// within each group. One that has been paired since is stepped over once, and then leapt over.
class free_lines {
public:
    explicit free_lines(compared_text& target) : target_(target)
    {
        for_each_free([&](line_number, group& lines) { ++lines.end; });
        std::uint32_t unused = 1;
        for_each_free([&](line_number line, group& lines) {
            if (lines.begin == 0) {
                lines.begin = unused;
                unused += std::exchange(lines.end, unused);
            }
            candidates_.edit(lines.end++).line = line;
        });
    }

    // The later line wins a tie.
    line_number nearest(line_number symbol, line_place anchor)
    {
        const group lines = groups_[symbol];
        const line_place behind = first_behind(lines, anchor);
        const line_number later = first_free(lines, behind, forwards);
        const line_number earlier = first_free(lines, behind - 1, backwards);
        if (later == no_line || earlier == no_line)
            return std::min(later, earlier);
        return later - anchor <= anchor - earlier ? later : earlier;
    }

private:
    struct group {
        std::uint32_t begin; // 0 for a symbol without lines
        std::uint32_t end;
    };

    struct candidate {
        line_number line;
        std::uint32_t leap[2]; // how many more are known to be taken, backwards and forwards
    };

    template <class Visit>
    void for_each_free(Visit visit)
    {
        for (line_number at = 0; at < target_.line_count; ++at) {
            yield_now_and_then(at);
            if (const line_record line = target_.lines[at];
                !line.is_paired() && line.symbol != no_line)
                visit(at, groups_.edit(line.symbol));
        }
    }

    line_place first_behind(group lines, line_place anchor)
    {
        while (lines.begin < lines.end) {
            const std::uint32_t middle = lines.begin + (lines.end - lines.begin) / 2;
            if (candidates_[middle].line > anchor)
                lines.end = middle;
            else
                lines.begin = middle + 1;
        }
        return lines.begin;
    }

    line_number first_free(const group& lines, line_place from, line_place step)
    {
        const bool side = step == forwards;
        const auto in_group = [&](line_place at) { return at >= lines.begin && at < lines.end; };
        line_place found = from;
        while (in_group(found) && target_.is_paired(candidates_[found].line))
            found += step * (1 + candidates_[found].leap[side]);
        for (line_place at = from; at != found;)
            at += step *
                  (1 + std::exchange(candidates_.edit(at).leap[side], (found - at) * step - 1));
        return in_group(found) ? candidates_[found].line : no_line;
    }

    compared_text& target_;
    paged_table<group> groups_{"__rvsym._v_"};
    paged_table<candidate> candidates_{"__rvcan._v_"};
};

// Whether the run of pairs that starts at a line has another one, `length` lines on.
bool run_continues(compared_text& side, line_number start, line_number length)
{
    return side.lines[start + length].partner == side.lines[start].partner + length;
}

void unpair_run(compared_text& side, compared_text& other, line_number start, line_number length)
{
    for (line_number line = start; line < start + length; ++line) {
        yield_now_and_then(line);
        other.lines.edit(std::exchange(side.lines.edit(line).partner, no_line)).partner = no_line;
    }
}

void unpair_shorter_run(comparison& texts, line_number reference_line, line_number target_line)
{
    for (line_number length = 1;; ++length) {
        yield_now_and_then(length);
        if (!run_continues(texts.reference, reference_line, length))
            return unpair_run(texts.reference, texts.target, reference_line, length);
        if (!run_continues(texts.target, target_line, length))
            return unpair_run(texts.target, texts.reference, target_line, length);
    }
}

} // namespace

void match_backward(comparison& texts)
{
    match_along<backwards>(texts, texts.reference.line_count);
}

// The last reference line is never tried.
void match_forward(comparison& texts)
{
    match_along<forwards>(texts, line_place{texts.reference.line_count} - 1);
}

void match_non_unique(comparison& texts)
{
    free_lines candidates(texts.target);
    line_place anchor = -1; // the partner of the last reference line that has one
    for (line_number at = 0; at < texts.reference.line_count; ++at) {
        yield_now_and_then(at);
        const line_record line = texts.reference.lines[at];
        if (line.is_paired()) {
            anchor = line.partner;
        } else if (texts.pair_if_equal(at, anchor + 1)) {
            ++anchor;
        } else if (const line_number found = candidates.nearest(line.symbol, anchor);
                   found != no_line) {
            texts.pair(at, found);
            anchor = found;
        }
    }
}

void diff_adjust_runs(comparison& texts)
{
    line_number reference_line = 0;
    line_number target_line = 0;
    while (reference_line < texts.reference.line_count && target_line < texts.target.line_count) {
        yield_now_and_then(reference_line);
        const line_number partner = texts.reference.lines[reference_line].partner;
        if (partner == target_line) {
            ++reference_line;
            ++target_line;
        } else if (partner == no_line) {
            ++reference_line;
        } else if (!texts.target.is_paired(target_line)) {
            target_line = texts.target.end_of_unpaired(target_line);
        } else {
            unpair_shorter_run(texts, reference_line, target_line);
        }
    }
}

} // namespace vesk
