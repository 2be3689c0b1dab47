/*
 * Walks two compared texts side by side and passes a report of their differences to the output
 * line by line. step() looks at the current line of each text and at its partner to tell what
 * happened to it. Changes are printed at once and open a group, while unchanged lines are only
 * counted, because whether they are shown depends on how soon the next change follows. Each step
 * must advance the position in at least one text, or run() would not end.
 */
#include "engine/commands/compare/difference_report.h"

#include "engine/services/text/format.h"
#include "engine/services/text/mbs.h"

namespace vesk {
namespace {

// A line in each of the two texts.
struct line_pair {
    line_number reference = 0;
    line_number target = 0;
};

struct line_form {
    char marker;
    std::string_view numbers; // takes the line's number in each text that has it, in order
    bool shows_target;
};

constexpr line_form unchanged_line{' ', "  %5u   %5u  |", false};
constexpr line_form added_line{'+', "          %5u  |", true};
constexpr line_form deleted_line{'-', "  %5u          |", false};
constexpr line_form moved_away_line{'<', "  %5u  (%5u) |", false};
constexpr line_form moved_here_line{'>', " (%5u)  %5u  |", true};

// Tab stops count from where the text begins, so the marker and numbers in front do not shift
// them. With a width of 8, a tab at column 3 becomes 5 spaces; a width of 0 leaves tabs as they
// are.
void append_displayed(std::string& shown, std::string_view text, std::size_t tab_width)
{
    std::size_t line_start = shown.size();
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (is_line_end(text[at])) {
            // Adds 1 for a CR LF pair, so that the pair gives one line end and not two.
            at += text.substr(at, 2) == "\r\n";
            shown += '\n';
            line_start = shown.size();
        } else if (text[at] == '\t' && tab_width != 0) {
            shown.append(tab_width - (shown.size() - line_start) % tab_width, ' ');
        } else if (text[at] == ctrl_z) {
            shown += "^Z";
        } else {
            if (is_double_byte(text, at))
                shown += text[at++];
            shown += text[at];
        }
    }
    if (!shown.ends_with('\n'))
        shown += '\n';
}

class report_writer {
public:
    report_writer(comparison& texts, const report_style& style, text_sink output)
        : reference_(texts.reference), target_(texts.target), style_(style), output_(output),
          reference_text_(reference_.text, work_label), target_text_(target_.text, work_label)
    {}

    void run()
    {
        print_separator();
        while (at_.reference < reference_.line_count || at_.target < target_.line_count) {
            yield_now_and_then(++steps_);
            step();
        }
        if (group_open_)
            close_group();
    }

private:
    // The end of each text is the partner of the other's end.
    void step()
    {
        // Once the target is used up, this lies beyond the reference lines still to come, so they
        // can only be deleted or moved away.
        const line_number came_from = at_.target < target_.line_count
                                          ? target_.lines[at_.target].partner
                                          : reference_.line_count;
        const line_number went_to = at_.reference < reference_.line_count
                                        ? reference_.lines[at_.reference].partner
                                        : target_.line_count;
        // Lines without a partner go first, as no_line must not enter the distances computed
        // below.
        if (came_from == no_line) {
            print_change(added_line, {no_line, at_.target});
            ++at_.target;
        } else if (went_to == no_line) {
            print_change(deleted_line, {at_.reference, no_line});
            ++at_.reference;
        } else if (came_from == at_.reference) {
            count_unchanged();
            ++at_.reference;
            ++at_.target;
        } else if (came_from < at_.reference ||
                   (went_to >= at_.target && came_from - at_.reference >= went_to - at_.target)) {
            // The partner is already behind, or at least as far ahead as the place the reference
            // line went to, so the target line is the one that moved. For A B C against C A B, C's
            // partner is 2 lines ahead and A's only 1: C has moved here, A and B match, and the C
            // left in the reference has moved away.
            print_change(moved_here_line, {came_from, at_.target});
            ++at_.target;
        } else {
            if (style_.show_moved)
                print_change(moved_away_line, {at_.reference, went_to});
            else
                count_unchanged();
            ++at_.reference;
        }
    }

    void print_change(const line_form& form, line_pair line)
    {
        if (group_open_) {
            print_unchanged(run_start_, run_length_);
        } else {
            // Near the top there may be fewer lines than the context asks for: with a context of 3
            // and both texts at index 1, one line is printed.
            const line_number leading = std::min({style_.context, at_.reference, at_.target});
            print_unchanged({at_.reference - leading, at_.target - leading}, leading);
        }
        group_open_ = true;
        run_length_ = 0;
        dif_print_line(form, line);
    }

    // A group is closed only when that leaves out at least two lines.
    void count_unchanged()
    {
        if (!group_open_)
            return;
        // The callers advance at_ only after this call, so it still names the run's first line.
        if (run_length_++ == 0)
            run_start_ = at_;
        // With a context of 3 the eighth line closes the group: 3 are printed behind the change, 3
        // are left to lead the next group, and 2 are skipped. The sum is taken in 64 bits so that
        // a large context cannot wrap.
        if (run_length_ == 2 * std::uint64_t{style_.context} + 2)
            close_group();
    }

    void close_group()
    {
        print_unchanged(run_start_, std::min(run_length_, style_.context));
        print_separator();
        group_open_ = false;
    }

    void print_unchanged(line_pair from, line_number count)
    {
        for (; count > 0 && from.reference < reference_.line_count &&
               from.target < target_.line_count;
             --count, ++from.reference) {
            const line_number partner = reference_.lines[from.reference].partner;
            const bool in_place = partner == from.target;
            dif_print_line(in_place ? unchanged_line : moved_away_line, {from.reference, partner});
            // A line that has moved away uses up no target line.
            from.target += in_place;
        }
    }

    void dif_print_line(const line_form& form, line_pair line)
    {
        shown_ = form.marker;
        const auto numbers = make_format_args(line.reference + 1, line.target + 1);
        // An added line has no first number, so that argument is dropped and the single field
        // takes the target's.
        if (!style_.brief)
            printf_append(shown_, form.numbers,
                          format_args(numbers).subspan(line.reference == no_line));
        append_displayed(shown_,
                         form.shows_target ? target_.read_line(target_text_, line.target)
                                           : reference_.read_line(reference_text_, line.reference),
                         style_.tab_width);
        output_(shown_);
    }

    void print_separator() { output_(style_.brief ? "=\n" : "===================\n"); }

    compared_text& reference_;
    compared_text& target_;
    const report_style& style_;
    text_sink output_;
    range_reader reference_text_;
    range_reader target_text_;
    std::string shown_;

    line_pair at_;
    line_number steps_ = 0;

    // While a group is open: the unchanged lines since its last change, none of them printed yet.
    bool group_open_ = false;
    line_pair run_start_;
    line_number run_length_ = 0;
};

} // namespace

void dif_report(comparison& texts, const report_style& style, text_sink output)
{
    report_writer(texts, style, output).run();
}

} // namespace vesk
