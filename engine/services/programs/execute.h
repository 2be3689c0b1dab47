// Running a command line and waiting for its end.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vesk {

enum class exec_status {
    ok = 0,

    // Of the channel to a DOS box.
    no_device = 1,
    mailbox_not_open = 3,
    not_attached = 4,
    slot_occupied = 5,
    message_too_long = 8,

    no_exit_code = 16,
    not_started = 20, // the exit code holds the system's reason
    no_channel = 21,
    no_relay = 22,
    relay_exec_error = 25,
};

struct exec_outcome {
    exec_status status;
    int exit_code = 0;
};

// How a program is run: in the DOS box, or directly. This system's own programs count as `windows`.
enum class app_kind { automatic = 1, dos, windows, win32, pif };

// What the head of a file says it is.
enum class app_header {
    unreadable,
    not_executable,
    dos,
    windows,
    os2,
    os2_compatible,
    os2_presentation,
    linear,
    portable,
};

app_header GetAppType(std::string_view path);

struct qualified_command {
    std::string line; // with the program's full path, when it was found
    app_kind kind;
};

// Finds the program of a command line: as it is named, or else along PATH.
qualified_command QualifyAndGetAppType(std::string_view command_line);

// Runs a program directly.
exec_outcome ExecWait(std::string_view command_line, std::span<const std::string> environment);

// Runs a command line in the way that its kind asks for.
exec_outcome ExecSync(std::string_view command_line, app_kind kind,
                      std::span<const std::string> environment);

} // namespace vesk
