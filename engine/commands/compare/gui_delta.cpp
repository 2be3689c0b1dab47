/*
 * Compares two texts and rewrites the resulting delta script as fixed-size records, with the
 * inserted bytes gathered in a second file. The comparison writes its script to a temporary file,
 * which gui_delta_convert() then reads from start to end. The operations file is put in place only
 * when both outputs are complete, and the remaining files are released to the caller after that.
 */
#include "engine/commands/compare/gui_delta.h"

#include "engine/archive/storage/delta_script.h"
#include "engine/framework/abort.h"
#include "engine/framework/errors.h"
#include "engine/services/files/file_system.h"
#include "engine/services/text/bytes.h"
#include "platform/paths.h"

namespace vesk {
namespace {

// A record is 14 bytes: a 16-bit command and three 32-bit fields, all little-endian. Only an
// insertion uses the last field, as the place of its bytes in the inserted file.
void write_operation(const delta_step& step, file_offset inserted_offset, range_writer& operations)
{
    std::string record;
    append_le16(record, step.command);
    append_le32(record, step.bytes);
    append_le32(record, step.lines);
    append_le32(record, step.command == delta_command::insert ? inserted_offset : 0);
    operations.write(record);
}

// The script between equal texts is empty.
void gui_delta_convert(xio_handle script, xio_handle operations_file, xio_handle inserted_file)
{
    range_writer operations(operations_file, "");
    log_cursor cursor{{script, xio_name(script)}, 0, xio_size(script)};
    while (!cursor.at_end()) {
        const delta_step step = read_delta_step(cursor);
        if (step.command == delta_command::end)
            break;
        // The size before the copy is where this insertion will start: after a first one of 12
        // bytes, the second gets offset 12.
        write_operation(step, xio_size(inserted_file), operations);
        if (step.command == delta_command::insert)
            vcs_copy_range_checked(step.inserted, inserted_file);
        else if (step.command != delta_command::seek && step.command != delta_command::copy)
            vcs_abort(VESK_E_INTERNAL);
    }
    // Written whether the script had an end command or simply ran out, so the records always
    // finish with an end.
    write_operation({delta_command::end}, 0, operations);
    operations.finish();
}

} // namespace

gui_delta_files gen_gui_delta(dif_request request, std::string_view operations_path)
{
    if (request.progress)
        callback_register(VESK_CB_DIFF_PROGRESS, request.progress);
    request.output = dif_output::script;
    request.extractions.fill(extraction::kept);
    const block_file script = vcs_make_temp_file("__guidl_._v_");
    const dif_outcome compared = vcs_dif(std::move(request), [&](std::string_view piece) {
        write_checked(script.get(), piece, msg_temp_label);
    });

    // A rename could replace a read-only file, which may well be an archive.
    if (name_is_taken(operations_path) &&
        (file_is_dir(operations_path) || !file_is_writable(operations_path)))
        fail(gen_err::cant_create, "", platform::host_path(operations_path));
    file_replacement operations(operations_path, {.keep_mode = true});
    if (!operations)
        fail_to_create("", operations_path);
    kept_file inserted("__guiin_._v_");
    gui_delta_convert(script.get(), operations.file(), inserted.file());
    inserted.finish();
    notify_progress(VESK_CB_DIFF_PROGRESS, 100, "bldDeltaFiles");
    if (!operations.commit())
        fail_to_commit("", operations_path);

    // Release comes last, since a failure before it must leave no file behind.
    gui_delta_files files{.inserted = inserted.release()};
    for (std::size_t side = 0; side < files.texts.size(); ++side)
        if (compared.kept_texts[side])
            files.texts[side] = compared.kept_texts[side]->release();
    return files;
}

} // namespace vesk
