/*
 * Gets from an operand's name and revision to the text behind them. The name is settled first,
 * then `classify` fills in the file, whose path `archive_of` needs to choose an archive, and
 * `extract` copies or takes over the revision's text from there. Besides the archive of the host's
 * handle, the reader holds at most one that it opened itself.
 */
#include "engine/commands/compare/operands.h"

#include "engine/commands/checkout/view.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/path.h"
#include "engine/services/scope.h"
#include "veskapi.h"

namespace vesk {

result resolve_paren_name(operand& text)
{
    const qualified_name parts = split_paren_name(text.name);
    if (parts.name == text.name)
        return VESK_OK;
    const auto files = compute_files(parts.name, parts.qualifier, VESK_NAME_ARCHIVE_EXISTS);
    if (files)
        text.name = text.has_revision() ? files->archive : files->workfile;
    return files.error();
}

void operand_reader::classify(operand& text) const
{
    if (of_handle_ && text.name == of_handle_->path)
        text.file = {file_info::kind::revision, of_handle_->path, of_handle_->workfile_path};
    else
        text.file = get_file_info(text.name, text.has_revision());
}

arc_context& operand_reader::archive_of(const operand& text)
{
    const std::string path = path_full(text.file.read_path);
    if (of_handle_ && of_handle_->path == path)
        return *of_handle_;
    // Just the last archive is kept, so asking for A, A, B, A opens A twice. Closing it here
    // invalidates the reference that an earlier call returned.
    if (!opened_ || opened_->context().path != path) {
        close();
        opened_.emplace(path, archive_mode::read, read_scope::head);
    }
    return opened_->context();
}

outcome<operand_text> operand_reader::extract(const operand& text,
                                              std::string_view descriptive_name, extraction kind)
{
    const scoped_value silence(quiet, 1);
    auto viewed =
        get_rev_to_temp(archive_of(text), text.revision.text_or_empty(), text.revision.kind,
                        kind == extraction::scratch ? descriptive_name : "__ptxt__._v_");
    if (!viewed)
        return failure{viewed.error()};

    operand_text extracted{viewed->text.range, rev_to_string(viewed->number),
                           viewed->workfile_time};
    const auto copy_into = [&](xio_handle file) {
        vcs_copy_range_checked(extracted.range, file);
        extracted.range = whole_file(file);
    };
    if (kind == extraction::kept) {
        extracted.kept = std::make_unique<kept_file>(descriptive_name);
        copy_into(extracted.kept->file());
    } else if (viewed->text.scratch.is_open()) {
        // The range already lies in the scratch file, so its ownership moves along and nothing is
        // copied.
        extracted.file = std::move(viewed->text.scratch);
    } else {
        // Without a scratch file the range lies in a file that the result does not own. The copy
        // keeps it readable after a later `archive_of` has closed the archive.
        extracted.file = vcs_make_temp_file(descriptive_name);
        copy_into(extracted.file.get());
    }
    return extracted;
}

void operand_reader::close()
{
    if (opened_)
        opened_->close();
    opened_.reset();
}

} // namespace vesk
