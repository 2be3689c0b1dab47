#include "engine/services/breaks.h"

#include <utility>

namespace vesk {
namespace {

struct break_state {
    bool enabled = true;
    bool pending = false;
    break_callback callback = nullptr;
};

break_state breaks;

} // namespace

void break_install(break_callback callback)
{
    breaks.callback = callback;
}

bool break_hold()
{
    return std::exchange(breaks.enabled, false);
}

bool break_release()
{
    const bool were_enabled = std::exchange(breaks.enabled, true);
    if (breaks.pending)
        break_arrive();
    return were_enabled;
}

void break_arrive()
{
    breaks.pending = !breaks.enabled;
    if (breaks.enabled && breaks.callback)
        breaks.callback();
}

breaks_held::~breaks_held()
{
    breaks.enabled = were_enabled_;
}

} // namespace vesk
