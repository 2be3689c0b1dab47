#include "engine/framework/startup.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/config/stamped.h"
#include "engine/framework/errors.h"
#include "engine/framework/identity.h"
#include "engine/framework/messages.h"
#include "engine/services/breaks.h"
#include "engine/services/dates/date_settings.h"
#include "engine/services/dates/time_format.h"
#include "engine/services/files/block_file.h"
#include "engine/services/locale/locale.h"
#include "engine/services/memory.h"

#include <utility>

namespace vesk {
namespace {

constexpr std::string_view default_program = "Vesk API";

struct startup_state {
    std::string program;
    bool initialised = false;
    bool in_use = false;
};

startup_state state;

bool oom_retry(int attempt)
{
    if (attempt > 1)
        fail(gen_err::no_memory);
    if (diag & VESK_DIAG_ERROR_DETAILS)
        Report(standard_stream::error, "Out of memory ... freeing 1 VMFM block.\n");
    xio_release_buffers(1);
    return true;
}

void start_block_files()
{
    if (xio_init(cache_settings.block_size, cache_settings.starting_minimum(),
                 cache_settings.max_blocks))
        return;
    if (xio_error() == xio_errors::no_memory)
        fail(gen_err::no_memory);
    fail(gen_err::block_layer_init, static_cast<int>(xio_error()));
}

} // namespace

bool engine_startup(const char* program, bool afresh)
{
    // A front end may have set `prog` itself, and a start-up that failed has left its name there.
    const bool named = prog && *prog;
    if (!state.initialised || (afresh && !named))
        vcs_init(program ? program : named ? prog : default_program);
    return !std::exchange(state.in_use, true);
}

void vcs_init(std::string_view program)
{
    state.program = std::string(program);
    prog = state.program.c_str();
    start_block_files();
    init_cfg();
    open_engine_catalog();
    vcs_setlocale();
    date_set_month_words(nls_init_time_names());
    apply_default_id_sources();
    break_install(cc_handler);
    mem_set_handler(oom_retry);
    get_user_id();
    state.initialised = true;
}

void vcs_setlocale()
{
    nls_setlocale("Vesk Revanta", "5.2.00", locale_category::all, "");
}

} // namespace vesk
