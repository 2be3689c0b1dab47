/*
 * Runs a command line directly or in the DOS box and waits for its end. ExecSync() chooses the
 * way: for a kind outside the known range it has the program located and its file header read,
 * then passes the line to ExecDos() or ExecWait(). The header is read in two stages, first the one
 * at the start of the file and then the newer one it points to. Both ways report through the same
 * outcome, and the log lines that open and close a level must stay paired.
 */
#include "engine/services/programs/execute.h"

#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/programs/dos_box.h"
#include "engine/services/programs/exec_log.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/bytes.h"
#include "platform/command_line.h"
#include "platform/paths.h"
#include "platform/programs.h"

namespace vesk {
namespace {

// In the headers of DOS and 16-bit Windows executables.
constexpr std::size_t header_size = 64;
// Where the first header holds the 32-bit file offset of the new one. The two positions below
// count from the start of the new header.
constexpr std::size_t new_header_pointer = 60;
constexpr std::size_t application_flags = 13;
constexpr std::size_t target_system = 54;
constexpr char target_os2 = 1;
constexpr char target_windows = 2;

// A child is awaited by itself, without a message loop: no quit message ends the wait, and no
// message is dispatched meanwhile.
constexpr int quit_messages_met = 0;
constexpr int messages_dispatched = 0;

// What the log shows of a child in the table of tasks.
constexpr long child_user_data = 0;
constexpr std::string_view other_task_mark = " ";

// Padded with zeros where the file ends.
std::string header_at(const platform::file& file, std::int64_t offset)
{
    std::string header(header_size, '\0');
    file.read(header.data(), header.size(), offset);
    return header;
}

// The signature settles LX and PE; an NE header also needs its target system. Whatever is not
// recognised counts as a DOS program. That covers a short "MZ" file whose pointer is padded to 0:
// the first header is then read again, and "MZ" matches none of the signatures.
app_header kind_of_new_header(std::string_view header)
{
    if (header.starts_with("LX"))
        return app_header::linear;
    if (header.starts_with("PE"))
        return app_header::portable;
    if (header.starts_with("NE") && header[target_system] == target_windows)
        return app_header::windows;
    if (!header.starts_with("NE") || header[target_system] != target_os2)
        return app_header::dos;
    constexpr app_header by_flags[] = {app_header::os2, app_header::os2, app_header::os2_compatible,
                                       app_header::os2_presentation};
    // The mask keeps the index within 0 to 3, even where `char` is signed and the byte negative.
    // Flags of 0 or 1 give `os2`, and 3 gives `os2_presentation`.
    return by_flags[header[application_flags] & 3];
}

// The extension matters only when the head is not that of an executable. Unreadable files and all
// the OS/2 kinds fall to the default and so go to the DOS box.
app_kind kind_of_program(std::string_view path)
{
    switch (GetAppType(path)) {
    case app_header::windows:
        return app_kind::windows;
    case app_header::portable:
        return app_kind::win32;
    case app_header::not_executable:
        return same_word(path_ext(path), "pif") ? app_kind::pif : app_kind::dos;
    default:
        return app_kind::dos;
    }
}

// This system's own programs have no extension, so the bare name is tried first.
std::optional<std::string> find_program(const std::string& name)
{
    static constexpr std::string_view extensions[] = {"", "exe", "com", "bat"};
    const auto directories =
        platform::search_path_directories(path_has_dir(name) ? "" : env_get("PATH").value_or(""));
    // A name that has an extension gets an empty list, so none is added to it: "edit" is tried
    // with four endings, "edit.com" with none of them. A name with a directory does not use PATH.
    const auto found = file_search_list(
        name, directories,
        std::span(extensions).first(path_has_ext(name) ? 0 : std::size(extensions)));
    return found ? std::optional(platform::native_path(path_full(*found))) : std::nullopt;
}

exec_outcome waitForTaskToFinish(platform::child_program& child)
{
    const int instance = child.id();
    const auto exit_code = child.wait();
    // Without an exit code the number is 0, which looks like success, so callers must read the
    // status first.
    const exec_outcome ended{exit_code ? exec_status::ok : exec_status::no_exit_code,
                             exit_code.value_or(0)};
    // One child is awaited by itself, so having its exit code answers both the exit message and
    // the matching instance.
    exec_log(log_step::within,
             "waitForTaskToFinish(): inst=0x%04x rc=%d\n\t-->gotWM_USER_CHILDEXIT=%d\n"
             "\t-->hInstMatches=%d\n\t-->GetMessageReturnedFALSE=%d\n"
             "\t-->numberOfMessagesDispatched=%d\n",
             instance, static_cast<int>(ended.status), exit_code.has_value(), exit_code.has_value(),
             quit_messages_met, messages_dispatched);
    return ended;
}

// The tasks that the wait followed, as they stood when it ended: the program that it started, if
// one started, whose task and instance are both its process.
void log_task_data(int child, const exec_outcome& ended)
{
    exec_log(log_step::within, "TaskData:  Task (parent)  Inst  UserData  rc  Status\n");
    // A child that never started has instance 0 and leaves just the heading.
    if (child != 0)
        exec_log(log_step::within, "[%02d]:    %s %04x   %04x    %04x  %08lx  %03d  %s\n", 0,
                 other_task_mark, child, platform::own_process_id(), child, child_user_data,
                 ended.exit_code, "Dead");
}

} // namespace

app_header GetAppType(std::string_view path)
{
    const auto file = platform::file::open(path);
    if (!file)
        return app_header::unreadable;
    const std::string header = header_at(file, 0);
    // Asked before the "MZ" test, because a native program need not begin with those bytes; it
    // would otherwise pass for `not_executable` and end in the DOS box.
    if (platform::is_native_program(platform::native_path(path), header))
        return app_header::windows;
    if (!header.starts_with("MZ"))
        return app_header::not_executable;
    return kind_of_new_header(header_at(file, get_le32(&header[new_header_pointer])));
}

qualified_command QualifyAndGetAppType(std::string_view command_line)
{
    std::string_view tail = command_line;
    // take_word() moves `tail` past the name, so what remains is the arguments.
    const std::string name = platform::take_word(tail);
    exec_log(log_step::within, "QualifyAndGetAppType():\n\t-->cmdName=%s\n\t-->cmdTail=%s\n", name,
             tail);
    const std::string program = find_program(name).value_or(name);
    // The path is quoted because the full form may contain blanks that the typed name lacked. A
    // program that is not found keeps its typed name, and when that cannot be opened either, the
    // kind is `dos`.
    return {platform::quote_word(program).append(tail), kind_of_program(program)};
}

exec_outcome ExecWait(std::string_view command_line, std::span<const std::string> environment)
{
    exec_log(log_step::opens, "ExecWait(): cmd='%s'\n", command_line);
    platform::program_start start{platform::split_command_line(command_line), environment};
    // An empty command line has no first word to convert.
    if (!start.words.empty())
        start.words.front() = platform::native_path(start.words.front());

    platform::child_program child(start);
    const int instance = child.id();
    // Stands as the outcome unless the start succeeded, with the system's start error as exit
    // code.
    exec_outcome ended{exec_status::not_started, child.start_error()};
    if (child.start_error() == 0) {
        exec_log(log_step::within, "ExecWait() - spawned hInstance=0x%04x\n", instance);
        ended = waitForTaskToFinish(child);
    }
    exec_log(log_step::closes, "ExecWait() - returning rc=%d exitCode=%d inst=0x%04x\n",
             static_cast<int>(ended.status), ended.exit_code, instance);
    log_task_data(instance, ended);
    return ended;
}

exec_outcome ExecSync(std::string_view command_line, app_kind kind,
                      std::span<const std::string> environment)
{
    exec_log(log_step::opens, "ExecSync():\n\t-->appType=%d ppEnv=0x%08lx\n\t-->cmd='%s'\n",
             static_cast<int>(kind), reinterpret_cast<std::uintptr_t>(environment.data()),
             command_line);
    // `automatic` is 1 and `dos` is 2, so `automatic` and numbers outside 2 to 5 cause a lookup.
    // For a kind from `dos` to `pif` the line is used as given, without a search along PATH or a
    // look at the file.
    const qualified_command command = kind < app_kind::dos || kind > app_kind::pif
                                          ? QualifyAndGetAppType(command_line)
                                          : qualified_command{std::string(command_line), kind};
    // Relies on the order of app_kind, where `win32` and `pif` follow `windows`.
    if (command.kind > app_kind::windows)
        exec_log(log_step::within, "NOTE: Win32 or .PIF file uses WinExec()\n");
    const exec_outcome ended = command.kind == app_kind::dos ? ExecDos(command.line, environment)
                                                             : ExecWait(command.line, environment);
    exec_log(log_step::closes,
             "ExecSync():\n\t-->returning rc=%d, exitCode=%d\n\t-->cmd was='%s'\n\n",
             static_cast<int>(ended.status), ended.exit_code, command.line);
    return ended;
}

} // namespace vesk
