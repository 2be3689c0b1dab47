// The one table through which every file operation reaches the operating system. A test replaces
// it to fail, record or stop at any call.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

enum class access_mode { read, write, update, append, read_append };

// `create_new` fails when the name exists, even as a link.
enum class creation { open_existing, create_or_open, create_new };

// What others may not do while the file is open.
enum class sharing { unrestricted, deny_write, deny_all };

enum class file_kind { regular, directory, link, character_device, other };

struct file_status {
    file_kind kind;
    std::uint32_t mode;
    std::uint32_t group;
    std::int64_t size;
    std::int64_t modified; // calendar seconds
    std::int64_t modified_nanoseconds;
    std::uint64_t device;
    std::uint64_t inode;

    bool operator==(const file_status&) const = default;
    bool is_read_only() const;
    bool is_same_file(const file_status& other) const
    {
        return device == other.device && inode == other.inode;
    }
};

struct directory_entry {
    std::string name;
    file_kind kind; // of the entry itself, not of what a link leads to
};

// Transfers at this offset use the file's own position.
inline constexpr std::int64_t at_position = -1;

// Paths are native. Each entry answers a count, a descriptor or 0, or else the system's error
// number negated.
struct file_table {
    using answer = std::int64_t;

    // An open never waits for the other end of a pipe. For reading alone it refuses what is neither
    // a regular file nor a directory, and for writing a pipe that nobody reads, both with ENXIO.
    // Reads and writes on an open file wait as they always do. Where `status` is not null, an open
    // that succeeds fills it with the status of the file it opened.
    answer (*open)(const char* path, access_mode access, creation how, file_status* status);
    answer (*close)(int file);
    answer (*read)(int file, void* data, std::size_t size, std::int64_t offset);
    answer (*write)(int file, const void* data, std::size_t size, std::int64_t offset);
    answer (*truncate)(int file, std::int64_t size);
    answer (*sync)(int file);
    answer (*lock)(int file, sharing denied);
    answer (*status_of_file)(int file, file_status* status);
    answer (*set_file_mode)(int file, std::uint32_t mode);
    answer (*set_file_group)(int file, std::uint32_t group);
    answer (*set_file_time)(int file, std::int64_t seconds);

    answer (*status)(const char* path, bool follow_link, file_status* status);
    answer (*set_mode)(const char* path, std::uint32_t mode);
    answer (*set_time)(const char* path, std::int64_t seconds);
    answer (*rename)(const char* from, const char* to, bool replace);
    answer (*remove)(const char* path);
    answer (*make_directory)(const char* path);
    answer (*list_directory)(const char* path, std::vector<directory_entry>* entries);
    answer (*resolve)(const char* path, std::string* without_links);
    answer (*is_remote)(const char* path); // 1 on a network file system

    // Copies the memory that a real-mode interrupt vector points to. This machine has none.
    answer (*read_real_mode)(int interrupt, void* data, std::size_t size);
};

// "/dev/stdout" and "/dev/stderr" open the host's own streams where they stand, and are never
// emptied or replaced.
bool is_standard_stream(std::string_view path);

extern const file_table system_file_table;

// The table in use.
extern const file_table* file_calls;

} // namespace vesk::platform
