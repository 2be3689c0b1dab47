/*
 * Compares two operands and sends their differences to a sink. vcs_dif drives a dif_run in a fixed
 * order: open_texts settles the names and loads both texts, compare tests them for equality and
 * writes what differs, and finish_kept_text then hands over files that were to be kept. Loading
 * also fills in the record length and column mask that the comparison needs, so it has to come
 * first. Progress is counted over the whole operation, with the comparison's own figures passing
 * through a relay.
 */
#include "engine/commands/compare/dif.h"

#include "engine/commands/command_messages.h"
#include "engine/commands/compare/update_deck.h"
#include "engine/framework/abort.h"
#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/services/dates/time_format.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/scope.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_no_files{661, "%s: no files specified.\n"};
constexpr message msg_no_second_file{662, "%s: missing second file to compare.\n"};
constexpr message msg_two_directories{663, "%s: cannot compare two directories.\n"};
constexpr message msg_no_archive{664, "%s: cannot locate archive for workfile \"%s\".\n"};
constexpr message msg_identical{667, "Files are identical%s\n"};

// What differs between the first text and the second.
struct text_role {
    std::string_view descriptive_name;
    const char* stage;
    // Used when the text has a revision number; otherwise file_heading, which has no place for
    // one, is used.
    message revision_heading;
    std::string_view file_heading;
};

constexpr text_role roles[] = {
    {"__ftmp1_._v_", "get_revision(1)", {670, "   %s Rev %s (%s)\n"}, "   %s (%s)\n"},
    {"__ftmp2_._v_",
     "get_revision(2)",
     {671, "           %s Rev %s (%s)\n"},
     "           %s (%s)\n"}};

// Two revisions bring the offset to 40 before the comparison starts, one brings it to 20, and two
// plain files leave it at 0.
constexpr int percent_per_revision = 20;

// The relay is called as a host's procedure would be, so it can be told nothing but through this.
struct relay_state {
    VESK_CALLBACK procedure = nullptr;
    int offset = 0; // the share of the work that came before the comparison
};

relay_state relay;

// Fits the comparison's 0 to 100 into what the extractions left over. With an offset of 40, 0
// becomes 40, 50 becomes 40 + 50 - 20 = 70, and 100 stays 100. Without a procedure the answer is
// 0.
std::int16_t dif_progress_relay(std::int16_t percent, const char* stage)
{
    using procedure = std::int16_t (*)(std::int16_t, const char*);
    const auto overall =
        static_cast<std::int16_t>(relay.offset + percent - percent * relay.offset / 100);
    return relay.procedure ? reinterpret_cast<procedure>(relay.procedure)(overall, stage) : 0;
}

void complete_names(operand& first, operand& second)
{
    if (first.name.empty() && second.name.empty())
        vcs_abort(VESK_E_INVALID_PARAMETER, msg_no_files, prog);
    if (first.name.empty() || second.name.empty()) {
        if (!first.has_revision() && !second.has_revision())
            vcs_abort(VESK_E_EXPECTING_FILENAME, msg_no_second_file, prog);
        // One of the names is empty here, so joining them yields the other, whichever side it was
        // on.
        first.name = second.name = first.name + second.name;
    }
    for (operand* text : {&first, &second})
        if (const result code = resolve_paren_name(*text))
            vcs_abort(code);
}

// One operand may be a directory, and then takes its file name from the other: "src" against
// "lib/a.c" becomes "src/a.c". The operand that is not a directory therefore leads.
void find_operands(operand& first, operand& second, const operand_reader& reader)
{
    complete_names(first, second);
    const bool first_is_directory = file_is_dir(first.name);
    operand& leader = first_is_directory ? second : first;
    operand& follower = first_is_directory ? first : second;
    if (first_is_directory && file_is_dir(second.name))
        vcs_abort(VESK_E_INVALID_PARAMETER, msg_two_directories, prog);

    // Must come before the follower's name is made, since for a revision that name is taken from
    // the workfile found here, not from the name as given.
    reader.classify(leader);
    if (file_is_dir(follower.name))
        follower.name = path_join(
            follower.name, path_base(leader.is_revision() ? leader.file.workfile : leader.name));
    reader.classify(follower);

    for (const operand* text : {&first, &second}) {
        if (text->is_missing())
            vcs_abort(VESK_E_FILE_NOT_FOUND, msg_cannot_find_file, prog, host_path(text->name));
        // A revision was asked for, but classifying the operand did not make it one, so there is
        // no archive to take it from.
        if (text->has_revision() && !text->is_revision())
            vcs_abort(VESK_E_ARCHIVE_NOT_FOUND, msg_no_archive, prog, host_path(text->name));
    }
}

class dif_run {
public:
    // The mask is parsed from request_, not from the parameter, which has been moved from by then.
    // This relies on request_ being declared before column_mask_.
    explicit dif_run(dif_request request)
        : request_(std::move(request)), column_mask_(colmask_parse(request_.column_mask))
    {}

    void open_texts()
    {
        operand_reader reader(request_.archive);
        find_operands(request_.operands[0], request_.operands[1], reader);
        // The sides are loaded in order, which gives the first operand's archive precedence for
        // the record length and the mask.
        for (std::size_t side = 0; side < texts_.size(); ++side)
            texts_[side] = request_.operands[side].is_revision()
                               ? extract_revision(side, reader)
                               : open_file(request_.operands[side].file.read_path);
        reader.close();
        // An offset of 0 means that no revision was extracted, so no archive could offer a mask
        // and the file types are consulted instead.
        if (progress_offset_ == 0)
            for (const operand& text : request_.operands)
                adopt_mask(ftype_get_attr(text.name, &filetype_attr::column_mask));
    }

    bool compare(text_sink output)
    {
        // Without a procedure of its own, a run keeps the relay as it is. The previous state
        // returns when compare ends.
        const scoped_value outer_relay(
            relay, request_.progress ? relay_state{request_.progress, progress_offset_} : relay);
        if (request_.progress)
            callback_register(VESK_CB_DIFF_PROGRESS, VESK_PROCEDURE(dif_progress_relay));
        // Declared after outer_relay and so run before it: the host's procedure is registered
        // again before the relay's state is restored.
        const scope_exit end_relay([&] {
            if (request_.progress)
                callback_register(VESK_CB_DIFF_PROGRESS, request_.progress);
        });

        const comparison_rules rules{request_.record_length, column_mask_, request_.ignore_white};
        // This cheaper question comes first, so that `none` and identical texts never need a full
        // comparison.
        const bool differ = !same_text(texts_[0].range, texts_[1].range, rules);
        if (request_.output == dif_output::none)
            return differ;
        if (differ)
            write_differences(rules, output);
        else
            Report(standard_stream::error, msg_identical,
                   rules.ignore_white ? msg_ignoring_white.text() : "");
        return differ;
    }

    // Gives the kept file its text's modification time and passes on ownership, so a second call
    // for the same side returns null. A side without a kept file also gives null.
    std::unique_ptr<kept_file> finish_kept_text(std::size_t side)
    {
        if (texts_[side].kept)
            texts_[side].kept->finish(texts_[side].modified);
        return std::move(texts_[side].kept);
    }

private:
    static operand_text open_file(std::string_view path)
    {
        block_file file = open_checked("", path);
        // The range is taken before the file is moved into the result, where the two stay
        // together.
        const text_range range = whole_file(file.get());
        return {.range = range, .modified = file_mtime(path), .file = std::move(file)};
    }

    operand_text extract_revision(std::size_t side, operand_reader& reader)
    {
        const operand& source = request_.operands[side];
        auto text =
            reader.extract(source, roles[side].descriptive_name, request_.extractions[side]);
        if (!text)
            vcs_abort(text.error(), msg_aborted, prog);
        progress_offset_ += percent_per_revision;
        // Sent before compare installs the relay, so the figure is already a share of the whole:
        // 20 after the first revision, 40 after the second.
        notify_progress(VESK_CB_DIFF_PROGRESS, progress_offset_, roles[side].stage);

        const arc_context& archive = reader.archive_of(source);
        // A length from the request is kept. An archive whose own length is 0 leaves the question
        // open for the second one.
        if (request_.record_length == 0)
            request_.record_length = archive.record_length;
        adopt_mask(archive.column_mask);
        return std::move(*text);
    }

    // The first mask that is offered counts, even one such as "0-0" that masks nothing.
    void adopt_mask(const std::optional<std::string>& offered)
    {
        if (request_.column_mask.empty() && offered) {
            request_.column_mask = *offered;
            // Parsed again at once, because comparisons use the template and not the text in the
            // request.
            column_mask_ = colmask_parse(*offered);
        }
    }

    void write_differences(const comparison_rules& rules, text_sink output)
    {
        dif_output kind = request_.output;
        // Falls back before the realignment test below, so a configured deck that turns into a
        // script is realigned only on request.
        if (kind == dif_output::configured && !settings.deck)
            kind = dif_output::script;

        comparison texts =
            diff_files(texts_[0].range, texts_[1].range, rules, matching::all_passes);
        if (request_.realign || (kind != dif_output::report && kind != dif_output::script))
            diff_adjust_runs(texts);
        if (kind == dif_output::report) {
            output(heading(0));
            output(heading(1));
            dif_report(texts, request_.style, output);
        } else {
            dif_write_delta(texts, kind, output);
        }
        // The relay maps 100 to 100 whatever the offset, so the host sees the operation end there.
        notify_progress(VESK_CB_DIFF_PROGRESS, 100, "output_script");
    }

    std::string heading(std::size_t side) const
    {
        const operand_text& text = texts_[side];
        const std::string path = host_path(request_.operands[side].file.read_path);
        const std::string time = date_text_locale(text.modified);
        return text.revision.empty()
                   ? printf_text(roles[side].file_heading, path, time)
                   : printf_text(roles[side].revision_heading, path, text.revision, time);
    }

    // Nothing reaches the output before all of it has been made.
    void dif_write_delta(comparison& texts, dif_output kind, text_sink output) const
    {
        // The temporary file is passed on in chunks once the writer has returned, so a failure
        // while writing leaves the sink without a partial result.
        const block_file delta = vcs_make_temp_file("__delta_._v_");
        if (kind == dif_output::script)
            diff_write_script(texts, delta.get());
        else
            deck_write(texts, texts_[0].range,
                       kind == dif_output::panvalet    ? deck_kind::panvalet
                       : kind == dif_output::librarian ? deck_kind::librarian
                                                       : deck_kind::configured,
                       delta.get());
        for_each_chunk(whole_file(delta.get()), output);
    }

    dif_request request_;
    std::string column_mask_; // as a template
    std::array<operand_text, 2> texts_;
    int progress_offset_ = 0;
};

} // namespace

dif_outcome vcs_dif(dif_request request, text_sink output)
{
    dif_run run(std::move(request));
    run.open_texts();
    const bool differ = run.compare(output);
    dif_outcome done{differ};
    // Comes after compare, which still reads the texts, and applies to identical texts too.
    for (std::size_t side = 0; side < done.kept_texts.size(); ++side)
        done.kept_texts[side] = run.finish_kept_text(side);
    return done;
}

} // namespace vesk
