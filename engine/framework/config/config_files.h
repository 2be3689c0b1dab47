// Reading configuration files: finding them, and their comments, includes and conditional sections.
#pragma once

#include "engine/services/function_ref.h"
#include "engine/services/reader/text_reader.h"
#include "engine/services/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

struct cfg_read_options {
    bool as_master = false; // the file may DISALLOW directives, and is bound by none
    bool reread_master = false;
    bool skip_master = false; // until the next reset
};

// Reads the stamped master configuration in master mode, unless it has been read since the last
// reset, and then the named file or the "vcs.cfg" in a named directory. Without a name that is
// "vcs.cfg" in the current directory, or else what VCSCFG names. An error ends the operation.
void cfg_read(std::optional<std::string_view> name, const cfg_read_options& options = {});

// The reset has taken the master's settings and DISALLOW marks away, so the next read brings them
// back.
void cfg_master_lapsed();

// Where reading stands, or where it ended with an error; line 0 once a file has been read whole.
struct cfg_position {
    std::string file;
    int line_number = 0;
    std::string line;
};

const cfg_position& cfg_last_position();

// Tells the host of a fault at that position.
void cfg_notify_error(result code);

// Runs a step that knows nothing of files, and tells the host of its abort in the same way.
void cfg_checked(function_ref<void()> step);

// Ends the operation for a text reader that stopped with an error in `file`, and tells the host. A
// conditional or a condition that failed ends it with VESK_E_CFG_BAD_CONDITIONAL; any other state
// of the reader, which no text brings about, with VESK_E_INTERNAL.
[[noreturn]] void cfg_reader_failed(const std::string& file, reader_status status, cond_error error,
                                    result expression_error);

void cfg_end_master_mode();
bool cfg_in_master_mode();

} // namespace vesk
