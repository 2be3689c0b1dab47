// A write into a pipe whose reader has gone fails as a full disk does, whatever the host does with
// SIGPIPE, and leaves the host's signals as they were.
#include "platform/testing/file_faults.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/engine.h"

#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <functional>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <utility>

#include <pthread.h>
#include <unistd.h>

namespace vesk::test {
namespace {

using platform::testing::written_pipe;

// A host that blocks SIGPIPE may already have one pending: sent to this thread, or to the process,
// and the thread's own may be hidden from the engine. A worker blocks it while the host's waiter
// takes those sent to the process, one of which is pending when the worker calls.
enum class host_choice {
    default_action,
    ignored,
    handled,
    blocked,
    blocked_and_pending_for_thread,
    blocked_and_pending_for_thread_unseen,
    blocked_and_pending_for_process,
    worker_beside_waiter,
};

constexpr std::pair<host_choice, const char*> every_choice[] = {
    {host_choice::default_action, "default action"},
    {host_choice::ignored, "ignored"},
    {host_choice::handled, "handled"},
    {host_choice::blocked, "blocked"},
    {host_choice::blocked_and_pending_for_thread, "blocked, one pending for the thread"},
    {host_choice::blocked_and_pending_for_thread_unseen,
     "blocked, one pending for the thread, whose status cannot be read"},
    {host_choice::blocked_and_pending_for_process, "blocked, one pending for the process"},
    {host_choice::worker_beside_waiter, "a worker blocks, the waiter takes the process's"},
};

bool blocks(host_choice choice)
{
    return choice >= host_choice::blocked;
}

bool leaves_pending(host_choice choice)
{
    return choice > host_choice::blocked;
}

volatile std::sig_atomic_t handled_signals = 0;

void count_signal(int)
{
    handled_signals = handled_signals + 1;
}

sigset_t only_sigpipe()
{
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    return set;
}

void take_choice(host_choice choice)
{
    struct sigaction action {};
    action.sa_handler = choice == host_choice::ignored   ? SIG_IGN
                        : choice == host_choice::handled ? count_signal
                                                         : SIG_DFL;
    sigaction(SIGPIPE, &action, nullptr);
    const sigset_t pipe = only_sigpipe();
    pthread_sigmask(blocks(choice) ? SIG_BLOCK : SIG_UNBLOCK, &pipe, nullptr);
    if (choice == host_choice::blocked_and_pending_for_thread ||
        choice == host_choice::blocked_and_pending_for_thread_unseen)
        raise(SIGPIPE);
    else if (leaves_pending(choice))
        kill(getpid(), SIGPIPE);
}

// Takes the pending SIGPIPE without waiting for one, and says so when there was none: the engine
// took the host's own.
std::string take_own_signal()
{
    const sigset_t pipe = only_sigpipe();
    const timespec at_once{};
    return sigtimedwait(&pipe, nullptr, &at_once) == SIGPIPE ? ""
                                                             : "; the host's own SIGPIPE is gone";
}

// The host takes its own pending signal, unless its waiter did, and lets SIGPIPE through again,
// which ends it if the engine left one of its own pending.
std::string settle(host_choice choice)
{
    std::string seen;
    if (leaves_pending(choice) && choice != host_choice::worker_beside_waiter)
        seen = take_own_signal();
    const sigset_t pipe = only_sigpipe();
    pthread_sigmask(SIG_UNBLOCK, &pipe, nullptr);
    return seen;
}

std::string members(const sigset_t& set)
{
    std::string listed;
    for (int number = 1; number < SIGRTMAX; ++number)
        if (sigismember(&set, number))
            listed += ' ' + std::to_string(number);
    return listed;
}

constexpr const char* thread_status = "/proc/thread-self/status";

// The system's line of the calling thread's status, such as its own pending signals ("SigPnd") and
// the process's ("ShdPnd").
std::string status_line(std::string_view name)
{
    std::ifstream status(thread_status);
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with(name))
            return line;
    return std::string(name) + " unknown";
}

// All that the host can see of its signals.
std::string signals_seen()
{
    sigset_t mask;
    sigset_t pending;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    sigpending(&pending);
    struct sigaction action {};
    sigaction(SIGPIPE, nullptr, &action);
    const bool handler_kept = action.sa_handler == SIG_DFL || action.sa_handler == SIG_IGN ||
                              action.sa_handler == count_signal;
    return "blocked" + members(mask) + "; pending" + members(pending) + "; handler " +
           (handler_kept ? "kept" : "changed") + ", flags " + std::to_string(action.sa_flags) +
           "; handled " + std::to_string(handled_signals) + "; " + status_line("SigPnd") + "; " +
           status_line("ShdPnd");
}

// For the length of a row, the host's standard output is a pipe that nobody reads.
class output_without_reader {
public:
    output_without_reader() : saved_(dup(STDOUT_FILENO))
    {
        int ends[2];
        if (pipe(ends) == 0) {
            dup2(ends[1], STDOUT_FILENO);
            close(ends[0]);
            close(ends[1]);
        }
    }
    ~output_without_reader()
    {
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
    }

private:
    int saved_;
};

// Each writes into a pipe whose reader has gone, or leaves, and answers its result.
struct output_row {
    const char* output;
    std::function<int(const char* pipe)> write;
    int answer;
};

constexpr const char* standard_output = "/dev/stdout";

int into_standard_output(const output_row& row)
{
    const output_without_reader gone;
    return row.write(standard_output);
}

// The named pipe of the row, while there is one.
written_pipe* named_pipe = nullptr;

int into_leaving_reader(const output_row& row)
{
    written_pipe pipe("p.c", written_pipe::reader::leaves);
    named_pipe = &pipe;
    const int answer = row.write("p.c");
    named_pipe = nullptr;
    return answer;
}

// Text written before the reader has left fits into the pipe, so a row whose writes are small
// sends the reader away once the pipe is open.
void reader_gone()
{
    if (named_pipe)
        named_pipe->received();
}

// The text is more than the pipe of a reader who leaves holds, so that the reader is gone before
// the last of it is written.
class host_signals : public engine_test {
protected:
    host_signals()
    {
        add_revision("a.c", std::string(4 * written_pipe::capacity, 'x'));
        archive = read_file("a.c_v");
    }

    // Runs the row in a child whose host made `choice`, and answers what the host saw there, and
    // whether the archive changed. The pipe is the host's standard output, which nobody reads,
    // or a named one whose reader leaves. The host settles its signals before it says what it saw,
    // so a host that did not live says nothing.
    std::string seen_by_host(host_choice choice, const output_row& row, bool named)
    {
        child_process host([&] {
            take_choice(choice);
            std::optional<platform::testing::intercepted_files> unseen;
            if (choice == host_choice::blocked_and_pending_for_thread_unseen)
                unseen.emplace([](const platform::testing::file_call& call) {
                    return call.path == thread_status ? EACCES : 0;
                });
            std::string seen = choice == host_choice::worker_beside_waiter
                                   ? seen_by_worker(row, named)
                                   : seen_calling(row, named);
            seen += settle(choice);
            std::ofstream("seen") << seen;
            return 0;
        });
        const int ended = host.wait();
        std::string seen = ended == 0 ? read_file("seen") : "ended with " + std::to_string(ended);
        if (read_file("a.c_v") != archive)
            seen += "; archive changed";
        // The next row begins with the archive alone, also after a host that ended half-way.
        for (const std::string& name : list_files())
            std::filesystem::remove(name);
        write_file("a.c_v", archive);
        return seen;
    }

    std::string archive;

private:
    static std::string seen_calling(const output_row& row, bool named)
    {
        const std::string before = signals_seen();
        const int answer = named ? into_leaving_reader(row) : into_standard_output(row);
        const std::string after = signals_seen();
        return "answer " + std::to_string(answer) +
               (after == before ? "" : "; before: " + before + "; after: " + after);
    }

    // The worker, which inherits the host's mask, calls while the SIGPIPE sent to the process is
    // pending, and lets SIGPIPE through only once the waiter, this thread, has taken that one.
    static std::string seen_by_worker(const output_row& row, bool named)
    {
        std::mutex turn;
        std::condition_variable changed;
        bool called = false;
        bool taken = false;
        std::string seen;
        std::thread worker([&] {
            seen = seen_calling(row, named);
            std::unique_lock lock(turn);
            called = true;
            changed.notify_all();
            changed.wait(lock, [&] { return taken; });
            lock.unlock();
            settle(host_choice::worker_beside_waiter);
        });
        std::unique_lock lock(turn);
        changed.wait(lock, [&] { return called; });
        const std::string waited = take_own_signal();
        taken = true;
        changed.notify_all();
        lock.unlock();
        worker.join();
        return seen + waited;
    }
};

int check_out_to(const char* workfile, VESK_FLAGS options)
{
    return check_out(workfile, {.archive = "a.c_v", .options = VESK_GET_OVERWRITE | options});
}

int redirected_check_out(const char* pipe, VESK_FLAGS streams, const char* workfile,
                         VESK_FLAGS options)
{
    const int redirected = VeskRedirectOutput(pipe, streams);
    if (redirected != VESK_OK)
        return redirected;
    reader_gone();
    return check_out_to(workfile, options);
}

int traced_check_out(const char* pipe)
{
    const int opened = VeskDiagnosticEnable(pipe, VESK_TRACE_WRITE, VESK_TRACE_CALLS);
    if (opened != VESK_OK)
        return opened;
    reader_gone();
    return check_out_to("a.c", 0);
}

// Opened by name, the host's own standard output would wait for a reader.
int compared_onto_host_stream(const char* pipe)
{
    write_file("one", std::string(written_pipe::capacity, '1') + '\n');
    write_file("two", std::string(written_pipe::capacity, '2') + '\n');
    std::FILE* stream = pipe == std::string_view(standard_output) ? fdopen(dup(STDOUT_FILENO), "w")
                                                                  : std::fopen(pipe, "w");
    const dif_operand first{"one", nullptr, 0};
    const dif_operand second{"two", nullptr, 0};
    dif_req request{};
    request.first = &first;
    request.second = &second;
    request.context = -1;
    request.stream = stream;
    const int answer = vcs_dif(request);
    std::fclose(stream);
    return answer;
}

TEST_F(host_signals, a_reader_that_has_gone_makes_every_output_fail_and_the_host_lives_on)
{
    const output_row rows[] = {
        {"check-out", [](const char* pipe) { return check_out_to(pipe, 0); }, VESK_E_WRITE_FAILED},
        {"locked check-out", [](const char* pipe) { return check_out_to(pipe, VESK_GET_LOCK); },
         VESK_E_WRITE_FAILED},
        {"redirected output",
         [](const char* pipe) {
             return redirected_check_out(pipe, VESK_REDIRECT_OUTPUT, "", VESK_GET_TO_STDOUT);
         },
         VESK_E_WRITE_FAILED},
        {"redirected error stream",
         [](const char* pipe) { return redirected_check_out(pipe, VESK_REDIRECT_ERROR, "a.c", 0); },
         VESK_OK},
        {"trace", traced_check_out, VESK_OK},
        {"host's stream", compared_onto_host_stream, VESK_E_WRITE_FAILED},
    };
    for (const auto& [choice, chosen] : every_choice)
        for (const output_row& row : rows)
            for (const bool named : {false, true})
                EXPECT_EQ(seen_by_host(choice, row, named), "answer " + std::to_string(row.answer))
                    << row.output << (named ? " into a named pipe" : " into the standard output")
                    << ", host's choice: " << chosen;
}

} // namespace
} // namespace vesk::test
