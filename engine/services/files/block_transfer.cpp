// Reading and writing block files. Whole blocks that are not cached go straight to and from the
// disk, so that a long copy neither fills the cache nor is slowed by it. A short file stays in the
// cache, which reads and writes it in runs of blocks.
#include "engine/services/files/block_cache.h"
#include "engine/services/files/savepoint.h"

#include <algorithm>
#include <cstring>

namespace vesk {
namespace {

constexpr std::size_t copy_step = 64 * 1024;

// A place in a file, in terms of its block.
struct block_place {
    explicit block_place(file_offset position)
        : number(position / static_cast<file_offset>(xio.block_size)),
          offset(position % static_cast<file_offset>(xio.block_size))
    {}

    std::size_t room() const { return xio.block_size - offset; }

    std::int64_t number;
    std::size_t offset;
};

// How many of the next `size` bytes lie in front of the first cached block.
std::size_t uncached_length(const xio_file& file, std::size_t size)
{
    const block_place place(file.position);
    std::size_t length = 0;
    for (std::int64_t number = place.number; length < size && !file.blocks.contains(number);
         ++number)
        length += number == place.number ? place.room() : xio.block_size;
    return std::min(length, size);
}

// What the window holds from the position on.
std::string_view in_window(const xio_file& file)
{
    const auto offset = static_cast<std::size_t>(file.position - file.window_start);
    return offset < file.window.size() ? file.window.substr(offset) : std::string_view();
}

// Reads a part of `size` bytes that lie inside the file; answers how many, or 0 on failure.
std::size_t read_some(xio_file& file, char* data, std::size_t size)
{
    if (size >= xio.block_size / 2 || xio.loads_no_blocks)
        if (const std::size_t direct = uncached_length(file, size))
            return read_disk(file, file.position, data, direct) ? direct : 0;
    return xio_get_block(file, block_place(file.position).number) ? in_window(file).copy(data, size)
                                                                  : 0;
}

std::size_t write_some(xio_file& file, std::string_view data)
{
    const block_place place(file.position);
    // Only a long write passes by a file's first blocks, which are kept for writing back in one.
    const bool passes = data.size() >= copy_step || place.number >= run_blocks;
    const std::size_t whole_blocks = place.offset == 0 && passes ? data.size() / xio.block_size : 0;
    const std::size_t may_pass = xio.loads_no_blocks ? data.size() : whole_blocks * xio.block_size;
    if (const std::size_t direct = file.is_temporary() ? 0 : uncached_length(file, may_pass))
        return write_disk(file, file.position, data.substr(0, direct)) ? direct : 0;

    xio_block* block = xio_get_block(file, place.number);
    if (!block)
        return 0;
    const std::size_t length = std::min(data.size(), place.room());
    block->fill_to(place.offset);
    std::memmove(block->data.get() + place.offset, data.data(), length);
    block->filled = std::max(block->filled, place.offset + length);
    block->mark_dirty(place.offset, place.offset + length);

    // A block that a long growing file has just filled will not be needed again soon.
    if (length == place.room() && file.position >= file.size && place.number >= run_blocks &&
        !file.is_temporary() && !block->pinned) {
        if (!xio_write_back(*block))
            return 0;
        drop_block(file.blocks.at(place.number));
    }
    return length;
}

// Null, with the error recorded, unless the file may be changed from its position on.
xio_file* file_to_change(xio_handle handle)
{
    xio_file* file = file_of(handle);
    if (file && !file->is_writable()) {
        xio_fail(xio_errors::not_writable);
        return nullptr;
    }
    return file && (!file->watcher || file->watcher->preserve_from(file->position)) ? file
                                                                                    : nullptr;
}

void drop_beyond_end(xio_file& file)
{
    const block_place end(file.size);
    for (auto entry = file.blocks.begin(); entry != file.blocks.end();) {
        const auto block = (entry++)->second;
        if (block->number > end.number) {
            drop_block(block);
        } else if (block->number == end.number) {
            block->filled = std::min(block->filled, end.offset);
            block->dirty_end = std::min(block->dirty_end, end.offset);
        }
    }
    file.window = {};
}

} // namespace

file_offset xio_read(xio_handle handle, void* data, std::size_t size)
{
    xio_file* file = file_of(handle);
    if (!file)
        return -1;
    auto* const bytes = static_cast<char*>(data);
    size = std::clamp<file_offset>(file->size - file->position, 0, size);
    std::size_t done = in_window(*file).copy(bytes, size);
    file->position += done;
    while (done < size) {
        const std::size_t count = read_some(*file, bytes + done, size - done);
        if (count == 0)
            return -1;
        done += count;
        file->position += count;
    }
    return done;
}

file_offset xio_read_at(xio_handle file, file_offset position, void* data, std::size_t size)
{
    return xio_seek(file, position) < 0 ? -1 : xio_read(file, data, size);
}

int xio_read_byte(xio_handle handle)
{
    xio_file* file = file_of(handle);
    if (const std::string_view ahead = file ? in_window(*file) : ""; !ahead.empty()) {
        ++file->position;
        return static_cast<unsigned char>(ahead.front());
    }
    unsigned char byte = 0;
    return xio_read(handle, &byte, 1) == 1 ? byte : -1;
}

std::optional<std::string_view> xio_peek(xio_handle handle)
{
    xio_file* file = file_of(handle);
    if (!file || (file->position < file->size && in_window(*file).empty() &&
                  !xio_get_block(*file, block_place(file->position).number)))
        return std::nullopt;
    return in_window(*file);
}

bool xio_write(xio_handle handle, std::string_view data)
{
    xio_file* file = file_to_change(handle);
    while (file && !data.empty()) {
        const std::size_t count = write_some(*file, data);
        if (count == 0)
            return false;
        data.remove_prefix(count);
        file->position += count;
        file->size = std::max(file->size, file->position);
    }
    return file != nullptr;
}

bool xio_write_at(xio_handle file, file_offset position, std::string_view data)
{
    return xio_seek(file, position) >= 0 && xio_write(file, data);
}

bool xio_write_repeat(xio_handle file, std::size_t times, std::string_view data)
{
    for (; times > 0; --times)
        if (!xio_write(file, data))
            return false;
    return true;
}

file_offset xio_seek(xio_handle handle, file_offset offset, whence origin)
{
    xio_file* file = file_of(handle);
    if (!file)
        return -1;
    if (origin != whence::start)
        offset += origin == whence::current ? file->position : file->size;
    if (offset < 0 || origin > whence::end) {
        xio_fail(offset < 0 ? xio_errors::cant_seek : xio_errors::bad_whence);
        return -1;
    }
    return file->position = offset;
}

file_offset xio_tell(xio_handle handle)
{
    const xio_file* file = file_of(handle);
    return file ? file->position : -1;
}

file_offset xio_size(xio_handle handle)
{
    const xio_file* file = file_of(handle);
    return file ? file->size : -1;
}

bool xio_truncate(xio_handle handle)
{
    xio_file* file = file_to_change(handle);
    if (!file)
        return false;
    if (file->disk_size > file->position && !file->disk.truncate(file->position))
        return xio_fail(xio_errors::cant_write);
    file->disk_size = std::min(file->disk_size, file->position);
    file->size = file->position;
    drop_beyond_end(*file);
    return true;
}

file_offset xio_copy(xio_handle source, file_offset count, xio_handle destination,
                     file_offset position)
{
    const file_offset from = xio_tell(source);
    const file_offset to = position == at_current ? xio_tell(destination) : position;
    if (from < 0 || to < 0)
        return -1;
    const file_offset available = std::max<file_offset>(xio_size(source) - from, 0);
    count = count == to_the_end ? available : std::min(count, available);

    const bool backwards = source == destination && to > from && to < from + count;
    const auto buffer =
        std::make_unique_for_overwrite<char[]>(std::min<std::size_t>(count, copy_step));
    for (file_offset done = 0; done < count;) {
        // Steps end where the destination's blocks do, which lets whole blocks pass the cache by.
        const file_offset step =
            std::min<file_offset>(count - done, copy_step - (to + done) % copy_step);
        const file_offset at = backwards ? count - done - step : done;
        if (xio_read_at(source, from + at, buffer.get(), step) != step ||
            !xio_write_at(destination, to + at, {buffer.get(), static_cast<std::size_t>(step)}))
            return -1;
        done += step;
    }
    xio_seek(destination, to + count);
    return count;
}

} // namespace vesk
