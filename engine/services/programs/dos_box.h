// Running a DOS program: each task has one DOS box, whose relay it commands through a mailbox.
#pragma once

#include "engine/services/programs/execute.h"

#include <cstdint>

namespace vesk {

// Starts the task's DOS box if need be, gives it the environment and the current directory, and
// runs the command line there.
exec_outcome ExecDos(std::string_view command_line, std::span<const std::string> environment);

// What one reply of the relay says. A number that does not fit is no reply of the relay's, and
// never taken for a smaller exit code.
exec_outcome relay_reply_outcome(std::string_view reply);

// Closes the calling task's DOS box.
void ExecDosCleanup();

// Tells a window that its DOS box has signalled; nothing for window 0.
void notify_window(std::uint16_t window, std::uint32_t value);

} // namespace vesk
