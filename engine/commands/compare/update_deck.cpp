/*
 * Walks the reference and the target side by side and writes, for each stretch of unpaired lines,
 * one command and then the target's lines of that stretch. The dialect supplies the command
 * formats and the escapes for lines that look like commands. Line numbers count from zero inside
 * and become deck numbers in `deck_seq_number`, either as positions or as read from the sequence
 * columns of the reference. Bad columns end the operation before the first command is written.
 */
#include "engine/commands/compare/update_deck.h"

#include "engine/framework/abort.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/text/columns.h"

#include <limits>
#include <span>

namespace vesk {
namespace {

constexpr message msg_invalid_sequence{668, "%s: invalid delta sequence columns \"%s\".\n"};
constexpr message msg_syntax_conflict{
    669, "%s: conflict with %s syntax, line %ld begins with \"%s\".\n"};

constexpr std::size_t longest_command = 79;

// A beginning that makes a line look like a command, and how a deck spells it.
struct look_alike {
    std::string_view plain;
    std::string_view escaped;
};

// Both spellings of a pair have the same length, here and in the librarian's table, so the rest of
// an escaped line stays in its columns: "++ABC" becomes "$+ABC".
constexpr look_alike panvalet_escapes[] = {
    {"++", "$+"}, {"--", "$-"}, {"/*", "$*"}, {"/&", "$&"}, {"//", "$/"}};
constexpr look_alike librarian_escapes[] = {
    {"-", "="}, {"/*", "/:"}, {"/&", "/;"}, {"//", "/%"}, {"* $$", "/ $$"}};

struct deck_dialect {
    std::string_view name;
    deck_syntax commands;
    std::span<const look_alike> escapes;
};

deck_syntax built_in_commands(const char* insert, const char* remove, const char* replace)
{
    const deck_cmd::item first{deck_cmd::quantity::first_line, 0};
    const deck_cmd::item last{deck_cmd::quantity::last_line, 0};
    return {{insert, {first}}, {remove, {first, last}}, {replace, {first, last}}};
}

deck_dialect dialect_of(deck_kind kind)
{
    switch (kind) {
    case deck_kind::panvalet:
        return {"Panvalet", built_in_commands("++C %ld", "++D %ld,%ld", "++C %ld,%ld"),
                panvalet_escapes};
    case deck_kind::librarian:
        return {"Librarian", built_in_commands("-INS %ld", "-DEL %ld,%ld", "-REP %ld,%ld"),
                librarian_escapes};
    default:
        return {"", settings.deck.value_or(deck_syntax{})};
    }
}

// Sequence numbers are read into 64 bits, so a field may be no wider than the digits that always
// fit there: a wider one could hold a number that the deck would then give wrongly.
std::optional<column_range> sequence_columns()
{
    // This is 18 for 64 bits. Both columns are inclusive, so 1 to 18 differ by 17 and pass, while
    // 1 to 19 differ by 18 and are refused.
    constexpr int widest_field = std::numeric_limits<std::int64_t>::digits10;
    if (settings.deckSequence.empty())
        return std::nullopt;
    const auto columns = sequence_columns_parse(settings.deckSequence);
    if (!columns || columns->last - columns->first >= widest_field)
        vcs_abort(VESK_E_INVALID_PARAMETER, msg_invalid_sequence, prog, settings.deckSequence);
    return columns;
}

class deck_writer {
public:
    // The members are initialised in the order of their declaration, so `target_` must stay above
    // `target_text_`, which takes its range from it.
    deck_writer(comparison& texts, const text_range& reference, deck_kind kind, xio_handle output)
        : reference_(texts.reference), target_(texts.target), kind_(kind),
          dialect_(dialect_of(kind)), columns_(sequence_columns()),
          reference_text_(reference, work_label), target_text_(target_.text, work_label),
          output_(output, msg_temp_label)
    {}

    // Each turn deals with the changes in front of one pair of lines, or of the two ends.
    void run()
    {
        const deck_syntax& commands = dialect_.commands;
        // The turn at `old_line == line_count` is needed for changes behind the last pair. For a
        // reference of 3 lines whose middle one is replaced, the second turn has both lines at 1
        // and one line unpaired on each side. Without sequence columns Panvalet gets "++C 2,2",
        // and both lines move on to 3, past the pair at 2.
        for (line_number old_line = 0, new_line = 0; old_line <= reference_.line_count;
             ++new_line) {
            yield_now_and_then(old_line);
            const line_number deleted = reference_.end_of_unpaired(old_line) - old_line;
            const line_number inserted = target_.end_of_unpaired(new_line) - new_line;
            // An insertion names the line it follows, hence the line before `old_line`. In front
            // of the first line that is -1, which becomes deck number 0. The references must lead
            // into `dialect_`, since `deck_command` tells the commands apart by address.
            if (deleted > 0)
                deck_command(inserted > 0 ? commands.replace : commands.remove, old_line, deleted);
            else if (inserted > 0)
                deck_command(commands.insert, std::int64_t{old_line} - 1, inserted);
            for (const line_number end = new_line + inserted; new_line < end; ++new_line)
                write_line(new_line);
            old_line += deleted + 1;
        }
        output_.finish();
    }

private:
    // What the librarian calls a reference line; -1 is the place in front of the first.
    std::int64_t deck_seq_number(std::int64_t line)
    {
        if (!columns_)
            return line + 1;
        if (line < 0 || line >= reference_.line_count)
            return 0;
        // Columns count from 1 and include the last: for 73 to 80 the text is cut after 80 bytes
        // and 72 are dropped in front, which leaves 8. A field without a number counts as 0.
        std::string_view text =
            reference_.read_line(reference_text_, line).substr(0, columns_->last);
        take_bytes(text, columns_->first - 1);
        return leading_number<std::int64_t>(text).value_or(0);
    }

    std::int64_t quantity_of(deck_cmd::quantity kind, std::int64_t line, line_number count)
    {
        if (kind == deck_cmd::quantity::count)
            return count;
        // The last line is inclusive: 3 lines from index 4 end at index 6, so by position they are
        // 5 and 7.
        return deck_seq_number(kind == deck_cmd::quantity::first_line ? line : line + count - 1);
    }

    void deck_command(const deck_cmd& command, std::int64_t line, line_number count)
    {
        std::vector<format_arg> values;
        // The values follow the order of the command's items, which must match the placeholders of
        // its format. The addend is applied to the deck number, not to the line index.
        for (const deck_cmd::item& item : command.items)
            values.emplace_back(quantity_of(item.kind, line, count) + item.addend);

        std::string_view format = command.format;
        // The librarian has shorter forms for an insertion at number 0 and for a deletion whose
        // two numbers are equal. They use fewer values than were collected.
        if (kind_ == deck_kind::librarian) {
            if (&command == &dialect_.commands.insert && values[0].number == 0)
                format = "-INS FIRST";
            else if (&command == &dialect_.commands.remove && values[0].number == values[1].number)
                format = "-DEL %ld";
        }
        std::string text;
        format_append(text, format, values);
        if (!text.empty()) {
            // The limit applies to the command alone; the line end comes on top of it.
            output_.write(text_cut(text, longest_command));
            output_.write("\r\n");
        }
    }

    void write_line(line_number line)
    {
        std::string_view text = target_.read_line(target_text_, line);
        for (const look_alike& each : dialect_.escapes) {
            // A target line that already begins with an escaped spelling could not be told from an
            // escaped one: "$+A" would stand in the deck for both itself and "++A".
            if (text.starts_with(each.escaped))
                vcs_abort(VESK_E_INTERNAL, msg_syntax_conflict, prog, dialect_.name, line,
                          each.escaped);
            if (text.starts_with(each.plain)) {
                output_.write(each.escaped);
                text.remove_prefix(each.plain.size());
                break;
            }
        }
        output_.write(text);
    }

    compared_text& reference_;
    compared_text& target_;
    deck_kind kind_;
    deck_dialect dialect_;
    std::optional<column_range> columns_;
    range_reader reference_text_;
    range_reader target_text_;
    range_writer output_;
};

} // namespace

void deck_write(comparison& texts, const text_range& reference, deck_kind kind, xio_handle output)
{
    deck_writer(texts, reference, kind, output).run();
}

} // namespace vesk
