// Block-buffered files: up to 16 random-access files over one shared cache.
//
// An operation that fails answers -1, false or null, and leaves the reason in `xio_error`. A
// temporary file reaches the disk only when the cache is full, and is deleted when it is closed.
#pragma once

#include "platform/files.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vesk {

using xio_handle = int;
using file_offset = std::int64_t;

inline constexpr xio_handle no_file = -1;

// Without one of the first two, a file is opened for reading.
namespace xio_flag {
inline constexpr unsigned write_only = 0x0001;
inline constexpr unsigned read_write = 0x0002;
inline constexpr unsigned deny_all = 0x0010;
inline constexpr unsigned deny_write = 0x0020;
inline constexpr unsigned create = 0x0100;
inline constexpr unsigned kept = 0x2000; // written back even when it is discarded
inline constexpr unsigned temporary = 0x4000;
} // namespace xio_flag

enum class xio_errors {
    none = 0,
    cant_open = 2,
    cant_seek = 3,
    cant_write = 4,
    cant_close = 6,
    cant_delete = 7,
    no_memory = 8,
    bad_init = 11,
    bad_handle = 13,
    bad_whence = 14,
    not_writable = 16,
    no_slot = 17,
    no_block = 19, // also a block that cannot be read
    not_pinned = 21,
    not_a_block = 22,
    no_system_handle = 27,
    sharing_violation = 28,
};

xio_errors xio_error();

struct xio_statistics {
    bool count_memory = false;
    bool count_transfers = false;
    std::uint64_t permanent_in = 0;
    std::uint64_t permanent_out = 0;
    std::uint64_t temporary_in = 0;
    std::uint64_t temporary_out = 0;
    std::uint64_t memory = 0;
};

xio_statistics& xio_stats();

// The sizes of a cache that the layer takes: blocks of any size from a byte, and a maximum of at
// least one block and no fewer than the minimum. The cache grows beyond the minimum only as the
// work needs it, and its sizes are worked with in 64 bits, so any that these allow will do.
inline constexpr std::int64_t xio_least_block_size = 1;
bool xio_sizes_fit(std::int64_t block_size, std::int64_t min_blocks, std::int64_t max_blocks);

// Refused while files are open, and for sizes that do not fit. The minimum is allocated at once,
// the rest as needed.
bool xio_init(int block_size, int min_blocks, int max_blocks);

// Frees unpinned blocks, least recently used first; -1 frees all. Answers how many are left.
int xio_release_buffers(int count);

xio_handle xio_open(std::string_view path, unsigned flags);

// A new, empty file in place of any old one. It is never opened through a link.
xio_handle xio_create(std::string_view path, unsigned flags);

// The same, but refused when the name is taken.
xio_handle xio_create_new(std::string_view path, unsigned flags);

// A new file under the first free name that a format with one counter gives, as "vesk%04x.tmp".
xio_handle xio_create_unique(std::string_view directory, std::string_view name_format,
                             unsigned flags);

// The handle is free afterwards even when these fail. `xio_discard` writes nothing back.
bool xio_close(xio_handle file);
void xio_discard(xio_handle file) noexcept;
bool xio_close_all();

// Writes back what is cached, making the disk file if need be.
bool xio_flush(xio_handle file);

// The file under a handle that is not temporary.
const platform::file& xio_disk_file(xio_handle file);

// Its status as the handle found it, which gave its size.
const platform::file_status& xio_found_status(xio_handle file);

// Where the system has a file that this handle created, for whoever takes on removing it.
std::string xio_take_native_path(xio_handle file) noexcept;

// Empty for a bad handle.
const std::string& xio_name(xio_handle file);

// Names a file that was opened, and not created, by another path that leads to it.
void xio_set_name(xio_handle file, std::string path);

// Short at the end of the file.
file_offset xio_read(xio_handle file, void* data, std::size_t size);
file_offset xio_read_at(xio_handle file, file_offset position, void* data, std::size_t size);

// -1 at the end of the file.
int xio_read_byte(xio_handle file);

// Writing beyond the end leaves a gap that reads as zeros.
bool xio_write(xio_handle file, std::string_view data);
bool xio_write_at(xio_handle file, file_offset position, std::string_view data);
bool xio_write_repeat(xio_handle file, std::size_t times, std::string_view data);

enum class whence { start, current, end };
file_offset xio_seek(xio_handle file, file_offset offset, whence origin = whence::start);
file_offset xio_tell(xio_handle file);
file_offset xio_size(xio_handle file);

// Ends the file at its position.
bool xio_truncate(xio_handle file);

// From the position to the end of its block or of the file; valid until the layer's next call.
std::optional<std::string_view> xio_peek(xio_handle file);

// A pinned block stays in the cache. Unpinning with a used length stores that many of its bytes.
char* xio_pin_block(xio_handle file, std::int64_t number);
bool xio_unpin_block(const char* data, std::size_t used_length);

// Appends one line with its end, of at most `room` bytes, and answers its length: 0 at the end of
// the file. A line ends with LF, CR or CR LF, or only with the terminator when there is one.
struct line_rule {
    bool eight_bit = true; // else the high bit is ignored when looking for the end
    std::optional<char> terminator;
};
file_offset xio_gets(xio_handle file, std::string& line, std::size_t room, line_rule rule = {});

enum class compare_mode { folded_7bit, exact_7bit, exact };

// These two leave the position where it was.
struct comparison_outcome {
    int difference;    // 0 when all is equal
    std::size_t equal; // leading bytes
};
comparison_outcome xio_compare(xio_handle file, std::string_view wanted, compare_mode mode);

// The distance from the position to the first match within `limit` bytes, or -1.
inline constexpr file_offset to_the_end = -1;
file_offset xio_search(xio_handle file, std::string_view wanted, file_offset limit,
                       compare_mode mode);

// Copies from the source's position; the ranges may overlap. Answers how much was copied, and
// leaves the destination's position behind it.
inline constexpr file_offset at_current = -1;
file_offset xio_copy(xio_handle source, file_offset count, xio_handle destination,
                     file_offset position = at_current);

// Owns a handle. What has not been closed with success is dropped, not written back.
class block_file {
public:
    block_file() = default;
    explicit block_file(xio_handle handle) : handle_(handle) {}
    block_file(block_file&& other) noexcept : handle_(other.release()) {}
    block_file& operator=(block_file&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~block_file()
    {
        if (is_open())
            xio_discard(handle_);
    }

    bool is_open() const { return handle_ != no_file; }
    xio_handle get() const { return handle_; }
    xio_handle release() { return std::exchange(handle_, no_file); }
    bool close() { return xio_close(release()); }

private:
    xio_handle handle_ = no_file;
};

// A stretch of a block file.
struct text_range {
    xio_handle file = no_file;
    file_offset start = 0;
    file_offset length = 0;

    file_offset end() const { return start + length; }
};

inline text_range whole_file(xio_handle file)
{
    return {file, 0, xio_size(file)};
}

} // namespace vesk
