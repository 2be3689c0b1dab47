/*
 * Runs DOS commands by passing messages to a relay through a mailbox that holds one message at a
 * time. ExecDos() finds or starts the task's box, then sends the environment, the directory and
 * the command, and waits for each reply before it sends the next message. Flags in the mailbox
 * tell which side wrote the message it holds. The box stays in `channels` for later commands until
 * ExecDosCleanup() removes it or a run finds its relay gone.
 */
#include "engine/services/programs/dos_box.h"

#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/programs/exec_log.h"
#include "engine/services/programs/relay_protocol.h"
#include "engine/services/system/environment.h"
#include "engine/services/system/task_table.h"
#include "platform/libraries.h"
#include "platform/mailbox.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::mailbox;
using platform::mailbox_end;
namespace protocol = relay_protocol;

constexpr std::uint16_t WM_USER_CHILDEXIT = 0x401;
constexpr int attach_time_limit = 10'000;

task_table<platform::dos_box> channels;

// Both flags must be set. The closed state is tested first because run_in_box() looks for
// `mailbox_not_open` to tell that the relay is gone.
exec_status check_open(const mailbox& box)
{
    if (!(box.flags & mailbox::is_open))
        return exec_status::mailbox_not_open;
    return box.flags & mailbox::task_attached ? exec_status::ok : exec_status::not_attached;
}

// Waits for the relay to attach.
exec_status dosbox_mailbox_open(const mailbox_end& end)
{
    if (!end.box() || !end.await_signal(attach_time_limit))
        return exec_status::no_device;
    // Both flags are set before the signal, since check_open() refuses the first write without
    // them.
    end.box()->flags |= mailbox::is_open | mailbox::task_attached;
    end.signal();
    return exec_status::ok;
}

exec_status mailbox_write(const mailbox_end& end, std::string_view text)
{
    mailbox& box = *end.box();
    if (const exec_status status = check_open(box); status != exec_status::ok)
        return status;
    // A message that has not been taken yet would be overwritten.
    if (box.flags & mailbox::holds_message)
        return exec_status::slot_occupied;
    if (text.size() > box.capacity || text.size() > mailbox::longest_text)
        return exec_status::message_too_long;
    // copy() returns the number of bytes it copied, which is the index of the terminator: a text
    // of 3 bytes gets it at text[3].
    box.text[text.copy(box.text, text.size())] = '\0';
    // `from_task` marks the direction; without it mailbox_read() would take the task's own command
    // for the reply. Text and flags are in place before the other side is signalled.
    box.flags |= mailbox::holds_message | mailbox::from_task;
    end.signal();
    return exec_status::ok;
}

// A relay that has gone closes the mailbox.
exec_status mailbox_read(const mailbox_end& end, std::string& text)
{
    mailbox& box = *end.box();
    for (;;) {
        // Tested on each pass, because this is also how a failed wait ends the loop: the wait
        // clears `is_open`, and the next pass returns `mailbox_not_open`. A signal that brings no
        // message from the relay only leads to another wait.
        if (const exec_status status = check_open(box); status != exec_status::ok)
            return status;
        if (!end.await_signal(mailbox_end::no_time_limit))
            box.flags &= ~mailbox::is_open;
        else if ((box.flags & (mailbox::holds_message | mailbox::from_task)) ==
                 mailbox::holds_message)
            break;
    }
    // Frees the slot; the next mailbox_write() would otherwise answer `slot_occupied`.
    box.flags &= ~mailbox::holds_message;
    text = up_to_nul({box.text, mailbox::longest_text});
    return exec_status::ok;
}

// Clears only the task's own flag, then signals so that the other side can notice.
void mailbox_close(const mailbox_end& end)
{
    end.box()->flags &= ~mailbox::task_attached;
    end.signal();
}

// The relay lies beside the host program.
exec_outcome spawnBOXRELAY(platform::dos_box& box)
{
    const std::string folder = platform::program_folder();
    const std::string starter = folder + "/BOXRELAY.PIF";
    if (!file_exists(starter) || !file_exists(folder + "/BOXRELAY.EXE"))
        return {exec_status::no_relay, -1};
    box = platform::open_dos_box({{starter}, env_task_array(), folder});
    // The start error travels as the exit code, while -1 above means that one of the two files is
    // absent.
    const int error = box.relay->start_error();
    return {error ? exec_status::no_relay : exec_status::ok, error};
}

// A box enters the table only after its relay has attached, so one found there has had its mailbox
// opened. On each earlier return the local `box` is dropped instead.
exec_outcome startDosBox()
{
    if (channels.find())
        return {exec_status::ok};
    platform::dos_box box;
    if (const exec_outcome spawned = spawnBOXRELAY(box); spawned.status != exec_status::ok)
        return spawned;
    // A full table is noticed first, which spares the wait for a relay that could not be kept.
    if (channels.is_full() || dosbox_mailbox_open(*box.end) != exec_status::ok)
        return {exec_status::no_channel};
    channels.add(std::move(box));
    return {exec_status::ok};
}

// The kind is a prefix of the message: ":" and "DIR" travel as ":DIR". The reply is awaited only
// after a successful write, since that wait has no time limit.
exec_outcome send_command(const mailbox_end& end, std::string_view kind, std::string_view text = "")
{
    std::string reply;
    exec_status status = mailbox_write(end, std::string(kind).append(text));
    if (status == exec_status::ok)
        status = mailbox_read(end, reply);
    return status == exec_status::ok ? relay_reply_outcome(reply) : exec_outcome{status};
}

// The highest byte that occurs in none of the messages.
std::optional<char> unused_byte(std::span<const std::string> messages)
{
    // Zero is left out, as it would end the text in the mailbox.
    for (int value = 0xFF; value > 0; --value) {
        const auto byte = static_cast<char>(value);
        if (std::none_of(messages.begin(), messages.end(),
                         [&](const std::string& each) { return each.find(byte) != npos; }))
            return byte;
    }
    return std::nullopt;
}

// In one message when that fits, else variable by variable.
void send_environment(const mailbox_end& end, std::span<const std::string> environment)
{
    // The wipe comes first, or it would remove the variables just set.
    std::vector<std::string> messages{std::string(protocol::wipe_environment)};
    for (const std::string& entry : environment)
        messages.push_back(std::string(protocol::set_variable) + entry);

    if (const auto byte = unused_byte(messages)) {
        const std::string separator(1, *byte);
        // The separator also leads, so that it can be read from the first byte after the group's
        // name. With "~" as separator and one variable the message is
        // "%CmdGroup~%WipeEnvironment~%setenv A=1~".
        const std::string joined = separator + join(messages, separator) + separator;
        if (send_command(end, protocol::group, joined).status == exec_status::ok)
            return;
    }
    // Reached when no byte is free, the group is too long or the relay did not answer with a
    // return code. Starting again with the wipe is harmless, and a variable that fails does not
    // hold back the others.
    for (const std::string& message : messages)
        send_command(end, message);
}

exec_outcome run_in_box(std::string_view command_line, std::span<const std::string> environment)
{
    // An entry must exist, which ExecDos() ensures by calling startDosBox() first. `end` is
    // borrowed from it, so the entry is removed only after the last message.
    const mailbox_end& end = *channels.find()->end;
    exec_log(log_step::within, "ExecDos() - sending the environment\n");
    send_environment(end, environment);
    const std::string directory = platform::native_path(path_full(""));
    exec_log(log_step::within, "ExecDos() - changing to '%s'\n", directory);
    send_command(end, protocol::change_directory, directory);
    // Only this outcome is returned. A relay lost during an earlier message still shows here,
    // because `is_open` stays cleared and the write fails at once.
    const exec_outcome ended = send_command(end, protocol::run, command_line);

    // The next command gets a new relay in place of one that has gone.
    if (ended.status == exec_status::mailbox_not_open)
        channels.remove();
    return ended;
}

} // namespace

// "return code is 3" gives `ok` with 3, and "exec error is 2" gives `relay_exec_error` with 2. A
// reply of neither form, or with a number that does not fit, gives `relay_exec_error` with 0.
exec_outcome relay_reply_outcome(std::string_view reply)
{
    const auto number_after = [&](std::string_view kind) {
        return reply.starts_with(kind) ? leading_number<int>(reply.substr(kind.size()))
                                       : std::nullopt;
    };
    if (const auto exit_code = number_after(protocol::return_code))
        return {exec_status::ok, *exit_code};
    if (const auto exit_code = number_after(protocol::exec_error))
        return {exec_status::relay_exec_error, *exit_code};
    return {exec_status::relay_exec_error};
}

exec_outcome ExecDos(std::string_view command_line, std::span<const std::string> environment)
{
    exec_log(log_step::opens, "ExecDos(): cmd='%s'\n", command_line);
    exec_outcome ended = startDosBox();
    if (ended.status == exec_status::ok)
        ended = run_in_box(command_line, environment);
    exec_log(log_step::closes, "ExecDos() - returning rc=%d exitCode=%d\n",
             static_cast<int>(ended.status), ended.exit_code);
    return ended;
}

void ExecDosCleanup()
{
    if (const platform::dos_box* box = channels.find()) {
        // The mailbox belongs to the table's entry, so it is closed before the entry goes.
        mailbox_close(*box->end);
        channels.remove();
    }
}

void notify_window(std::uint16_t window, std::uint32_t value)
{
    if (window != 0)
        platform::post_window_message(window, WM_USER_CHILDEXIT, 0, value);
}

} // namespace vesk
