#include "platform/broken_pipes.h"

#include "platform/file_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <ctime>
#include <optional>
#include <string_view>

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

// Pending for the thread or for the process: the system does not say which.
bool sigpipe_pending()
{
    sigset_t pending;
    return sigpending(&pending) == 0 && sigismember(&pending, SIGPIPE) == 1;
}

// The system lists the signals pending for the calling thread alone as a hexadecimal mask, signal
// 1 in the lowest bit, on the status line "SigPnd:". Read into a fixed buffer, so that asking
// allocates nothing. No answer when the status cannot be read or shows no such line.
constexpr std::string_view thread_status = "/proc/thread-self/status";
constexpr std::string_view thread_pending_line = "\nSigPnd:";
constexpr std::size_t status_room = 8192;

std::optional<bool> sigpipe_pending_for_thread()
{
    const file_table::answer status =
        file_calls->open(thread_status.data(), access_mode::read, creation::open_existing, nullptr);
    if (status < 0)
        return std::nullopt;
    std::array<char, status_room> text{};
    std::size_t size = 0;
    while (size < text.size()) {
        const file_table::answer count = file_calls->read(
            static_cast<int>(status), text.data() + size, text.size() - size, at_position);
        if (count <= 0)
            break;
        size += static_cast<std::size_t>(count);
    }
    file_calls->close(static_cast<int>(status));
    const std::string_view shown(text.data(), size);
    const std::size_t line = shown.find(thread_pending_line);
    if (line == std::string_view::npos)
        return std::nullopt;
    std::string_view mask = shown.substr(line + thread_pending_line.size());
    mask.remove_prefix(std::min(mask.find_first_not_of(" \t"), mask.size()));
    // Signal 13 lies in the last four digits of the mask.
    const std::size_t digits = mask.find('\n');
    if (digits == std::string_view::npos || digits < 4)
        return std::nullopt;
    unsigned low = 0;
    const char* last = mask.data() + digits;
    if (std::from_chars(last - 4, last, low, 16).ptr != last)
        return std::nullopt;
    return (low >> (SIGPIPE - 1) & 1U) != 0;
}

} // namespace

// A SIGPIPE that the thread did not block cannot be pending: it was delivered, or, ignored, never
// kept. So only a host that blocks it pays for the question, and the thread's own status is read
// only when one is pending. The write raises its SIGPIPE for this thread alone, where one already
// pending for the thread absorbs it; one pending for the process stays apart. So the signal is
// taken back unless one was pending for the thread. When the system does not say, the pending one
// is taken for the thread's: the host's own signal is never taken, at the cost of leaving the
// write's beside one that was the process's.
broken_pipe_held::broken_pipe_held() noexcept
{
    const sigset_t pipe = only_sigpipe();
    pthread_sigmask(SIG_BLOCK, &pipe, &host_mask_);
    pending_for_thread_before_ = sigismember(&host_mask_, SIGPIPE) == 1 && sigpipe_pending() &&
                                 sigpipe_pending_for_thread().value_or(true);
}

broken_pipe_held::~broken_pipe_held()
{
    pthread_sigmask(SIG_SETMASK, &host_mask_, nullptr);
}

// The wait takes the thread's own signal before the process's, so one pending for the process
// stays.
void broken_pipe_held::take_back_raised() const noexcept
{
    if (pending_for_thread_before_)
        return;
    const sigset_t pipe = only_sigpipe();
    const timespec at_once{};
    while (sigtimedwait(&pipe, nullptr, &at_once) < 0 && errno == EINTR)
        continue;
}

} // namespace vesk::platform
