/*
 * Appends indented lines to a log file, with the path and the nesting level shared by all callers.
 * The path is looked up once, at the first call.
 */
#include "engine/services/programs/exec_log.h"

#include "engine/services/files/output_stream.h"
#include "engine/services/system/environment.h"

namespace vesk {
namespace {

struct log_state {
    bool looked_up = false;
    std::optional<std::string> path;
    std::size_t level = 0;
};

log_state state;

} // namespace

void write_exec_log(log_step step, std::string_view format, format_args args)
{
    if (!std::exchange(state.looked_up, true))
        state.path = env_get("VESK_DEBUG_EXECS");
    if (!state.path)
        return;
    // Raised before the opening line and lowered after the closing one, so both have equal
    // indentation: one space outermost, two for a nested pair.
    if (step == log_step::opens)
        ++state.level;
    std::string line(state.level, ' ');
    printf_append(line, format, args);
    append_to_file(*state.path, line);
    if (step == log_step::closes && state.level > 0)
        --state.level;
}

} // namespace vesk
