#include "platform/testing/process.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk::platform::testing {
namespace {

constexpr int signal_base = 128;
constexpr int not_started = 127;

[[noreturn]] void throw_errno(const char* call)
{
    throw std::system_error(errno, std::generic_category(), call);
}

// A reader that leaves early costs the writer nothing.
int serve(const std::string& path, std::string_view content)
{
    std::signal(SIGPIPE, SIG_IGN);
    const int end = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (end < 0)
        return not_started;
    for (std::string_view rest = content; !rest.empty();) {
        const ssize_t count = write(end, rest.data(), rest.size());
        if (count <= 0)
            break;
        rest.remove_prefix(static_cast<std::size_t>(count));
    }
    close(end);
    return 0;
}

child_process serving(const std::string& path, const std::string& content)
{
    if (mkfifo(path.c_str(), S_IRUSR | S_IWUSR) != 0)
        throw_errno("mkfifo");
    return child_process([&] { return serve(path, content); });
}

} // namespace

child_process::child_process(const std::function<int()>& work)
{
    std::fflush(nullptr);
    id_ = fork();
    if (id_ < 0)
        throw_errno("fork");
    if (id_ == 0) {
        const int code = work();
        std::fflush(nullptr);
        std::_Exit(code);
    }
}

child_process::child_process(child_process&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

child_process::~child_process()
{
    if (id_ > 0)
        wait();
}

int child_process::wait()
{
    int status = 0;
    rusage usage{};
    while (wait4(id_, &status, 0, &usage) < 0 && errno == EINTR)
        continue;
    peak_kilobytes_ = usage.ru_maxrss;
    id_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : signal_base + WTERMSIG(status);
}

void child_process::stop()
{
    if (id_ <= 0)
        return;
    kill(id_, SIGKILL);
    wait();
}

served_pipe::served_pipe(const std::string& path, const std::string& content)
    : path_(path), writer_(serving(path, content))
{}

served_pipe::~served_pipe()
{
    writer_.stop();
    unlink(path_.c_str());
}

program_result run_program(const std::vector<std::string>& arguments)
{
    std::vector<char*> vector;
    vector.reserve(arguments.size() + 1);
    for (const std::string& argument : arguments)
        vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);

    std::array<int, 2> ends{};
    if (pipe2(ends.data(), O_CLOEXEC) != 0)
        throw_errno("pipe");
    child_process child([&] {
        dup2(ends[1], STDOUT_FILENO);
        execvp(vector[0], vector.data());
        return not_started;
    });
    close(ends[1]);

    std::string output;
    std::array<char, BUFSIZ> buffer{};
    for (ssize_t count = 0; (count = read(ends[0], buffer.data(), buffer.size())) > 0;)
        output.append(buffer.data(), static_cast<std::size_t>(count));
    close(ends[0]);
    return {child.wait(), output};
}

std::string make_unique_directory(const std::string& prefix)
{
    std::string path = prefix + "XXXXXX";
    if (!mkdtemp(path.data()))
        throw_errno("mkdtemp");
    return path;
}

void set_environment(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

} // namespace vesk::platform::testing
