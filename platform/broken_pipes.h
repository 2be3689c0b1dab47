// A write into a pipe or a socket whose reader has gone raises SIGPIPE, which ends a host that left
// the signal at its default. The library installs no handler: it keeps the signal back from the
// calling thread around such a write, so that the write fails with EPIPE instead, as a full disk
// fails, and the host's signals stay as they were.
#pragma once

#include <cerrno>

#include <signal.h>

namespace vesk::platform {

// While it lives, SIGPIPE is blocked in the calling thread; its end restores the thread's mask.
class broken_pipe_held {
public:
    broken_pipe_held() noexcept;
    broken_pipe_held(const broken_pipe_held&) = delete;
    broken_pipe_held& operator=(const broken_pipe_held&) = delete;
    ~broken_pipe_held();

    // After a write that failed with EPIPE: takes back the SIGPIPE that the write raised. One that
    // was pending before, for the thread or for the process, is the host's, and stays.
    void take_back_raised() const noexcept;

private:
    sigset_t host_mask_;
    bool pending_for_thread_before_ = false;
};

// Makes a write, which answers whether it wrote everything, with SIGPIPE held back. `error` answers
// the error number of a write that failed.
template <class Write, class Error>
bool write_holding_sigpipe(Write write, Error error)
{
    const broken_pipe_held held;
    const bool written = write();
    if (!written && error() == EPIPE)
        held.take_back_raised();
    return written;
}

} // namespace vesk::platform
