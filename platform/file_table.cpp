#include "platform/file_table.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string_view>

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

namespace vesk::platform {
namespace {

using answer = file_table::answer;

constexpr std::string_view output_path = "/dev/stdout";
constexpr std::string_view error_path = "/dev/stderr";

constexpr mode_t permission_bits = 07777;
constexpr mode_t write_bits = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr mode_t new_file_mode = 0666;
constexpr mode_t new_directory_mode = 0777;

answer answer_of(std::int64_t returned)
{
    return returned < 0 ? -errno : returned;
}

// Repeats a call that one of the host's signals interrupted.
template <class Call>
answer uninterrupted(Call call)
{
    answer outcome = 0;
    do
        outcome = answer_of(call());
    while (outcome == -EINTR);
    return outcome;
}

file_kind kind_of(mode_t mode)
{
    switch (mode & S_IFMT) {
    case S_IFREG:
        return file_kind::regular;
    case S_IFDIR:
        return file_kind::directory;
    case S_IFLNK:
        return file_kind::link;
    case S_IFCHR:
        return file_kind::character_device;
    default:
        return file_kind::other;
    }
}

answer status_at(int directory, const char* path, int flags, file_status* status)
{
    struct stat found {};
    if (fstatat(directory, path, &found, flags) != 0)
        return -errno;
    *status = {kind_of(found.st_mode), found.st_mode & permission_bits, found.st_gid, found.st_size,
               found.st_mtim.tv_sec,   found.st_mtim.tv_nsec,           found.st_dev, found.st_ino};
    return 0;
}

// The open did not wait. A regular file or a directory is taken as it is, since the flag that kept
// the open from waiting changes nothing for them. Anything else must not be read, for it need never
// come to an end, and is refused with the answer that the system gives for a socket; where it is
// written, its writes wait again.
int refusal_of(int file, int flags, access_mode access, file_status* status)
{
    if (const answer known = status_at(file, "", AT_EMPTY_PATH, status); known != 0)
        return static_cast<int>(-known);
    if (status->kind == file_kind::regular || status->kind == file_kind::directory)
        return 0;
    if (access == access_mode::read)
        return ENXIO;
    return fcntl(file, F_SETFL, flags & ~O_NONBLOCK) == 0 ? 0 : errno;
}

answer accepted(int file, int flags, access_mode access, file_status* status)
{
    file_status found{};
    const int refusal = refusal_of(file, flags, access, status ? status : &found);
    if (refusal == 0)
        return file;
    close(file);
    return -refusal;
}

answer open_standard_stream(const char* path, file_status* status)
{
    const answer copy =
        answer_of(fcntl(path == output_path ? STDOUT_FILENO : STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
    if (copy < 0 || !status)
        return copy;
    const answer known = status_at(static_cast<int>(copy), "", AT_EMPTY_PATH, status);
    if (known == 0)
        return copy;
    close(static_cast<int>(copy));
    return known;
}

// No open waits for the other end of a pipe. One that nobody reads is refused for writing with
// ENXIO, as the system refuses it; one that nobody writes is opened, and refused above.
answer open_file(const char* path, access_mode access, creation how, file_status* status)
{
    if (is_standard_stream(path))
        return open_standard_stream(path, status);
    constexpr int access_flags[] = {O_RDONLY, O_WRONLY, O_RDWR, O_WRONLY | O_APPEND,
                                    O_RDWR | O_APPEND};
    constexpr int creation_flags[] = {0, O_CREAT, O_CREAT | O_EXCL};
    const int flags = access_flags[static_cast<int>(access)] |
                      creation_flags[static_cast<int>(how)] | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    answer opened = uninterrupted([&] { return open(path, flags, new_file_mode); });
    // Only a lease that another process holds on the file makes it answer so; the open waits while
    // the holder is asked to give it up, as any open does.
    if (opened == -EWOULDBLOCK)
        opened = uninterrupted([&] { return open(path, flags & ~O_NONBLOCK, new_file_mode); });
    return opened < 0 ? opened : accepted(static_cast<int>(opened), flags, access, status);
}

answer read_file(int file, void* data, std::size_t size, std::int64_t offset)
{
    return uninterrupted([&] {
        return offset == at_position ? read(file, data, size) : pread(file, data, size, offset);
    });
}

answer write_file(int file, const void* data, std::size_t size, std::int64_t offset)
{
    return uninterrupted([&] {
        return offset == at_position ? write(file, data, size) : pwrite(file, data, size, offset);
    });
}

// Some file systems cannot sync a directory; there is nothing more to be done on those.
answer sync_file(int file)
{
    const answer outcome = uninterrupted([&] { return fsync(file); });
    return outcome == -EINVAL ? 0 : outcome;
}

answer lock_file(int file, sharing denied)
{
    return answer_of(flock(file, (denied == sharing::deny_all ? LOCK_EX : LOCK_SH) | LOCK_NB));
}

answer set_time_of_file(int file, std::int64_t seconds)
{
    const timespec times[] = {{0, UTIME_OMIT}, {seconds, 0}};
    return answer_of(futimens(file, times));
}

answer set_time_of_path(const char* path, std::int64_t seconds)
{
    const timespec times[] = {{0, UTIME_OMIT}, {seconds, 0}};
    return answer_of(utimensat(AT_FDCWD, path, times, 0));
}

answer rename_file(const char* from, const char* to, bool replace)
{
    if (replace)
        return answer_of(rename(from, to));
    const answer outcome = answer_of(renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE));
    if (outcome != -EINVAL && outcome != -ENOSYS)
        return outcome;

    // Network file systems lack that rename, but a link refuses an existing name just as well.
    if (link(from, to) != 0)
        return -errno;
    unlink(from);
    return 0;
}

answer list_entries(const char* path, std::vector<directory_entry>* entries)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir(path), closedir);
    if (!directory)
        return -errno;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(directory.get());
        if (!entry)
            return -errno;
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        file_status status{kind_of(DTTOIF(entry->d_type))};
        if (entry->d_type == DT_UNKNOWN)
            status_at(dirfd(directory.get()), entry->d_name, AT_SYMLINK_NOFOLLOW, &status);
        entries->push_back({std::string(name), status.kind});
    }
}

answer resolve_links(const char* path, std::string* without_links)
{
    std::array<char, PATH_MAX> buffer;
    if (!realpath(path, buffer.data()))
        return -errno;
    *without_links = buffer.data();
    return 0;
}

answer is_on_network(const char* path)
{
    constexpr std::uint32_t types[] = {NFS_SUPER_MAGIC, SMB_SUPER_MAGIC, CIFS_SUPER_MAGIC,
                                       SMB2_SUPER_MAGIC};
    struct statfs system {};
    if (statfs(path, &system) != 0)
        return -errno;
    return std::count(std::begin(types), std::end(types),
                      static_cast<std::uint32_t>(system.f_type));
}

} // namespace

bool is_standard_stream(std::string_view path)
{
    return path == output_path || path == error_path;
}

bool file_status::is_read_only() const
{
    return (mode & write_bits) == 0;
}

constinit const file_table system_file_table = {
    .open = open_file,
    .close = [](int file) { return answer_of(close(file)); },
    .read = read_file,
    .write = write_file,
    .truncate = [](int file, std::int64_t size) { return answer_of(ftruncate(file, size)); },
    .sync = sync_file,
    .lock = lock_file,
    .status_of_file =
        [](int file, file_status* status) { return status_at(file, "", AT_EMPTY_PATH, status); },
    .set_file_mode = [](int file, std::uint32_t mode) { return answer_of(fchmod(file, mode)); },
    .set_file_group =
        [](int file, std::uint32_t group) {
            return answer_of(fchown(file, static_cast<uid_t>(-1), group));
        },
    .set_file_time = set_time_of_file,
    .status =
        [](const char* path, bool follow_link, file_status* status) {
            return status_at(AT_FDCWD, path, follow_link ? 0 : AT_SYMLINK_NOFOLLOW, status);
        },
    .set_mode = [](const char* path, std::uint32_t mode) { return answer_of(chmod(path, mode)); },
    .set_time = set_time_of_path,
    .rename = rename_file,
    .remove = [](const char* path) { return answer_of(unlink(path)); },
    .make_directory = [](const char* path) { return answer_of(mkdir(path, new_directory_mode)); },
    .list_directory = list_entries,
    .resolve = resolve_links,
    .is_remote = is_on_network,
    .read_real_mode = [](int, void*, std::size_t) -> answer { return -ENOSYS; },
};

constinit const file_table* file_calls = &system_file_table;

} // namespace vesk::platform
