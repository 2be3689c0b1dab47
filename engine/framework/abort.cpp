#include "engine/framework/abort.h"

#include "engine/framework/errors.h"
#include "engine/framework/messages.h"
#include "engine/services/cleanup.h"
#include "engine/services/files/block_file.h"
#include "engine/services/scope.h"
#include "platform/console.h"
#include "veskapi.h"

#include <new>
#include <stdexcept>

namespace vesk {
namespace {

// Thrown by an abort, and caught only by `recover`.
struct operation_aborted {
    result code;
};

int recovery_depth = 0;

void wait_for_key_if_asked()
{
    if (diag & VESK_DIAG_WAIT_FOR_KEY)
        platform::wait_for_key();
}

// For an exception that has unwound the work without an abort having been prepared.
result end_with(result code) noexcept
{
    try {
        write_gen_err(error_category::error, code, {});
    } catch (const std::bad_alloc&) {
        // There is no memory even for the message.
    }
    quiet = 0;
    cleanup_run(code);
    return err_result_code(code);
}

} // namespace

result prepare_abort(result code)
{
    quiet = 0;
    if (diag & VESK_DIAG_ERROR_DETAILS)
        errmsg("v_errno = %d, errno = %d\n", static_cast<int>(xio_error()),
               platform::last_system_error());
    wait_for_key_if_asked();
    cleanup_run(code);
    return err_result_code(code);
}

void vcs_abort(result code)
{
    abort_jump(prepare_abort(code));
}

void abort_jump(result code)
{
    throw operation_aborted{code};
}

result recover(function_ref<result()> work) noexcept
{
    const cleanup_mark mark;
    const scoped_value depth(recovery_depth, recovery_depth + 1);
    try {
        return work();
    } catch (const operation_aborted& aborted) {
        return aborted.code;
    } catch (const std::bad_alloc&) {
        return end_with(gen_err::no_memory);
    } catch (const std::length_error&) {
        return end_with(gen_err::no_memory);
    } catch (const std::exception&) {
        cleanup_run(VESK_E_INTERNAL);
        return VESK_E_INTERNAL;
    }
}

bool has_recovery_point()
{
    return recovery_depth > 0;
}

bool is_nested_operation()
{
    return recovery_depth > 1;
}

void prepare_break()
{
    wait_for_key_if_asked();
    cleanup_run(0);
}

void cc_handler()
{
    prepare_break();
    abort_jump(VESK_E_PROCESS_ABORTED);
}

} // namespace vesk
