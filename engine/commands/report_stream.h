// Where a report goes: to a file that the host has named, or to the engine's standard output.
#pragma once

#include "engine/framework/files/checked.h"
#include "engine/services/result.h"
#include "engine/services/text/format.h"

namespace vesk {

// Text that cannot be written ends the operation with VESK_E_WRITE_FAILED.
class report_stream {
public:
    explicit report_stream(text_sink sink) : sink_(sink) {}

    void write(std::string_view text) { sink_(text); }

    // Formats in the dialect of printf.
    template <class... Values>
    void print(std::string_view format, const Values&... values)
    {
        formatted_.clear();
        printf_append(formatted_, format, make_format_args(values...));
        write(formatted_);
    }

private:
    text_sink sink_;
    std::string formatted_;
};

using report_work = function_ref<result(report_stream&)>;

// Runs the work on a stream, and answers its result, or VESK_E_BAD_REDIRECT for a file that cannot
// be opened. An empty path is the standard output. Unless it is appended to, a file is replaced
// once the work has returned, whatever it answers; so the work may read that file, and an abort
// leaves it as it was.
result with_report_stream(std::string_view path, bool append, report_work work);

} // namespace vesk
