#include "platform/broken_pipes.h"

#include <cerrno>
#include <ctime>

#include <pthread.h>

namespace vesk::platform {
namespace {

sigset_t only_sigpipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

bool sigpipe_pending()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

} // namespace

// A SIGPIPE that the thread did not block cannot be pending: it was delivered, or, ignored, never
// kept. So only a host that blocks it pays for the question.
broken_pipe_held::broken_pipe_held() noexcept
{
    const sigset_t pipe = only_sigpipe();
    pthread_sigmask(SIG_BLOCK, &pipe, &host_mask_);
    pending_before_ = sigismember(&host_mask_, SIGPIPE) == 1 && sigpipe_pending();
}

broken_pipe_held::~broken_pipe_held()
{
    pthread_sigmask(SIG_SETMASK, &host_mask_, nullptr);
}

void broken_pipe_held::take_back_raised() const noexcept
{
    if (pending_before_)
        return;
    const sigset_t pipe = only_sigpipe();
    const timespec at_once{};
    while (sigtimedwait(&pipe, nullptr, &at_once) < 0 && errno == EINTR)
        continue;
}

} // namespace vesk::platform
