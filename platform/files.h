// Files and directories, named by paths in the engine's form. After a failure, `last_error` says
// why.
#pragma once

#include "platform/file_table.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vesk::platform {

enum class file_error {
    none,
    not_found,
    exists,
    denied,
    sharing_violation,
    disk_full,
    no_handles,
    other_device,
    refused_device, // a pipe or a device where a file is read, or a pipe that nobody reads
    other,
};

file_error last_error();
int last_system_error();

// Whether the last failure leaves open that the file is there: the disk's own failure says nothing
// about it, and a pipe or a device that was refused is there, but is no file.
bool disk_failed();

struct open_options {
    access_mode access = access_mode::read;
    creation how = creation::open_existing;
    sharing denied = sharing::unrestricted;
    bool empty = false; // done only once the share mode has been granted
};

class file {
public:
    file() = default;
    explicit file(int descriptor) : descriptor_(descriptor) {}
    file(file&& other) noexcept
        : descriptor_(other.release()), opened_(other.opened_), may_break_(other.may_break_)
    {}
    file& operator=(file&& other) noexcept
    {
        std::swap(descriptor_, other.descriptor_);
        std::swap(opened_, other.opened_);
        std::swap(may_break_, other.may_break_);
        return *this;
    }
    ~file();

    static file open(std::string_view path, const open_options& options = {});

    explicit operator bool() const { return descriptor_ >= 0; }
    int release() { return std::exchange(descriptor_, -1); }

    // The number of bytes read, which is short only at the end of the file; -1 on failure.
    std::int64_t read(void* data, std::size_t size, std::int64_t offset = at_position) const;

    // Writes everything or fails. A pipe or a socket whose reader has gone fails as a full disk
    // does, and raises no signal.
    bool write(std::string_view data, std::int64_t offset = at_position) const;

    bool truncate(std::int64_t size) const;
    bool sync() const;

    // An exclusive lock that this open holds until it is closed, whoever else opens the same file
    // or directory meanwhile, in this process or another. One that another open holds answers
    // false with a sharing violation, at once.
    bool lock_exclusively() const;
    std::optional<file_status> status() const;

    // The status that the file had when it was opened, with no further call.
    const file_status& status_when_opened() const { return opened_; }
    bool set_mode(std::uint32_t mode) const;
    bool set_group(std::uint32_t group) const;
    bool set_time(std::int64_t seconds) const;

    // The file is closed even when this fails.
    bool close();

private:
    bool write_all(std::string_view data, std::int64_t offset) const;

    int descriptor_ = -1;
    file_status opened_{};

    // Whether the file may be a pipe or a socket, whose writes can raise SIGPIPE: so it is for one
    // that was handed over, of which nothing is known.
    bool may_break_ = true;
};

// A stream that the host opened and keeps, such as its standard output. It is written in large
// pieces, and like a file: a reader that has gone makes the write fail, and raises no signal.
class host_stream {
public:
    explicit host_stream(std::FILE* stream);
    host_stream(const host_stream&) = delete;
    host_stream& operator=(const host_stream&) = delete;

    // False once the stream has refused some text.
    bool write(std::string_view text);

    // Hands everything to the stream, and the stream to the system.
    bool flush();

private:
    bool put(std::string_view text, bool flush) const;

    std::FILE* stream_;
    bool may_break_;
    std::string buffer_;
    bool failed_ = false;
};

// The whole of a small file.
std::optional<std::string> read_whole_file(std::string_view path);

std::optional<file_status> status_of(std::string_view path);
std::optional<file_status> status_of_link(std::string_view path);

// Read-only clears every write bit. Writable sets the owner's, unless some write bit is set.
std::uint32_t mode_with_read_only(std::uint32_t mode, bool read_only);
bool set_read_only(std::string_view path, bool read_only);
bool set_modified(std::string_view path, std::int64_t seconds);

enum class if_exists { refuse, replace };
bool rename_file(std::string_view from, std::string_view to, if_exists existing);

bool remove_file(std::string_view path);

// These take a native path and allocate nothing. The second is for destructors: it tries twice, and
// records no error.
bool remove_native_file(const std::string& native) noexcept;
void discard_native_file(const std::string& native) noexcept;

bool make_directory(std::string_view path);

// Makes a rename in the directory durable.
bool sync_directory(std::string_view path);

// The entries whose names match a DOS pattern, sorted. "*.*" matches every name.
std::vector<directory_entry> search_directory(std::string_view directory, std::string_view pattern);

bool read_real_mode_memory(int interrupt, void* data, std::size_t size);

} // namespace vesk::platform
