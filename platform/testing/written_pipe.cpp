#include "platform/testing/written_pipe.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace vesk::platform::testing {
namespace {

constexpr std::size_t longest_path = 4096;
constexpr std::size_t piece_size = 256;

[[noreturn]] void throw_errno(const char* call)
{
    throw std::system_error(errno, std::generic_category(), call);
}

std::optional<unsigned long> number_in(const std::string& word, int base)
{
    char* end = nullptr;
    const unsigned long value = std::strtoul(word.c_str(), &end, base);
    return !word.empty() && *end == '\0' ? std::optional(value) : std::nullopt;
}

// The open that a thread waits in, as the system shows it: the path's address and the flags.
struct waiting_open {
    unsigned long path;
    unsigned long flags;
};

std::optional<waiting_open> waiting_open_of(const std::filesystem::path& task)
{
    std::ifstream shown(task / "syscall");
    std::array<std::string, 4> words;
    for (std::string& word : words)
        if (!(shown >> word))
            return std::nullopt;
    const auto call = number_in(words[0], 10);
    const auto first = number_in(words[1], 16);
    const auto second = number_in(words[2], 16);
    const auto third = number_in(words[3], 16);
    if (call == SYS_openat && second && third)
        return waiting_open{*second, *third};
#ifdef SYS_open
    if (call == SYS_open && first && second)
        return waiting_open{*first, *second};
#endif
    return std::nullopt;
}

// The string is read through the system, which refuses memory that has gone meanwhile.
std::string string_at(unsigned long address)
{
    std::string text;
    std::array<char, piece_size> piece{};
    while (text.size() < longest_path) {
        iovec local{piece.data(), piece.size() - address % piece.size()};
        iovec remote{reinterpret_cast<void*>(address), local.iov_len};
        const ssize_t count = process_vm_readv(getpid(), &local, 1, &remote, 1, 0);
        if (count <= 0)
            return {};
        const std::string_view read(piece.data(), static_cast<std::size_t>(count));
        if (const std::size_t end = read.find('\0'); end != std::string_view::npos)
            return text.append(read.substr(0, end));
        text.append(read);
        address += static_cast<unsigned long>(count);
    }
    return {};
}

} // namespace

written_pipe::written_pipe(const std::string& path, reader kind) : path_(path)
{
    struct stat made {};
    if (mkfifo(path.c_str(), S_IRUSR | S_IWUSR) != 0 || stat(path.c_str(), &made) != 0)
        throw_errno("mkfifo");
    device_ = made.st_dev;
    inode_ = made.st_ino;
    if (kind == reader::absent) {
        reader_ = std::thread([this] { watch(); });
        return;
    }
    // Opened here, the reader is there before any writer comes.
    const int end = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (end < 0)
        throw_errno("open");
    if (kind == reader::present) {
        reader_ = std::thread([this, end] { read_to_the_end(end); });
        return;
    }
    // The system answers the capacity it set, which is at least a page.
    if (fcntl(end, F_SETPIPE_SZ, static_cast<int>(capacity)) != static_cast<int>(capacity)) {
        close(end);
        throw_errno("fcntl");
    }
    reader_ = std::thread([this, end] { leave_when_written(end); });
}

written_pipe::~written_pipe()
{
    received();
    unlink(path_.c_str());
}

std::string written_pipe::received()
{
    if (reader_.joinable()) {
        // A reader that still waits for a writer finds one, and the end at once.
        finishing_ = true;
        if (const int nudge = open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); nudge >= 0)
            close(nudge);
        reader_.join();
    }
    return received_;
}

// Until every writer has gone, once one has come.
void written_pipe::read_to_the_end(int end)
{
    std::array<char, piece_size> buffer{};
    for (pollfd waiting{end, POLLIN, 0}; poll(&waiting, 1, -1) >= 0 || errno == EINTR;) {
        const ssize_t count = read(end, buffer.data(), buffer.size());
        if (count == 0 || (count < 0 && errno != EAGAIN && errno != EINTR))
            break;
        if (count > 0)
            received_.append(buffer.data(), static_cast<std::size_t>(count));
    }
    close(end);
}

void written_pipe::watch()
{
    while (!finishing_) {
        if (!someone_waits_to_write())
            std::this_thread::yield();
        else if (const int end = open(path_.c_str(), O_RDONLY | O_CLOEXEC); end >= 0)
            read_to_the_end(end);
    }
}

void written_pipe::leave_when_written(int end)
{
    while (!finishing_ && !held_for_writing(end))
        std::this_thread::yield();
    close(end);
}

// Any descriptor of this process on the pipe but the reader's own is a writer's.
bool written_pipe::held_for_writing(int reader_end) const
{
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ignored)) {
        const auto number = number_in(entry.path().filename(), 10);
        struct stat held {};
        if (number && *number != static_cast<unsigned long>(reader_end) &&
            stat(entry.path().c_str(), &held) == 0 && held.st_dev == device_ &&
            held.st_ino == inode_)
            return true;
    }
    return false;
}

// An open that does not block never waits for a reader.
bool written_pipe::someone_waits_to_write() const
{
    const std::string own = std::to_string(gettid());
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ignored)) {
        const auto call = task.path().filename() == own ? std::nullopt : waiting_open_of(task);
        if (!call || (call->flags & O_ACCMODE) == O_RDONLY || (call->flags & O_NONBLOCK))
            continue;
        struct stat named {};
        const std::string path = string_at(call->path);
        if (!path.empty() && stat(path.c_str(), &named) == 0 && named.st_dev == device_ &&
            named.st_ino == inode_)
            return true;
    }
    return false;
}

} // namespace vesk::platform::testing
