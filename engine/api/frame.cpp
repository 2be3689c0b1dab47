#include "engine/api/frame.h"

#include "engine/framework/errors.h"
#include "engine/framework/startup.h"
#include "engine/framework/streams.h"
#include "engine/services/dates/date.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/bytes.h"
#include "engine/services/text/text.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr const char* environment_trace_file = "veskqdx.log";

bool starting_afresh = true;

void apply_debug_environment()
{
    if (env_get("VESK_DEBUG_NOPROMPT"))
        VeskSetGlobalParameter(VESK_PROMPTING_OFF);
    if (env_get("VESK_DEBUG_TRACE"))
        VeskDiagnosticEnable(environment_trace_file, VESK_TRACE_APPEND, VESK_TRACE_CALLS);
}

std::string traced_value(const traced& argument)
{
    using enum traced::form;
    const auto* bytes = static_cast<const char*>(argument.pointer);
    if (argument.shown_as == number)
        return std::to_string(argument.value);
    if (argument.shown_as == unrecognized)
        return "unrecognized data type";
    if (argument.shown_as == address || !bytes)
        return printf_text("%p", argument.pointer);
    if (argument.shown_as == pointee)
        return std::to_string(static_cast<std::int16_t>(get_le16(bytes)));
    if (argument.shown_as == counted_text)
        return printf_text("\"%s\"", up_to_nul({bytes + sizeof(std::uint16_t), get_le16(bytes)}));
    return printf_text("\"%s\"", argument.shown_as == secret ? "********" : bytes);
}

} // namespace

std::unique_lock<std::recursive_mutex> engine_turn()
{
    static std::recursive_mutex engine;
    return std::unique_lock(engine);
}

std::int16_t entry_frame(function_ref<result()> work) noexcept
{
    const auto turn = engine_turn();
    const platform::current_directory_kept directory;
    const result code = recover(work);
    flush_streams();
    return static_cast<std::int16_t>(code);
}

std::int16_t api_frame(std::string_view name, traced_arguments arguments,
                       function_ref<result()> work) noexcept
{
    return entry_frame([&] {
        api_startup();
        api_trace(name, arguments);
        return err_result_code(work());
    });
}

bool api_startup_as(const char* program)
{
    const bool afresh = std::exchange(starting_afresh, false);
    if (afresh)
        apply_debug_environment();
    return engine_startup(program, afresh);
}

void api_startup()
{
    api_startup_as(nullptr);
}

void api_start_afresh()
{
    starting_afresh = !is_nested_operation();
}

void api_trace(std::string_view name, traced_arguments arguments)
{
    if (!trace_wanted(VESK_TRACE_CALLS))
        return;
    std::string lines = name.empty() ? "" : printf_text("%s, %s\n", name, date_text(date_now()));
    int number = 0;
    for (const traced& argument : arguments)
        lines += printf_text("%2d: %s\n", ++number, traced_value(argument));
    trace_write(lines);
}

} // namespace vesk
