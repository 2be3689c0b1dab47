// A stack of sources from which a command-line front end takes its arguments: its own vector,
// argument files, and texts with aliases. The exported `cmdp` points to the top one.
#pragma once

#include <optional>
#include <string_view>

namespace vesk {

// The vector stays the caller's; its first element, the program, is passed over.
void init_args(int count, char** vector);

// An empty name is the standard input. A file that cannot be found or read ends the operation.
void push_argument_file(std::string_view name);

// False when the text expands to nothing.
bool push_argument_text(std::string_view text);

// Moves on until the top source has an argument; false when none is left. `expand` replaces
// aliases, and `assign` takes leading arguments of the form NAME=value as definitions of aliases.
bool get_args(bool expand, bool assign);

// Steps back one argument, no further than the start of the line or vector. A text is dropped.
void unget_args();

} // namespace vesk
