/*
 * Merges two delta scripts made against the same base into one text, and marks the places where
 * they disagree. script_merger holds one position in the base for both scripts and compares their
 * current commands, ordered by rank, to decide the next step. A step writes base lines or an
 * insertion, skips deleted lines, or opens a conflict. Commands are used up bit by bit, so a long
 * copy in one script can be matched against several commands in the other. merge_output adds the
 * markers and holds back the second branch's side of a conflict until the first's is complete.
 */
#include "engine/commands/compare/merge_scripts.h"

#include "engine/archive/storage/delta_script.h"
#include "engine/archive/text/range_io.h"
#include "engine/archive/text/text_compare.h"
#include "engine/framework/abort.h"
#include "engine/framework/common_messages.h"
#include "engine/services/text/mbs.h"
#include "platform/paths.h"
#include "veskapi.h"

namespace vesk {
namespace {

using namespace delta_command;

constexpr message msg_commands{
    387, "commands: %c(%04lx, %04ld), %c(%04lx, %04ld), pos/line = %04lx/%04ld, %sin conflict\n"};
constexpr message msg_not{388, "not "};
constexpr message msg_invalid_command{389, "%s: Invalid delta script command\n"};
constexpr message msg_cannot_write_temp{394, "Error writing temp file.\n"};
constexpr message msg_script_file{395, "\nfile %s:\n"};
constexpr message msg_script_end{396, "end\n"};
constexpr message msg_script_copy{397, "Copy 0x%06lx, %ld lines\n"};
constexpr message msg_script_insert{398, "Insert 0x%04lx bytes, %ld lines\n"};
constexpr message msg_script_seek{399, "Find 0x%06lx, line %ld\n"};
constexpr message msg_script_unknown{400, "Unknown script command - 0x%02x\n"};

constexpr std::string_view opening_marker = ">>>>>>>>>>  ";
constexpr std::string_view middle_marker = "<<<<<<<<<<  ";
constexpr std::string_view closing_marker = "==========";
constexpr std::string_view line_end = "\r\n";

log_cursor cursor_on(const text_range& script)
{
    return {{script.file, xio_name(script.file)}, script.start, script.end()};
}

enum class side { first, second };

// The merged text. During a conflict the second branch's lines wait in a scratch file.
class merge_output {
public:
    merge_output(std::string_view first_label, std::string_view second_label, text_sink sink)
        : first_label_(first_label), second_label_(second_label), sink_(sink)
    {}

    int conflicts() const { return conflicts_; }
    bool in_conflict() const { return in_conflict_; }

    void write(side from, std::string_view text)
    {
        // Outside a conflict both sides go straight to the sink, in the order they arrive.
        if (!in_conflict_ || from == side::first)
            return emit(text);
        if (!xio_write_at(waiting_.get(), waiting_length_, text))
            vcs_abort(VESK_E_INTERNAL, msg_cannot_write_temp);
        waiting_length_ += std::ssize(text);
    }

    void end_line()
    {
        if (line_end_missing_)
            emit(line_end);
    }

    void merge_conflict_start()
    {
        ++conflicts_;
        in_conflict_ = true;
        // The scratch file is used again for each conflict. Only this length tells how much of it
        // belongs to the current one, so older bytes beyond it are ignored.
        waiting_length_ = 0;
        emit_marker(opening_marker, first_label_);
    }

    void merge_conflict_end()
    {
        // The first branch's lines have already been written under the opening marker, so the
        // waiting lines can follow the middle one now.
        emit_marker(middle_marker, second_label_);
        for_each_chunk({waiting_.get(), 0, waiting_length_},
                       [&](std::string_view text) { emit(text); });
        emit_marker(closing_marker, "");
        in_conflict_ = false;
    }

private:
    void emit(std::string_view text)
    {
        // Empty text has no last byte to look at, and must not change what is known about the line
        // end. An empty label ends here too.
        if (text.empty())
            return;
        sink_(text);
        line_end_missing_ = !is_line_end(text.back());
    }

    void emit_marker(std::string_view marker, std::string_view label)
    {
        // A marker must start on a line of its own, even behind a last line without a line end.
        end_line();
        for (const std::string_view part : {marker, label, line_end})
            emit(part);
    }

    std::string_view first_label_;
    std::string_view second_label_;
    text_sink sink_;
    block_file waiting_ = vcs_make_temp_file("__cflct_._v_");
    file_offset waiting_length_ = 0;
    int conflicts_ = 0;
    bool in_conflict_ = false;
    bool line_end_missing_ = false;
};

// A script, with what is left of its current command.
struct script_walk : delta_step {
    // The cursor is set up before the body reads the first command, so a walk always has a current
    // command.
    script_walk(side own, const text_range& script) : of(own), cursor(cursor_on(script))
    {
        consume();
    }

    void consume()
    {
        // Replaces only the command's part of the object; the side and the cursor stay.
        static_cast<delta_step&>(*this) = read_delta_step(cursor);
        // An unknown command stops the merge here, so the code that compares ranks need not expect
        // one.
        if (rank() == npos)
            vcs_abort(VESK_E_INTERNAL, msg_invalid_command, prog);
    }

    std::size_t rank() const
    {
        // Gives seek 0, copy 1, insert 2 and end 3. step() and step_in_conflict() leave out
        // combinations that this order rules out, so a change here affects both.
        constexpr char order[] = {seek, copy, insert, end};
        return std::string_view(order, std::size(order)).find(command);
    }

    side of;
    log_cursor cursor;
};

class script_merger {
public:
    script_merger(const text_range& base, const merge_branch& first, const merge_branch& second,
                  text_sink output)
        : base_(base, work_label), first_(side::first, first.script),
          second_(side::second, second.script), output_(first.label, second.label, output)
    {}

    // The rules are the same for both scripts, so the two commands are taken in order of rank.
    int run()
    {
        for (;;) {
            if (diag & VESK_DIAG_MERGE_COMMANDS)
                trace();
            // Equal ranks put the first script in `lower`, so the first branch's insertion is
            // taken before the second's in a conflict.
            const bool in_order = first_.rank() <= second_.rank();
            script_walk& lower = in_order ? first_ : second_;
            script_walk& higher = in_order ? second_ : first_;
            if (output_.in_conflict())
                step_in_conflict(lower, higher);
            else if (lower.command == end)
                return output_.conflicts();
            else
                step(lower, higher);
        }
    }

private:
    void step(script_walk& lower, script_walk& higher)
    {
        if (lower.command == seek)
            step_from_seek(lower, higher);
        else if (lower.command == copy && higher.command == insert)
            take_insertion(higher);
        else if (lower.command == copy)
            take_common_copy(lower, higher);
        else if (higher.command == end)
            take_last_insertion(lower);
        else if (lower.lines == higher.lines && compare_exact(lower.inserted, higher.inserted))
            take_both_insertions(lower, higher);
        else
            output_.merge_conflict_start();
    }

    // A seek that leads away from the position deletes the lines in between.
    void step_from_seek(script_walk& seeker, script_walk& other)
    {
        if (other.command == seek)
            take_nearer_seek(seeker, other);
        else if (other.command == end)
            take_seek(seeker);
        else if (seeker.lines == line_)
            seeker.consume();
        else if (other.command == copy)
            pass_deleted_lines(seeker, other);
        else
            output_.merge_conflict_start();
    }

    // A conflict lasts until both scripts go on from the same line of the base.
    void step_in_conflict(script_walk& lower, script_walk& higher)
    {
        // Insertions come first, so each branch's new lines are in its side before the conflict
        // can end.
        if (higher.command == insert) {
            if (lower.command == insert)
                take_insertion(lower);
            take_insertion(higher);
        } else if (lower.command != seek || higher.command == end ||
                   (higher.command == seek && lower.lines == higher.lines)) {
            output_.merge_conflict_end();
        } else if (higher.command == seek) {
            take_nearer_seek(lower, higher);
        } else if (lower.lines == line_) {
            lower.consume();
        } else {
            // Worked out before pass_deleted_lines() changes the position and both commands.
            const bool end_together = lower.bytes == position_ + higher.bytes;
            // The branch that still has these base lines must show them on its side, as the other
            // deletes them. They are read at position_, so this too comes before the position
            // moves on.
            write_base(higher.of, std::min(higher.bytes, lower.bytes - position_));
            pass_deleted_lines(lower, higher);
            if (end_together)
                output_.merge_conflict_end();
        }
    }

    void take_seek(script_walk& seeker)
    {
        position_ = seeker.bytes;
        line_ = seeker.lines;
        seeker.consume();
    }

    void take_nearer_seek(script_walk& one, script_walk& other)
    {
        // Both scripts delete up to the same line, so both commands are used up.
        if (one.lines == other.lines) {
            other.consume();
            take_seek(one);
        } else {
            // The farther seek stays current and is judged again from the new position.
            take_seek(one.lines < other.lines ? one : other);
        }
    }

    // Goes to the seek's target or to the copy's end, whichever is nearer.
    void pass_deleted_lines(script_walk& seeker, script_walk& copier)
    {
        // At position 100, a seek to 160 against a copy of 40 bytes uses up the copy and leaves
        // the seek. Against a copy of 200 bytes it passes 60, leaves 140 to copy, and the seek is
        // done.
        if (seeker.bytes > position_ + copier.bytes)
            return advance(copier, copier.bytes, copier.lines);
        advance(copier, seeker.bytes - position_, seeker.lines - line_);
        seeker.consume();
    }

    // `other` is a copy too, or the end.
    void take_common_copy(script_walk& copier, script_walk& other)
    {
        const bool both_copy = other.command == copy;
        // A copy of the command, as advance() changes the original before shrink() needs the same
        // numbers. Of copies of 5 and 8 lines, 5 are written and the second keeps 3.
        const delta_step shorter = both_copy && other.lines < copier.lines ? other : copier;
        write_base(side::first, shorter.bytes);
        advance(copier, shorter.bytes, shorter.lines);
        // The position has already moved once for both scripts, so the other one is only
        // shortened.
        if (both_copy)
            shrink(other, shorter.bytes, shorter.lines);
    }

    void advance(script_walk& copier, file_offset bytes, file_offset lines)
    {
        position_ += bytes;
        line_ += lines;
        shrink(copier, bytes, lines);
    }

    static void shrink(script_walk& copier, file_offset bytes, file_offset lines)
    {
        copier.bytes -= bytes;
        copier.lines -= lines;
        // A command that is used up is replaced at once, so no copy without lines stays current.
        if (copier.lines <= 0)
            copier.consume();
    }

    void take_insertion(script_walk& inserter)
    {
        for_each_chunk(inserter.inserted,
                       [&](std::string_view text) { output_.write(inserter.of, text); });
        inserter.consume();
        wrote_insertion_last_ = true;
    }

    void take_both_insertions(script_walk& one, script_walk& other)
    {
        take_insertion(one);
        // The equal insertion is dropped unwritten.
        other.consume();
    }

    // The branch that has ended may have done so with a line of its own that has no line end.
    void take_last_insertion(script_walk& inserter)
    {
        // Otherwise the two branches' last lines would run together. A line end is added only if
        // the last text written was an insertion that lacks one.
        if (wrote_insertion_last_)
            output_.end_line();
        take_insertion(inserter);
    }

    void write_base(side to, file_offset length)
    {
        base_.seek(position_);
        // One read may give less than was asked for, so the loop goes on with the rest until
        // nothing comes.
        for (std::string_view text; !(text = base_.take(length)).empty();
             length -= std::ssize(text))
            output_.write(to, text);
        wrote_insertion_last_ = false;
    }

    void trace() const
    {
        errmsg(msg_commands, first_.command, first_.bytes, first_.lines, second_.command,
               second_.bytes, second_.lines, position_, line_,
               output_.in_conflict() ? "" : msg_not.text());
    }

    range_reader base_;
    script_walk first_;
    script_walk second_;
    merge_output output_;
    file_offset position_ = 0; // in the base
    file_offset line_ = 0;
    bool wrote_insertion_last_ = false;
};

} // namespace

int merge_scripts(const text_range& base, const merge_branch& first, const merge_branch& second,
                  text_sink output)
{
    return script_merger(base, first, second, output).run();
}

void dump_delta_script(const text_range& script)
{
    errmsg(msg_script_file, platform::host_path(xio_name(script.file)));
    // Reads with a cursor of its own, so the merge still starts at the beginning of the script.
    // The loop ends at the end command or at the first one it does not know.
    for (log_cursor cursor = cursor_on(script);;) {
        switch (const delta_step step = read_delta_step(cursor); step.command) {
        case seek:
            errmsg(msg_script_seek, step.bytes, step.lines);
            break;
        case copy:
            errmsg(msg_script_copy, step.bytes, step.lines);
            break;
        case insert:
            errmsg(msg_script_insert, step.bytes, step.lines);
            break;
        case end:
            return errmsg(msg_script_end);
        default:
            return errmsg(msg_script_unknown, static_cast<std::uint8_t>(step.command));
        }
    }
}

} // namespace vesk
