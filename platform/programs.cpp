/*
 * Starts a child with posix_spawn and later collects its exit status. The constructor turns the
 * words and environment into pointer arrays, sets up signals and descriptors, and keeps either the
 * child's id or an error number. After that the id stands for a child not yet collected: wait
 * takes it, and the destructor kills and collects a child that is still running.
 */
#include "platform/programs.h"

#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <utility>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vesk::platform {
namespace {

constexpr int first_passed_descriptor = 3;
constexpr int signal_exit_base = 128;

// The pointers borrow from texts, which must outlive them unchanged. The null at the end marks the
// end of the array for posix_spawn.
std::vector<char*> c_strings(std::span<const std::string> texts)
{
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (const std::string& text : texts)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Returns the first error. The descriptors go by way of numbers above them all, because one of
// them may hold a number that another is to get.
int arrange_files(posix_spawn_file_actions_t& actions, const program_start& start)
{
    int error = 0;
    const auto check = [&](int outcome) { error = error ? error : outcome; };

    const auto count = static_cast<int>(start.descriptors.size());
    // For descriptors 4 and 3, spare is 5: they are first copied to 5 and 6, then to 3 and 4, so
    // neither overwrites the other. Source and target always differ, so dup2 also clears
    // close-on-exec on the final copies.
    int spare = first_passed_descriptor + count;
    for (const int descriptor : start.descriptors)
        spare = std::max(spare, descriptor + 1);
    for (int index = 0; index < count; ++index)
        check(posix_spawn_file_actions_adddup2(&actions, start.descriptors[index], spare + index));
    for (int index = 0; index < count; ++index)
        check(posix_spawn_file_actions_adddup2(&actions, spare + index,
                                               first_passed_descriptor + index));
    // This has to follow the copies, since it also closes the spare numbers.
    check(posix_spawn_file_actions_addclosefrom_np(&actions, first_passed_descriptor + count));
    // The child starts in the call's directory, never by moving the host's.
    const std::string directory =
        start.directory.empty() ? call_directory().value_or("") : start.directory;
    if (!directory.empty())
        check(posix_spawn_file_actions_addchdir_np(&actions, directory.c_str()));
    return error;
}

// Blocked and ignored signals would otherwise pass through exec into the child.
void reset_signals(posix_spawnattr_t& attributes)
{
    sigset_t signals;
    sigemptyset(&signals);
    posix_spawnattr_setsigmask(&attributes, &signals);
    sigfillset(&signals);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

} // namespace

child_program::child_program(const program_start& start)
{
    if (start.words.empty()) {
        start_error_ = ENOENT;
        return;
    }
    const std::vector<char*> arguments = c_strings(start.words);
    const std::vector<char*> environment = c_strings(start.environment);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    reset_signals(attributes);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);

    pid_t child = 0;
    start_error_ = arrange_files(actions, start);
    // The first word is taken as a path, without a search through PATH.
    if (start_error_ == 0)
        start_error_ = posix_spawn(&child, arguments[0], &actions, &attributes, arguments.data(),
                                   environment.data());
    id_ = start_error_ == 0 ? child : 0;

    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
}

child_program::~child_program()
{
    // Only a child that is still ours and still running is ended.
    if (id_ != 0 && waitpid(id_, nullptr, WNOHANG) == 0) {
        // SIGKILL cannot be caught, so the wait that follows ends and leaves no zombie.
        kill(id_, SIGKILL);
        wait();
    }
}

std::optional<int> child_program::wait()
{
    // The id is given up first, so a second call returns nothing and the destructor cannot signal
    // a number the system has since reused.
    const pid_t child = std::exchange(id_, 0);
    if (child == 0)
        return std::nullopt;
    int status = 0;
    while (waitpid(child, &status, 0) < 0)
        if (errno != EINTR)
            return std::nullopt;
    // A child ended by SIGKILL, signal 9, gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : signal_exit_base + WTERMSIG(status);
}

int own_process_id()
{
    return getpid();
}

bool is_native_program(const std::string& native_path, std::string_view first_bytes)
{
    if (first_bytes.starts_with("\177ELF"))
        return true;
    struct stat status {};
    return first_bytes.starts_with("#!") && stat(native_path.c_str(), &status) == 0 &&
           (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

std::vector<std::string> search_path_directories(std::string_view path)
{
    // A single ";" makes every ":" part of a name. Empty entries are dropped, so "/bin::/usr/bin"
    // gives two directories.
    const char separator = path.find(';') == std::string_view::npos ? ':' : ';';
    std::vector<std::string> directories;
    while (!path.empty()) {
        const std::size_t length = std::min(path.find(separator), path.size());
        if (length > 0)
            directories.emplace_back(path.substr(0, length));
        path.remove_prefix(std::min(length + 1, path.size()));
    }
    return directories;
}

} // namespace vesk::platform
