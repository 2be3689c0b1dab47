/*
 * Turns a description source into the final text of a description. get_description picks the
 * origin through read_source: a literal text, a message file, redirected input or, without a
 * source, a dialogue. The dialogue offers the text last entered, then tries the editor, the host's
 * callback and the console in that order. That last text lives in a variable shared across
 * requests until it is replaced or forgotten. A message file found through a directory name is
 * handed back for later deletion, while one named outright is left to delete_named_message_file.
 */
#include "engine/commands/checkin/description.h"

#include "engine/commands/checkin/edit_file.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/questions.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_how_to_end{269, "  Then type ctrl-D (or ctrl-Z).\n"};
constexpr message msg_message_is_workfile{
    272, "%s: workfile and message file cannot be the same (\"%s\").\n"};
constexpr message msg_cannot_open_message{273, "%s: cannot open message file \"%s\".\n"};
constexpr message msg_use_previous{972, "Use previous comment for file \"%s\" ?"};
constexpr message msg_use_previous_prompt{271, "Use previous comment for file \"%s\" ? (y/n) "};

constexpr std::string_view line_end = "\r\n";

// The last description that somebody was asked for.
std::optional<std::string> previous_comment;

// Up to a Ctrl-Z, with CR LF behind every line however it ended.
std::string copy_lines(std::string_view input)
{
    // Without a Ctrl-Z, find gives npos and substr keeps the whole input.
    input = input.substr(0, input.find(ctrl_z));
    std::string text;
    while (!input.empty()) {
        text.append(take_bytes(input, input.find_first_of(line_end))).append(line_end);
        // CR LF, a lone CR and a lone LF each end one line, so "a\nb" becomes "a\r\nb\r\n", while
        // LF CR counts as two endings and yields an empty line between them.
        take_if(input, '\r');
        take_if(input, '\n');
    }
    return text;
}

std::string enter_description(const description_request& request)
{
    // An editor that cannot be run gives no text here, and the entry falls through to the callback
    // or the console.
    if (!settings.vcsEdit.empty())
        if (const auto edited = edit_description(request))
            return copy_lines(*edited);

    const int callback = request.kind == description_kind::change ? VESK_CB_CHANGE_DESCRIPTION
                                                                  : VESK_CB_WORKFILE_DESCRIPTION;
    // A registered callback has the last word: when it gives no description the text is empty, and
    // the console is not tried.
    if (callback_registered(callback))
        return call_description(callback, request.workfile, request.archive).value_or("");

    if (request.print_header)
        write_message(standard_stream::output, "%s\n", make_format_args(request.header));
    write_message(standard_stream::output, "%s%s",
                  make_format_args(request.prompt, msg_how_to_end));
    get_user_line("> ");
}

bool wants_previous_comment(std::string_view workfile)
{
    // The two flags answer in place of the user, and a refusal is looked at before a consent.
    if (!previous_comment || negative)
        return false;
    return affirmative ||
           ask({VESK_ASK_USE_PREVIOUS_COMMENT, msg_use_previous, msg_use_previous_prompt},
               host_path(workfile));
}

std::string ask_for_description(const description_request& request)
{
    // The host may have it forgotten while it is being asked.
    if (wants_previous_comment(request.workfile) && previous_comment)
        return *previous_comment;
    // Dropped before the input check and the entry, so that an operation which ends in either
    // leaves no old text to be offered next time.
    forget_previous_comment();
    if (request.require_input)
        fail(gen_err::input_required, host_path(request.workfile));
    previous_comment = enter_description(request);
    return *previous_comment;
}

// The empty name is the current directory, too.
description read_message_file(std::string_view name, std::string_view workfile)
{
    // A directory stands for a message file inside it, named after the workfile with the message
    // suffix. Such a path alone is returned for deletion.
    const bool derived = file_is_dir(name);
    const std::string path = derived
                                 ? suffix_name(name.empty() ? std::nullopt : std::optional(name),
                                               workfile, without_template_mark(settings.msgsuf))
                                 : std::string(name);
    if (same_path(path, workfile))
        vcs_abort(VESK_E_WORK_MSG_SAME, msg_message_is_workfile, prog, path);
    const auto content = platform::read_whole_file(path);
    if (!content)
        vcs_abort(VESK_E_NO_MSGFILE, msg_cannot_open_message, prog, path);
    return {copy_lines(*content), derived && settings.delMsgFile ? path : ""};
}

description read_source(const description_request& request)
{
    if (!request.source)
        return {ask_for_description(request)};

    std::string_view source = *request.source;
    if (source.empty()) {
        const auto input = platform::read_redirected_input();
        return {input ? copy_lines(*input) : ask_for_description(request)};
    }
    if (take_if(source, special_chars::message_file))
        return read_message_file(source, request.workfile);
    // The source is not empty here, so substr(1) is within range. An escape before the mark is
    // dropped and the rest, mark included, is literal text; in "x@y" the first character is no
    // escape and stays.
    if (source.substr(1).starts_with(special_chars::message_file))
        take_if(source, special_chars::escape);
    return {std::string(source).append(line_end)};
}

} // namespace

description get_description(const description_request& request)
{
    description collected = read_source(request);
    // Covers text that came without a final line feed, such as an empty answer, which becomes a
    // single CR LF.
    if (!collected.text.ends_with('\n'))
        collected.text += line_end;
    return collected;
}

void delete_named_message_file(const std::optional<std::string>& source)
{
    std::string_view name = source ? std::string_view(*source) : "";
    // take_if removes the mark from the name, so it has to run before the directory test and the
    // deletion, which need the bare name.
    if (settings.delMsgFile && take_if(name, special_chars::message_file) && !file_is_dir(name))
        vcs_force_delete(name);
}

void forget_previous_comment() noexcept
{
    previous_comment.reset();
}

} // namespace vesk
