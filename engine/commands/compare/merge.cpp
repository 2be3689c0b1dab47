/*
 * Merges two branches of a text by comparing each with their common base and playing the two
 * scripts against each other. merge_run first settles what the three operands are, then picks a
 * base revision if none was given, and then opens or extracts the texts. Only after that are the
 * scripts made and the merged text written, either to standard output or to a replacement file.
 * That file takes the old one's place in commit(), which vcs_merge() calls at the end.
 */
#include "engine/commands/compare/merge.h"

#include "engine/archive/diff/comparison.h"
#include "engine/commands/compare/merge_scripts.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/questions.h"
#include "engine/framework/streams.h"
#include "engine/services/files/file_system.h"
#include "engine/services/text/text.h"
#include "platform/paths.h"

#include <array>

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_no_archive{377, "%s: cannot locate archive for workfile \"%s\".\n"};
constexpr message msg_no_branch{378, "%s: no branch to merge in file \"%s\", merge aborted.\n"};
constexpr message msg_output_exists{379, "%s: Output file \"%s\" already exists.\n"};
constexpr message msg_cannot_open{382, "Cannot open file \"%s\"\n"};
constexpr message msg_conflicts{390, "%d conflict%s detected.  Edit file to resolve.\n"};
constexpr message msg_plural{391, "s"};
constexpr message msg_revision{392, "  Rev "};
constexpr message msg_cannot_write_output{393, "Error writing merge file.\n"};
constexpr message msg_overwrite{971, "Output file \"%s\" already exists, overwrite ?"};
constexpr message msg_overwrite_prompt{380,
                                       "Output file \"%s\" already exists, overwrite ? (y/n) "};

// The values index operands_, texts_ and text_names, so all three must keep this order.
enum role { base, first, second, role_count };

constexpr std::string_view text_names[] = {"__ftmp1_._v_", "__ftmp2_._v_", "__ftmp3_._v_"};

// How far the comparison of a branch has got when its lines are matched.
constexpr int percent_for_matching = 22;

void report_progress(int percent, const char* stage)
{
    notify_progress(VESK_CB_MERGE_PROGRESS, percent, stage);
}

// The nearest revision from which both descend; a revision descends from itself.
const rev_node* merge_common_ancestor(const rev_node* one, const rev_node* other)
{
    // A revision's number is above its parent's, so the higher of two is not the ancestor.
    while (one && other && one != other) {
        // A reference to the pointer itself, so that the assignment moves whichever of the two was
        // higher.
        const rev_node*& higher = one->number > other->number ? one : other;
        higher = higher->older ? higher->older : higher->branch_point;
    }
    return one == other ? one : nullptr;
}

// A label or a group is shown in front of the number that it stood for.
std::string revision_label(const operand& source, const std::string& number)
{
    if (!source.has_revision())
        return number;
    std::string_view name = *source.revision.text;
    const spec_kind kind = source.revision.kind;
    // Only these kinds can hold a number or a leading backslash. Text that starts with a digit is
    // replaced by the full number; otherwise the backslash is dropped and the name is shown, as in
    // "REL2" (1.4).
    if (kind == spec_kind::any || kind == spec_kind::number) {
        if (is_decimal_digit(name.front()))
            return number;
        take_if(name, '\\');
    }
    return format_text("\"%s\" (%s)", name, number);
}

// Runs once for each branch, always with the base as the first text, because merge_scripts() needs
// both scripts to describe positions in the same base. The progress goes from 20 to 42 for the
// first branch and from 55 to 77 for the second.
block_file merge_make_script(const text_range& base_text, const text_range& branch_text,
                             std::string_view descriptive_name, int percent, const char* stage)
{
    report_progress(percent, stage);
    comparison texts = diff_files(base_text, branch_text, {}, matching::all_passes);
    report_progress(percent + percent_for_matching, "vcs_merge: computing difference");
    // Changes the matched runs, so it has to come before the script is written from them.
    diff_adjust_runs(texts);
    block_file script = vcs_make_temp_file(descriptive_name);
    diff_write_script(texts, script.get());
    return script;
}

bool may_overwrite(const std::string& shown_path, overwrite_mode mode)
{
    // This only reports; the next test turns every mode but ask into its answer, which is false
    // here.
    if (mode == overwrite_mode::never)
        errmsg(msg_output_exists, prog, shown_path);
    if (mode != overwrite_mode::ask)
        return mode == overwrite_mode::always;
    // An answer that already stands for all questions settles it without asking the host.
    if (standing_answer() != answer::ask)
        return standing_answer() == answer::yes;
    return ask({VESK_ASK_OVERWRITE_MERGE_OUTPUT, msg_overwrite, msg_overwrite_prompt}, shown_path);
}

// A merged text that a full disk, a device or a reader that has gone refuses fails as every other
// output does.
void require_written(bool written)
{
    if (!written)
        vcs_abort(VESK_E_WRITE_FAILED, msg_cannot_write_output);
}

class merge_run {
public:
    explicit merge_run(merge_request request)
        : request_(std::move(request)), operands_{&request_.base, &request_.first,
                                                  &request_.second},
          reader_(request_.archive)
    {}

    // Everything but putting the output in place.
    result prepare()
    {
        // The steps depend on each other: the base can be chosen only for classified operands, and
        // the texts can be opened only when the base has its revision.
        if (const result code = find_operands())
            return code;
        report_progress(0, "vcs_merge: file info");
        if (const result code = choose_base())
            return code;
        if (const result code = open_texts())
            return code;
        // The branch has not left the base, so there is nothing to merge. This counts as success,
        // and no output is opened.
        if (request_.automatic && texts_[base].revision == texts_[first].revision) {
            Report(standard_stream::error, msg_no_branch, prog, host_path(request_.base.name));
            return VESK_OK;
        }
        return merge_texts();
    }

    // Does nothing when output_ is empty, which is so for standard output and for every failure
    // code that prepare() returns, since those all come before open_output().
    void commit()
    {
        if (output_)
            require_written(output_->commit({.read_only = false}));
    }

    int conflicts() const { return conflicts_; }

private:
    result find_operands()
    {
        for (operand* text : operands_)
            if (const result code = resolve_paren_name(*text))
                return code;
        // A second loop, so that all names are resolved before the first file is looked at.
        for (operand* text : operands_) {
            reader_.classify(*text);
            if (text->is_missing()) {
                errmsg(msg_cannot_find_file, prog, host_path(text->name));
                return VESK_E_WORK_NOT_FOUND;
            }
            // A revision was asked for, but the name led to no archive that could hold it.
            if (text->has_revision() && !text->is_revision()) {
                errmsg(msg_no_archive, prog, host_path(text->name));
                return VESK_E_ARCHIVE_NOT_FOUND;
            }
        }
        // Has to follow the classification, which tells whether the second text is an archive and
        // what its workfile is called.
        prefer_workfile(request_.second);
        return VESK_OK;
    }

    // An automatic merge must keep the workfile's own changes, even if it was given the archive.
    void prefer_workfile(operand& text) const
    {
        if (!request_.automatic || text.has_revision() || !text.is_revision() ||
            !status_checked(work_label, workfile_of(text)))
            return;
        // workfile_of() reads text.file, so the name is taken before that is replaced below.
        text.name = workfile_of(text);
        text.file = {file_info::kind::archived_file, text.name};
    }

    // The name that an archive holds must not lead the output anywhere it likes.
    std::string workfile_of(const operand& text) const
    {
        // A plain file is its own workfile.
        if (!text.is_revision())
            return text.name;
        const bool named_by_host = request_.archive && text.name == request_.archive->path;
        if (!named_by_host && !is_safe_workfile_name(text.file.workfile))
            fail(gen_err::is_a_directory, text.file.workfile);
        return text.file.workfile;
    }

    // A workfile's name stands for its archive when it was given for two revisions and their base.
    result choose_base()
    {
        operand& chosen = request_.base;
        if (!chosen.revision.text && chosen.name == request_.first.name &&
            request_.first.is_revision() && request_.second.is_revision())
            chosen.file = request_.first.file;
        // A plain file, or a base with a stated revision, is used as it is. Only an archive
        // without a revision needs the search below.
        if (!chosen.is_revision() || chosen.has_revision())
            return VESK_OK;

        arc_context& archive = reader_.archive_of(chosen);
        // The search follows links from revision to revision, so all of them have to be read
        // before the first lookup.
        log_extend_scope(archive, read_scope::everything);
        // Both branches are looked up in the base's archive, whatever file they were named by.
        const auto look_up = [&](const operand& branch) {
            return rev_lookup_node(archive, branch.revision.text_or_empty(), branch.revision.kind);
        };
        const auto one = look_up(request_.first);
        const auto other = look_up(request_.second);
        if (!one || !other)
            return one ? other.error() : one.error();
        // Without a common ancestor the base keeps its empty revision.
        if (const rev_node* ancestor = merge_common_ancestor(*one, *other))
            chosen.revision = {rev_to_string(ancestor->number), spec_kind::number};
        return VESK_OK;
    }

    result open_texts()
    {
        for (const role each : {base, first, second}) {
            const operand& source = *operands_[each];
            auto text = source.is_revision() ? extract_revision(source, text_names[each])
                                             : open_file(source.file.read_path);
            if (!text)
                return text.error();
            texts_[each] = std::move(*text);
        }
        // The extractions above are the last use of the archives; from here on the merge works
        // from texts_ alone.
        reader_.close();
        return VESK_OK;
    }

    outcome<operand_text> extract_revision(const operand& source, std::string_view descriptive_name)
    {
        auto text = reader_.extract(source, descriptive_name);
        if (!text)
            errmsg(msg_aborted, prog);
        return text;
    }

    static outcome<operand_text> open_file(std::string_view path)
    {
        block_file file = vcs_vsopen(path, 0);
        if (!file.is_open()) {
            errmsg(msg_cannot_open, host_path(path));
            return failure{VESK_E_FILE_NOT_FOUND};
        }
        // Taken while `file` still owns the handle, which the next line moves away.
        const text_range range = whole_file(file.get());
        return operand_text{.range = range, .file = std::move(file)};
    }

    result merge_texts()
    {
        // The scripts live in temporary files that this method owns, so they last until
        // write_output() has read them.
        const block_file first_script =
            merge_make_script(texts_[base].range, texts_[first].range, "__scr1__._v_", 20,
                              "vcs_merge: comparing base and branch 1 files");
        const block_file second_script =
            merge_make_script(texts_[base].range, texts_[second].range, "__scr2__._v_", 55,
                              "vcs_merge: comparing base and branch 2 files");

        const std::string path = request_.output ? *request_.output : workfile_of(request_.second);
        // Asked before the output is opened, so a refusal leaves nothing to undo.
        if (status_checked("", path) && !may_overwrite(host_path(path), request_.overwrite)) {
            Report(standard_stream::error, msg_aborted, prog);
            return VESK_E_OVERWRITE;
        }
        report_progress(90, "vcs_merge: generating merged file");
        open_output(path);
        write_output({whole_file(first_script.get()), marker_label(first)},
                     {whole_file(second_script.get()), marker_label(second)});
        announce();
        return VESK_OK;
    }

    void open_output(std::string_view path)
    {
        // An empty path leaves output_ empty, and that is how write_output() knows to use standard
        // output. A directory is turned down before a replacement is tried.
        if (!path.empty() &&
            (file_is_dir(path) || !output_.emplace(path, replacement_options{.keep_mode = true})))
            vcs_abort(VESK_E_ACCESS_DENIED, msg_cannot_write_file, prog, host_path(path));
    }

    void write_output(const merge_branch& one, const merge_branch& other)
    {
        if (diag & VESK_DIAG_MERGE_SCRIPTS) {
            dump_delta_script(one.script);
            dump_delta_script(other.script);
        }
        yield_to_host();
        report_progress(95, "vcs_merge: computing deltas");
        // The sink checks each piece, so the merge stops at the first one that cannot be written.
        conflicts_ = merge_scripts(texts_[base].range, one, other, [&](std::string_view text) {
            require_written(output_ ? xio_write(output_->file(), text)
                                    : stream_write(standard_stream::output, text));
        });
        // The result is checked here, before the merge is announced and before commit() touches
        // the old file.
        require_written(output_ ? output_->seal({.read_only = false})
                                : stream_flush(standard_stream::output));
    }

    void announce() const
    {
        // Gives "1 conflict detected" but "2 conflicts detected".
        if (conflicts_ > 0)
            errmsg(msg_conflicts, conflicts_, conflicts_ > 1 ? msg_plural.text() : "");
        if (request_.automatic)
            write_message(
                standard_stream::output, "-r%s %s\n",
                make_format_args(texts_[second].revision, host_path(request_.second.name)));
    }

    // Names a branch in the conflict markers, such as notes.txt  Rev "REL2" (1.4). The number
    // comes from texts_, so the texts must have been opened first.
    std::string marker_label(role branch) const
    {
        const operand& source = *operands_[branch];
        std::string label = host_path(source.name);
        if (source.is_revision())
            label.append(msg_revision.text())
                .append(revision_label(source, texts_[branch].revision));
        return label;
    }

    merge_request request_;
    // These point into request_, so a merge_run must not be copied or moved, and request_ has to
    // be declared first.
    std::array<operand*, role_count> operands_;
    operand_reader reader_;
    std::array<operand_text, role_count> texts_;
    // Empty until open_output() gives it a file.
    std::optional<file_replacement> output_;
    int conflicts_ = 0;
};

} // namespace

merge_outcome vcs_merge(merge_request request)
{
    // The code is kept while the closing steps run, so a failed merge also reports 100 percent and
    // passes through commit().
    merge_run run(std::move(request));
    const result code = run.prepare();
    yield_to_host();
    report_progress(100, "vcs_merge: done");
    run.commit();
    return {err_result_code(code), run.conflicts()};
}

} // namespace vesk
