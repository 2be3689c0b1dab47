// The frame around every call from the host. It lets one operation run at a time, sets the
// recovery point, starts the engine, traces the call and lets no exception out.
#pragma once

#include "engine/services/function_ref.h"
#include "engine/services/result.h"
#include "veskapi.h"

#include <cstdint>
#include <initializer_list>
#include <mutex>
#include <string_view>

namespace vesk {

// One argument of an operation, as the call trace prints it.
struct traced {
    enum class form { number, text, counted_text, secret, pointee, address, unrecognized };

    form shown_as;
    std::int64_t value = 0;
    const void* pointer = nullptr;

    // Archive and search handles, and option words, are printed as signed numbers.
    static traced handle(std::uint16_t value) { return number(static_cast<std::int16_t>(value)); }
    static traced flags(VESK_FLAGS value) { return number(static_cast<std::int32_t>(value)); }
    static traced number(std::int64_t value) { return {form::number, value}; }

    static traced text(const char* text) { return {form::text, 0, text}; }

    // A 16-bit length, followed by the text that is printed.
    static traced counted_text(const void* entry) { return {form::counted_text, 0, entry}; }

    // A password, which never reaches the trace.
    static traced secret(const char* text) { return {form::secret, 0, text}; }

    // A pointer to a 16-bit number that is printed by value.
    static traced pointee(const void* number) { return {form::pointee, 0, number}; }

    // Output buffers, records and other pointers.
    static traced address(const void* pointer) { return {form::address, 0, pointer}; }
    static traced procedure(VESK_CALLBACK procedure)
    {
        return address(reinterpret_cast<const void*>(procedure));
    }

    // A pointer to a 32-bit number, for which the trace has no form.
    static traced long_pointer(const void* /*number*/) { return {form::unrecognized}; }
};

using traced_arguments = std::initializer_list<traced>;

// Runs an exported operation. The work may return a general error; the host gets its result code.
std::int16_t api_frame(std::string_view name, traced_arguments arguments,
                       function_ref<result()> work) noexcept;

// The frame without the start-up and the trace, for the entry points of front ends and the few
// operations that stand apart. What the work returns is passed on as it is.
std::int16_t entry_frame(function_ref<result()> work) noexcept;

// The same for an entry point that returns something other than a code.
template <class T, class Work>
T entry_value(T on_abort, Work work) noexcept
{
    T value = on_abort;
    entry_frame([&] {
        value = work();
        return VESK_OK;
    });
    return value;
}

// Waits until no other thread is in the engine, and keeps the others out.
std::unique_lock<std::recursive_mutex> engine_turn();

// Starts the engine when it has not started yet, or when its start-up failed.
void api_startup();

// The same under a program name. True for the first start-up in the life of the library.
bool api_startup_as(const char* program);

// Makes the next start-up heed the debugging variables again, as the first one did. Nothing happens
// within a callback.
void api_start_afresh();

// Writes a call to the trace file, when that is open for calls.
void api_trace(std::string_view name, traced_arguments arguments);

} // namespace vesk
