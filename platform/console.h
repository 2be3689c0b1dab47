#pragma once

#include <optional>
#include <string>

namespace vesk::platform {

// Reads and drops one character of the process's standard input.
void wait_for_key();

// The next line of it, with its end; empty at the end of the input.
std::string read_input_line();

// All of it, from its start where it has one. Nothing when it is a terminal or another device.
std::optional<std::string> read_redirected_input();

// Rings the bell of the process's terminal, if it has one. The standard streams are not used.
void beep();

} // namespace vesk::platform
