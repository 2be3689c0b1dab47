// Ending an operation from any depth.
//
// An abort runs the clean-up handlers registered since the current recovery point, newest first,
// and then unwinds to that point, which answers the result code. It never touches what an outer
// operation or the host's open handles own.
#pragma once

#include "engine/services/function_ref.h"
#include "engine/services/result.h"

#include <string_view>

namespace vesk {

// Ends the operation with a result code or a general error.
[[noreturn]] void vcs_abort(result code);

// The same, for an abort that has a message. The message states the cause where the abort is
// raised; the host learns only the code. It matches exactly, so that it always wins over the
// exported function of the same name.
template <class Code, class Message, class... Values>
[[noreturn]] void vcs_abort(Code code, const Message& /*cause*/, const Values&... /*values*/)
{
    vcs_abort(static_cast<result>(code));
}

// Runs `work` under a recovery point of its own. Answers what the work returns, or the result code
// of its abort; running out of memory counts as an abort with VESK_E_NO_MEMORY. Destructors and
// clean-up handlers wrap in it whatever might abort.
result recover(function_ref<result()> work) noexcept;

// `recover` for work that returns nothing.
template <class Work>
result attempt(Work work) noexcept
{
    return recover([&] {
        work();
        return 0;
    });
}

// Whether an operation is running, so that an abort has somewhere to go.
bool has_recovery_point();

// Whether the running operation was called from within another, by one of its callbacks.
bool is_nested_operation();

// Everything that an abort does before it unwinds; answers the result code.
result prepare_abort(result code);

// Unwinds to the current recovery point, running no clean-up handler first.
[[noreturn]] void abort_jump(result code);

// What a break does before it ends the operation with VESK_E_PROCESS_ABORTED.
void prepare_break();

// The break callback that the start-up installs.
[[noreturn]] void cc_handler();

} // namespace vesk
