/*
 * Has a description written in an external editor and reads back what was left in the file. The
 * setting is split into a command line and a file name, the file is filled with header, prompt and
 * existing text, and the editor is waited for before the file is read. A program that cannot be
 * run is reported and gives no value, so the caller can ask elsewhere; later failures end the
 * operation. The edit file is deleted on leaving.
 */
#include "engine/commands/checkin/edit_file.h"

#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/output_stream.h"
#include "engine/services/files/path.h"
#include "engine/services/programs/execute.h"
#include "engine/services/scope.h"
#include "engine/services/system/environment.h"
#include "platform/command_line.h"

namespace vesk {
namespace {

constexpr message msg_cannot_open_edit_file{278, "%s: cannot open temporary edit file \"%s\".\n"};
constexpr message msg_invalid_directive{280, "%s: invalid VCSEDIT directive.\n"};
constexpr message msg_cannot_execute{281, "%s: can't execute edit command -\n\"%s\"\n"};

constexpr char name_marker = '$';

struct edit_command {
    std::string line; // without the markers
    std::string file;
};

edit_command parse_edit_command(std::string_view setting)
{
    // "vi $note.txt$" gives "vi " here, then the file "note.txt" and an empty rest, which join to
    // the line "vi note.txt". A missing second marker or an empty name, as in "$$", is refused.
    const std::string_view before = take_field(setting, name_marker);
    const std::size_t length = mbs_chr(setting, name_marker);
    if (length == npos || length == 0)
        vcs_abort(VESK_E_CFG_VCSEDIT, msg_invalid_directive, prog);
    const std::string file(take_field(setting, name_marker));
    return {std::string(before).append(file).append(setting), file};
}

bool can_be_run(const qualified_command& command)
{
    std::string_view line = command.line;
    const std::string program = platform::take_word(line);
    // A program that is still without an absolute path after qualification counts as not found.
    return path_is_absolute(program) && file_exists(program);
}

bool write_edit_file(const std::string& path, const description_request& request)
{
    const std::string_view existing = request.existing.substr(0, request.existing.find(ctrl_z));
    output_stream file(path, output_stream::mode::truncate);
    // Closing is part of the test, so an error that shows up only then also counts as a failure to
    // write.
    return file.is_open() &&
           file.write(format_text("%s\n%s\n", request.header, request.prompt).append(existing)) &&
           file.close();
}

bool take_line_if(std::string_view& text, std::string_view wanted)
{
    std::string_view rest = text;
    // The CR is stripped so that the line matches whether the editor saved it with LF or CR LF.
    // The text moves on only after a match.
    if (text_strip_trailing(take_field(rest, '\n'), "\r") != wanted)
        return false;
    text = rest;
    return true;
}

// The header counts as such only with the prompt below it.
std::string_view skip_edit_head(std::string_view text, const description_request& request)
{
    std::string_view rest = text;
    // The result is ignored on purpose: a prompt on the first line is skipped even when the header
    // was deleted. Without the prompt the whole text is returned, header included.
    take_line_if(rest, request.header);
    return take_line_if(rest, request.prompt) ? rest : text;
}

} // namespace

std::optional<std::string> edit_description(const description_request& request)
{
    const edit_command edit = parse_edit_command(settings.vcsEdit);
    const qualified_command editor = QualifyAndGetAppType(edit.line);
    if (!can_be_run(editor)) {
        errmsg(msg_cannot_execute, prog, edit.line);
        return std::nullopt;
    }

    // Set up before the file is written, so that a half-written file goes too when an exception
    // leaves the function. It comes after the check of the editor, so a file of that name is left
    // alone when nothing was started.
    const scope_exit edit_cleanup([&] { attempt([&] { vcs_force_delete(edit.file); }); });
    if (!write_edit_file(edit.file, request))
        vcs_abort(VESK_E_EDITFILE, msg_cannot_open_edit_file, prog, edit.file);
    const exec_outcome ended = ExecSync(editor.line, editor.kind, env_task_array());
    // An exit code other than 0 cancels the check-in, whatever the file holds by then.
    if (ended.status != exec_status::ok || ended.exit_code != 0)
        vcs_abort(VESK_E_VCSEDIT_CANCEL, msg_aborted, prog);

    const auto text = platform::read_whole_file(edit.file);
    if (!text)
        vcs_abort(VESK_E_EDITFILE, msg_cannot_open_edit_file, prog, edit.file);
    return std::string(skip_edit_head(*text, request));
}

} // namespace vesk
