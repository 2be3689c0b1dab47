#pragma once

#include <string>

namespace vesk::platform {

// Reads and drops one character of the process's standard input.
void wait_for_key();

// Rings the bell of the process's terminal, if it has one. The standard streams are not used.
void beep();

// The next line of it, with its end; empty at the end of the input.
std::string read_input_line();

} // namespace vesk::platform
