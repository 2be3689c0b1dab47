#include "engine/archive/storage/text_out.h"

#include "engine/archive/storage/regen.h"
#include "engine/archive/text/keywords.h"
#include "engine/archive/text/range_io.h"
#include "engine/archive/text/sequence_columns.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/streams.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

// A workfile is made anew, with nothing of the old one; only a device has to be written into.
replacement_options options_for(std::string_view path)
{
    if (path.empty())
        fail(gen_err::cant_create, work_label, "");
    return {};
}

void write_to_standard_output(const text_range& text)
{
    bool written = true;
    for_each_chunk(visible_part(text), [&](std::string_view chunk) {
        written = written && stream_write(standard_stream::output, chunk);
    });
    if (!stream_flush(standard_stream::output) || !written)
        fail(gen_err::cant_write, work_label, "<stdout>");
}

revision_text held_by(block_file scratch)
{
    return {whole_file(scratch.get()), std::move(scratch)};
}

revision_text renumbered_text(const arc_context& archive, const rev_node& node)
{
    revision_text text =
        regen_text(archive, node, holds_own_text(node) ? "__ctmp1_._v_" : "__ptxt__._v_");
    if (!archive.renumbering.is_set())
        return text;
    block_file numbered = vcs_make_temp_file("__renum_._v_");
    renumber_text(text.range, numbered.get(), archive.renumbering, archive.record_length);
    return held_by(std::move(numbered));
}

bool expands(const arc_context& archive, const kw_info* keywords)
{
    return keywords && !archive.has(arc_flag::no_expand_keywords);
}

revision_text checked_out_text(const arc_context& archive, rev_node& node, const kw_info* keywords)
{
    revision_text text = renumbered_text(archive, node);
    if (expands(archive, keywords))
        text = held_by(kw_expand_revision(archive, node, text.range, *keywords));
    return text;
}

} // namespace

text_destination::text_destination(std::string_view path)
    : path_(path_full(path)), replacement_(path_, options_for(path))
{
    require_created(replacement_, work_label, path_);
}

void text_destination::write(const text_range& text)
{
    vcs_copy_range_checked(visible_part(text), file());
}

void text_destination::seal(const commit_options& options)
{
    if (!replacement_.seal(options))
        fail(gen_err::cant_write, work_label, platform::host_path(path_));
}

void text_destination::commit()
{
    if (!replacement_.commit())
        fail_to_commit(work_label, path_);
}

kept_file::kept_file(std::string_view descriptive_name)
    : file_(vcs_create_temp(settings.workDir, msg_temp_label, descriptive_name, 0)),
      native_to_remove_(xio_take_native_path(file_.get()))
{}

kept_file::~kept_file()
{
    if (!native_to_remove_.empty())
        platform::discard_native_file(native_to_remove_);
}

void kept_file::finish(packed_datetime modified)
{
    path_ = platform::host_path(xio_name(file_.get()));
    if (!file_.close() || (modified != 0 && !platform::set_modified(path_, date_to_time(modified))))
        fail(gen_err::cant_write, msg_temp_label, path_);
}

std::string kept_file::release() noexcept
{
    native_to_remove_.clear();
    return std::move(path_);
}

std::unique_ptr<text_destination> regen_to_workfile(const arc_context& archive, rev_node& node,
                                                    std::string_view path,
                                                    const workfile_options& options)
{
    auto workfile = std::make_unique<text_destination>(path);
    const bool as_stored =
        !expands(archive, options.keywords) && !archive.renumbering.is_set() && !settings.ctrlz;
    if (as_stored && !holds_own_text(node))
        regen_revision(archive, node, workfile->file());
    else
        workfile->write(checked_out_text(archive, node, options.keywords).range);

    workfile->seal(
        {.read_only = options.read_only,
         .modified = options.set_time ? rev_load_details(archive, node).workfile_time : 0});
    return workfile;
}

void regen_to_output(const arc_context& archive, rev_node& node, const kw_info* keywords)
{
    write_to_standard_output(checked_out_text(archive, node, keywords).range);
}

} // namespace vesk
