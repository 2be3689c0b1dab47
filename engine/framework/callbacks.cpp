#include "engine/framework/callbacks.h"

#include "engine/framework/abort.h"
#include "engine/services/scope.h"
#include "platform/paths.h"

#include <array>

namespace vesk {
namespace {

using platform::host_path;

// What the host is told last in most callbacks.
constexpr std::int32_t zero = 0;

struct callback_state {
    std::array<VESK_CALLBACK, VESK_CB_CFG_DIR_APPEND + 1> callback_table{};
    std::optional<result> deferred_abort;
    std::uint64_t turns = 0;
};

callback_state state;

bool is_callback_number(int number)
{
    return number >= VESK_CB_YIELD && number < std::ssize(state.callback_table) &&
           (number <= VESK_CB_WORKFILE_DESCRIPTION || number >= VESK_CB_RELEASE_TEXT);
}

// How each kind of argument reaches the host.
const char* for_host(const std::string& text)
{
    return text.c_str();
}

template <class Value>
Value for_host(Value value) requires std::is_scalar_v<Value>
{
    return value;
}

std::int16_t word(int value)
{
    return static_cast<std::int16_t>(value);
}

// Answers the host's reply, or 0 when it has registered nothing.
template <class... Args>
int call_host(int number, const Args&... args)
{
    using procedure = std::int16_t (*)(decltype(for_host(args))...);
    if (!callback_registered(number))
        return 0;
    const scoped_value outer(state.deferred_abort, std::nullopt);
    ++state.turns;
    const int reply = reinterpret_cast<procedure>(state.callback_table[number])(for_host(args)...);
    if (state.deferred_abort)
        vcs_abort(*state.deferred_abort);
    return reply;
}

template <class... Args>
void do_callback(int number, const Args&... args)
{
    if (call_host(number, args...) != 0)
        vcs_abort(VESK_E_USER_ABORTED);
}

} // namespace

bool callback_register(int number, VESK_CALLBACK procedure)
{
    if (is_callback_number(number))
        state.callback_table[number] = procedure;
    return is_callback_number(number);
}

VESK_CALLBACK callback_procedure(int number)
{
    return is_callback_number(number) ? state.callback_table[number] : nullptr;
}

bool callback_registered(int number)
{
    return callback_procedure(number) != nullptr;
}

void yield_to_host()
{
    do_callback(VESK_CB_YIELD);
}

std::uint64_t host_turns()
{
    return state.turns;
}

void without_yielding(function_ref<void()> work)
{
    const scoped_value muted(state.callback_table[VESK_CB_YIELD], nullptr);
    work();
}

int call_question(const std::string& question, int kind)
{
    return call_host(VESK_CB_QUESTION, question, word(kind), zero);
}

std::optional<std::string> call_description(int number, std::string_view workfile,
                                            std::string_view archive)
{
    char* given = nullptr;
    do_callback(number, host_path(workfile), host_path(archive), &given, zero);
    if (!given)
        return std::nullopt;
    std::string copy = given;
    do_callback(VESK_CB_RELEASE_TEXT, given, zero);
    return copy;
}

void notify_progress(int number, int percent, const char* stage)
{
    do_callback(number, word(percent), stage);
}

void notify_semaphore_wait(std::string_view file, int tries_left)
{
    do_callback(VESK_CB_SEMAPHORE_WAIT, host_path(file), word(tries_left), zero);
}

void notify_project_semaphore(std::string_view directory, const std::string& semaphore, int mode)
{
    do_callback(VESK_CB_PROJECT_SEMAPHORE, host_path(directory), semaphore, word(mode));
}

void notify_archive_changed(std::string_view archive, std::string_view workfile,
                            std::uint32_t changes, int own_locks)
{
    if (callback_registered(VESK_CB_ARCHIVE_CHANGED))
        do_callback(VESK_CB_ARCHIVE_CHANGED, host_path(archive), host_path(workfile), changes,
                    word(own_locks), zero);
}

void notify_trigger(bool ended, const char* event, std::string_view archive,
                    std::string_view workfile, const std::string& command, int exit_status)
{
    do_callback(VESK_CB_TRIGGER, word(ended), event, host_path(archive), host_path(workfile),
                command, word(exit_status));
}

void notify_trigger_failed(result code)
{
    do_callback(VESK_CB_TRIGGER_FAILED, word(code));
}

void notify_cfg_directive(int item, const std::string& line, std::string_view file, int line_number)
{
    do_callback(VESK_CB_CFG_DIRECTIVE, word(item), line, host_path(file), word(line_number));
}

void notify_cfg_error(result code, const std::string& line, std::string_view file, int line_number)
{
    do_callback(VESK_CB_CFG_ERROR, word(code), line, host_path(file), word(line_number));
}

void notify_cfg_missing_dir(int item, std::string_view directory)
{
    do_callback(VESK_CB_CFG_MISSING_DIR, word(item), host_path(directory));
}

void notify_cfg_include(std::string_view file, std::string_view included_file, int depth)
{
    do_callback(VESK_CB_CFG_INCLUDE, host_path(file), host_path(included_file), word(depth), zero);
}

void notify_cfg_file(int number, std::string_view file)
{
    do_callback(number, host_path(file));
}

void abort_after_callback(result code)
{
    state.deferred_abort = code;
}

} // namespace vesk
