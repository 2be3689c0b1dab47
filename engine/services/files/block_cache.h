// The inside of the block-file layer: its open files and their shared cache.
//
// What a file holds is, block by block, what the cache has; where the cache has nothing, what the
// disk has; and beyond the end of either, zeros. A block is found in constant time.
#pragma once

#include "engine/services/files/block_file.h"

#include <array>
#include <list>
#include <memory>
#include <unordered_map>

namespace vesk {

class savepoint;
struct xio_file;

struct xio_block {
    std::unique_ptr<char[]> data;
    xio_file* owner = nullptr; // null for a free block
    std::int64_t number = 0;
    std::size_t filled = 0; // the bytes behind these are zeros that have not been stored yet
    std::size_t dirty_begin = 0;
    std::size_t dirty_end = 0;
    bool pinned = false;

    void fill_to(std::size_t length);
    void mark_dirty(std::size_t begin, std::size_t end);
};

using block_list = std::list<xio_block>;

struct xio_file {
    platform::file disk;     // closed until a temporary file first needs it
    std::string path;        // for a unique name that is not chosen yet, the directory
    std::string name_format; // of a unique name that is not chosen yet
    std::string native;      // of the disk file that this handle made
    unsigned flags = 0;
    platform::file_status found{}; // when it was opened, under its share mode
    file_offset size = 0;
    file_offset disk_size = 0;
    file_offset position = 0;
    std::unordered_map<std::int64_t, block_list::iterator> blocks;
    savepoint* watcher = nullptr;

    // The filled part of the block that was used last, which serves small reads without a search.
    std::string_view window;
    file_offset window_start = 0;

    bool is_temporary() const { return flags & xio_flag::temporary; }
    bool is_writable() const { return flags & (xio_flag::write_only | xio_flag::read_write); }
};

// A file's first blocks, which a read takes in one go and a growing file keeps cached until it is
// flushed. Beyond them, a long file passes the cache by.
inline constexpr std::int64_t run_blocks = 16;

struct xio_layer {
    static constexpr std::size_t slot_count = 16;

    std::size_t block_size = 512;
    std::size_t max_blocks = 0xFFFF;
    block_list in_use; // most recently used first
    block_list spare;
    std::unique_ptr<char[]> run_buffer; // of `run_blocks` blocks, made when first needed
    std::array<std::unique_ptr<xio_file>, slot_count> slots;
    bool loads_no_blocks = false; // reads and writes pass the cache by, and so need no memory
    xio_errors error = xio_errors::none;
    xio_statistics stats;
};

// Never destroyed, because handles may be closed while the process ends.
extern xio_layer& xio;

// Records the error and answers false.
bool xio_fail(xio_errors error);

// Null, with the error recorded, for a bad handle.
inline xio_file* file_of(xio_handle handle)
{
    if (static_cast<std::size_t>(handle) < xio.slots.size() && xio.slots[handle])
        return xio.slots[handle].get();
    xio_fail(xio_errors::bad_handle);
    return nullptr;
}

bool make_disk_file(xio_file& file);
bool read_disk(xio_file& file, file_offset position, char* data, std::size_t size);
bool write_disk(xio_file& file, file_offset position, std::string_view data);

// The block, read from the disk if need be and filled as far as the file goes; null on failure.
xio_block* xio_get_block(xio_file& file, std::int64_t number);

bool xio_write_back(xio_block& block);

// Writes back every block of the file, and those whose changes meet in one write.
bool xio_write_back_all(xio_file& file);

// Returns a block to the spare ones without writing it.
void drop_block(block_list::iterator block) noexcept;

} // namespace vesk
