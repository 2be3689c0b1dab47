// Messages, the catalog and aborts, for front ends.
#include "engine/framework/messages.h"

#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/errors.h"
#include "engine/framework/questions.h"
#include "engine/services/text/c_arguments.h"

using namespace vesk;

namespace {

// What cc_handler answers when there is no operation to end.
constexpr int16_t nothing_running = 2;

void write_for_host(decltype(write_message)* write, standard_stream stream, const char* format,
                    va_list arguments)
{
    entry_frame([&] {
        write(stream, text_or_empty(format), format_args_from(text_or_empty(format), arguments));
        return VESK_OK;
    });
}

// No exception may cross the host's own frames, so the operation that called the host ends when
// the host returns to it.
void abort_for_host(result code)
{
    const auto turn = engine_turn();
    if (has_recovery_point()) {
        abort_after_callback(code);
        return;
    }
    entry_frame([&] { return prepare_abort(code); });
    vesk::vcs_catclose();
}

} // namespace

void errmsg(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    write_for_host(write_message, standard_stream::error, format, arguments);
    va_end(arguments);
}

void Report(int16_t stream, const char* format, ...)
{
    if (stream != VESK_TO_OUTPUT && stream != VESK_TO_ERROR)
        return;
    va_list arguments;
    va_start(arguments, format);
    write_for_host(write_report, static_cast<standard_stream>(stream), format, arguments);
    va_end(arguments);
}

int16_t rpt_gen_err(uint16_t category, int code, ...)
{
    if (code == 0)
        return ::cc_handler();
    const auto error = static_cast<uint16_t>(code);
    va_list arguments;
    va_start(arguments, code);
    const result fatal = entry_frame([&] {
        return write_gen_err(static_cast<error_category>(category), error,
                             format_args_from(gen_err_text(error), arguments));
    });
    va_end(arguments);
    if (fatal != VESK_OK)
        abort_for_host(fatal);
    return 0;
}

void vcs_abort(int code, const char* /*format*/, ...)
{
    abort_for_host(code);
}

int16_t cc_handler()
{
    const auto turn = engine_turn();
    if (has_recovery_point()) {
        abort_after_callback(VESK_E_PROCESS_ABORTED);
        return VESK_E_PROCESS_ABORTED;
    }
    attempt(prepare_break);
    return nothing_running;
}

const void* vcs_catopen(const char* name, int16_t kind)
{
    return entry_value<const void*>(nullptr, [&] {
        return vesk::vcs_catopen(text_or_empty(name), static_cast<catalog_kind>(kind));
    });
}

const char* vcs_catgets(int16_t set, int16_t number, const char* fallback)
{
    return entry_value(fallback, [&] {
        const char* text = vesk::vcs_catgets(set, number, std::string_view()).data();
        return text ? text : fallback;
    });
}

void vcs_catclose()
{
    const auto turn = engine_turn();
    vesk::vcs_catclose();
}

int16_t get_user_line(char* /*buffer*/, uint16_t /*size*/)
{
    return entry_frame([]() -> result { vesk::get_user_line(); });
}
