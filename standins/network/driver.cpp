// NSLMW.DLL: a network driver that answers from this system's accounts, groups and advisory locks.
//
// The semaphore for a file is a lock on a hidden file beside it, which exists only while the
// semaphore is held. The system releases the lock when its holder dies, so none is ever stale.
#include "engine/services/scope.h"
#include "engine/services/system/network_driver.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#define DRIVER_ENTRY extern "C" __attribute__((visibility("default")))

namespace {

namespace ns = vesk::ns;

constexpr std::size_t record_space = 256 * 1024;
constexpr mode_t readable_by_all = 0444;

// The lock files, by descriptor. The engine may give one back while the process ends.
vesk::never_destroyed<std::map<int, std::string>> storage;
auto& held_locks = storage.value;

template <class Work>
ns::status guarded(Work work)
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return ns::failed;
    }
}

// A lock counts only while its file still has the name: the holder before may just have removed it.
bool still_named(int file, const std::string& path)
{
    struct stat opened {};
    struct stat named {};
    return fstat(file, &opened) == 0 && lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// Network file systems lock only what is open for writing; another user's file opens for reading.
int open_lock_file(const std::string& path)
{
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW;
    const int file = open(path.c_str(), O_RDWR | O_CREAT | flags, readable_by_all | S_IWUSR);
    return file < 0 && errno == EACCES ? open(path.c_str(), O_RDONLY | flags) : file;
}

ns::status take_lock(std::string path, std::uint32_t& handle)
{
    path.insert(path.rfind('/') + 1, ".").append(".lock");
    auto entry = std::map<int, std::string>{{-1, path}}.extract(-1);
    for (;;) {
        const int file = open_lock_file(path);
        if (file < 0)
            return ns::semaphore_failed;
        const int error = flock(file, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
        if (error == 0 && still_named(file, path)) {
            entry.key() = file;
            held_locks.insert(std::move(entry));
            handle = file;
            return ns::succeeded;
        }
        close(file);
        if (error != 0)
            return error == EWOULDBLOCK ? ns::waiting : ns::semaphore_failed;
    }
}

ns::status copy_own_name(char* buffer, std::size_t size)
{
    std::vector<char> space(record_space);
    passwd account{};
    passwd* found = nullptr;
    getpwuid_r(geteuid(), &account, space.data(), space.size(), &found);
    if (!found)
        return ns::invalid_user;
    if (std::strlen(account.pw_name) >= size)
        return ns::buffer_too_small;
    std::memcpy(buffer, account.pw_name, std::strlen(account.pw_name) + 1);
    return ns::succeeded;
}

ns::status look_up_member(const char* user, const char* group_name, std::int16_t& is_member)
{
    std::vector<char> space(2 * record_space);
    passwd account{};
    passwd* found_account = nullptr;
    getpwnam_r(user, &account, space.data(), record_space, &found_account);
    group members{};
    group* found_group = nullptr;
    getgrnam_r(group_name, &members, space.data() + record_space, record_space, &found_group);
    if (!found_account || !found_group)
        return found_account ? ns::invalid_group : ns::invalid_user;

    bool belongs = account.pw_gid == members.gr_gid;
    for (char** name = members.gr_mem; *name; ++name)
        belongs |= std::strcmp(*name, user) == 0;
    is_member = belongs;
    return ns::succeeded;
}

} // namespace

DRIVER_ENTRY ns::status NSLMINIT(std::int16_t major, std::int16_t /*minor*/,
                                 std::int16_t /*trace_level*/, ns::trace_writer* /*trace*/)
{
    return major == ns::major_version ? ns::succeeded : ns::invalid_argument;
}

DRIVER_ENTRY ns::status NSLMUSERNAMEGET(std::uint32_t /*zero*/, char* buffer, std::uint16_t size)
{
    return guarded([&] { return copy_own_name(buffer, size); });
}

DRIVER_ENTRY ns::status NSLMUSERINGROUP(std::uint32_t /*zero*/, const char* user, const char* group,
                                        std::int16_t* is_member)
{
    return guarded([&] { return look_up_member(user, group, *is_member); });
}

DRIVER_ENTRY ns::status NSLMSEMAPHOREOPEN(const char* name, std::int16_t /*type*/,
                                          std::uint32_t* handle)
{
    return guarded([&] { return take_lock(name, *handle); });
}

DRIVER_ENTRY ns::status NSLMSEMAPHORECLOSE(std::uint32_t handle)
{
    const auto lock = held_locks.extract(static_cast<int>(handle));
    if (!lock)
        return ns::invalid_argument;
    unlink(lock.mapped().c_str());
    close(lock.key());
    return ns::succeeded;
}
