// A delta for a program that displays it: a file of `gui_delta_rec`, and one of the inserted bytes.
#pragma once

#include "engine/commands/compare/dif.h"

namespace vesk {

// The files that are now the host's to delete. A text that is a plain file has an empty name.
struct gui_delta_files {
    std::array<std::string, 2> texts;
    std::string inserted;
};

// A failure ends the operation and leaves no file behind.
gui_delta_files gen_gui_delta(dif_request request, std::string_view operations_path);

} // namespace vesk
