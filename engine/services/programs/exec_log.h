// The execution log, which is written when VESK_DEBUG_EXECS names a file.
#pragma once

#include "engine/services/text/format.h"

namespace vesk {

// A step that opens or closes a level indents the lines in between.
enum class log_step { opens, closes, within };

void write_exec_log(log_step step, std::string_view format, format_args args);

template <class... Values>
void exec_log(log_step step, std::string_view format, const Values&... values)
{
    write_exec_log(step, format, make_format_args(values...));
}

} // namespace vesk
