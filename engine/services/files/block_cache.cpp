#include "engine/services/files/block_cache.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>
#include <span>

namespace vesk {
namespace {

// The layer's state lives for as long as the library's memory does.
union immortal_layer {
    immortal_layer() : layer() {}
    ~immortal_layer() { layer.spare.clear(); }

    xio_layer layer;
} storage;

std::size_t block_count()
{
    return xio.in_use.size() + xio.spare.size();
}

bool allocate_block()
{
    std::unique_ptr<char[]> data(new (std::nothrow) char[xio.block_size]);
    if (!data)
        return xio_fail(xio_errors::no_memory);
    xio.spare.push_front({std::move(data)});
    if (xio.stats.count_memory)
        xio.stats.memory += xio.block_size;
    return true;
}

// Turns the least recently used block that is not pinned into a spare one.
bool evict_block()
{
    const auto oldest = std::find_if(xio.in_use.rbegin(), xio.in_use.rend(),
                                     [](const xio_block& block) { return !block.pinned; });
    if (oldest == xio.in_use.rend())
        return xio_fail(block_count() < xio.max_blocks ? xio_errors::no_memory
                                                       : xio_errors::no_block);
    if (!xio_write_back(*oldest))
        return false;
    drop_block(std::prev(oldest.base()));
    return true;
}

bool ensure_spare_block()
{
    return !xio.spare.empty() || (block_count() < xio.max_blocks && allocate_block()) ||
           evict_block();
}

// How much of a block lies in front of a position in its file.
std::size_t share_of_block(file_offset end, std::int64_t number)
{
    const auto size = static_cast<file_offset>(xio.block_size);
    return std::clamp<file_offset>(end - number * size, 0, size);
}

// For the transfers of several blocks at once; null when it cannot be had, which is no failure.
char* run_buffer()
{
    if (!xio.run_buffer)
        xio.run_buffer.reset(new (std::nothrow) char[run_blocks * xio.block_size]);
    return xio.run_buffer.get();
}

bool is_dirty(const xio_block& block)
{
    return block.dirty_begin < block.dirty_end;
}

// The block whose changes go on where this one's end, if any.
xio_block* next_in_run(const xio_file& file, const xio_block& block)
{
    if (block.dirty_end != xio.block_size)
        return nullptr;
    const auto next = file.blocks.find(block.number + 1);
    return next != file.blocks.end() && is_dirty(*next->second) && next->second->dirty_begin == 0
               ? &*next->second
               : nullptr;
}

bool continues_run(const xio_file& file, const xio_block& block)
{
    const auto before = file.blocks.find(block.number - 1);
    return before != file.blocks.end() && next_in_run(file, *before->second) == &block;
}

// Writes the changes of a run of blocks from its first one on, up to a buffer's worth at a time.
bool write_back_run(xio_file& file, xio_block* block)
{
    char* const buffer = run_buffer();
    while (block) {
        std::array<xio_block*, run_blocks> chunk{};
        std::size_t count = 0;
        do {
            chunk[count++] = block;
            block = next_in_run(file, *block);
        } while (buffer && block && count < chunk.size());
        if (count == 1) {
            if (!xio_write_back(*chunk[0]))
                return false;
            continue;
        }
        std::size_t length = 0;
        for (xio_block* each : std::span(chunk).first(count)) {
            std::memcpy(buffer + length, each->data.get() + each->dirty_begin,
                        each->dirty_end - each->dirty_begin);
            length += each->dirty_end - each->dirty_begin;
        }
        const file_offset start = chunk[0]->number * xio.block_size + chunk[0]->dirty_begin;
        if (!write_disk(file, start, {buffer, length}))
            return false;
        for (xio_block* each : std::span(chunk).first(count))
            each->dirty_begin = each->dirty_end = 0;
    }
    return true;
}

// A spare block that takes no other block's place.
bool has_free_block(std::size_t wanted)
{
    return xio.spare.size() >= wanted || (block_count() < xio.max_blocks && allocate_block());
}

// How many blocks from this one on are stored and not cached, up to a run that the cache has room
// for without giving up any other block.
std::int64_t blocks_ahead(const xio_file& file, std::int64_t number)
{
    const auto size = static_cast<file_offset>(xio.block_size);
    std::int64_t count = 1;
    while (count < run_blocks && (number + count) * size < file.disk_size &&
           !file.blocks.contains(number + count) && has_free_block(count + 1))
        ++count;
    return count;
}

void claim_block(xio_file& file, std::int64_t number, const char* stored_bytes)
{
    const auto block = xio.spare.begin();
    const std::size_t stored = share_of_block(file.disk_size, number);
    if (stored_bytes)
        std::memcpy(block->data.get(), stored_bytes, stored);
    file.blocks.emplace(number, block);
    *block = {.data = std::move(block->data), .owner = &file, .number = number, .filled = stored};
    xio.in_use.splice(xio.in_use.begin(), xio.spare, block);
}

// The blocks that follow come in with the same read, where there is room for them.
xio_block* load_block(xio_file& file, std::int64_t number)
{
    if (!ensure_spare_block())
        return nullptr;
    const auto size = static_cast<file_offset>(xio.block_size);
    const std::int64_t count = run_buffer() ? blocks_ahead(file, number) : 1;
    if (count == 1) {
        if (!read_disk(file, number * size, xio.spare.front().data.get(),
                       share_of_block(file.disk_size, number)))
            return nullptr;
        claim_block(file, number, nullptr);
        return &xio.in_use.front();
    }
    char* const run = run_buffer();
    if (!read_disk(file, number * size, run, count * xio.block_size))
        return nullptr;
    for (std::int64_t later = count - 1; later >= 0; --later)
        claim_block(file, number + later, run + later * size);
    return &xio.in_use.front();
}

} // namespace

xio_layer& xio = storage.layer;

void xio_block::fill_to(std::size_t length)
{
    if (length > filled)
        std::memset(data.get() + filled, 0, length - filled);
    filled = std::max(filled, length);
}

void xio_block::mark_dirty(std::size_t begin, std::size_t end)
{
    dirty_begin = dirty_begin < dirty_end ? std::min(dirty_begin, begin) : begin;
    dirty_end = std::max(dirty_end, end);
}

bool xio_fail(xio_errors error)
{
    xio.error = error;
    return false;
}

bool read_disk(xio_file& file, file_offset position, char* data, std::size_t size)
{
    const std::size_t stored = std::clamp<file_offset>(file.disk_size - position, 0, size);
    if (stored > 0 && file.disk.read(data, stored, position) != static_cast<file_offset>(stored))
        return xio_fail(xio_errors::no_block);
    std::memset(data + stored, 0, size - stored);
    if (xio.stats.count_transfers)
        (file.is_temporary() ? xio.stats.temporary_in : xio.stats.permanent_in) += stored;
    return true;
}

bool write_disk(xio_file& file, file_offset position, std::string_view data)
{
    if (!file.disk && !make_disk_file(file))
        return false;
    // Counted first, because a write that fails may have stored a part.
    file.disk_size = std::max(file.disk_size, position + std::ssize(data));
    if (!file.disk.write(data, position))
        return xio_fail(xio_errors::cant_write);
    if (xio.stats.count_transfers)
        (file.is_temporary() ? xio.stats.temporary_out : xio.stats.permanent_out) += data.size();
    return true;
}

xio_block* xio_get_block(xio_file& file, std::int64_t number)
{
    xio_block* block = nullptr;
    if (!xio.in_use.empty() && xio.in_use.front().owner == &file &&
        xio.in_use.front().number == number) {
        block = &xio.in_use.front();
    } else if (const auto cached = file.blocks.find(number); cached != file.blocks.end()) {
        xio.in_use.splice(xio.in_use.begin(), xio.in_use, cached->second);
        block = &*cached->second;
    } else if (block = load_block(file, number); !block) {
        return nullptr;
    }
    block->fill_to(share_of_block(file.size, number));
    file.window = {block->data.get(), share_of_block(file.size, number)};
    file.window_start = number * static_cast<file_offset>(xio.block_size);
    return block;
}

bool xio_write_back(xio_block& block)
{
    if (block.dirty_begin < block.dirty_end &&
        !write_disk(*block.owner, block.number * xio.block_size + block.dirty_begin,
                    {block.data.get() + block.dirty_begin, block.dirty_end - block.dirty_begin}))
        return false;
    block.dirty_begin = block.dirty_end = 0;
    return true;
}

bool xio_write_back_all(xio_file& file)
{
    for (const auto& [number, block] : file.blocks)
        if (is_dirty(*block) && !continues_run(file, *block) && !write_back_run(file, &*block))
            return false;
    return true;
}

void drop_block(block_list::iterator block) noexcept
{
    xio_file& file = *std::exchange(block->owner, nullptr);
    if (file.window.data() == block->data.get())
        file.window = {};
    file.blocks.erase(block->number);
    xio.spare.splice(xio.spare.begin(), xio.in_use, block);
}

xio_errors xio_error()
{
    return xio.error;
}

xio_statistics& xio_stats()
{
    return xio.stats;
}

bool xio_sizes_fit(std::int64_t block_size, std::int64_t min_blocks, std::int64_t max_blocks)
{
    return block_size >= xio_least_block_size && min_blocks >= 0 && max_blocks >= 1 &&
           min_blocks <= max_blocks;
}

bool xio_init(int block_size, int min_blocks, int max_blocks)
{
    xio.error = xio_errors::none;
    const auto is_open = [](const auto& slot) { return slot != nullptr; };
    if (std::any_of(xio.slots.begin(), xio.slots.end(), is_open) ||
        !xio_sizes_fit(block_size, min_blocks, max_blocks))
        return xio_fail(xio_errors::bad_init);

    xio.spare.clear();
    xio.run_buffer.reset();
    xio.block_size = block_size;
    xio.max_blocks = max_blocks;
    while (std::ssize(xio.spare) < min_blocks)
        if (!allocate_block())
            return false;
    return true;
}

int xio_release_buffers(int count)
{
    xio.error = xio_errors::none;
    for (; count != 0 && block_count() > 0; --count) {
        if (xio.spare.empty() && !evict_block())
            return -1;
        xio.spare.pop_back();
    }
    return static_cast<int>(block_count());
}

char* xio_pin_block(xio_handle handle, std::int64_t number)
{
    xio_file* file = file_of(handle);
    xio_block* block = file ? xio_get_block(*file, number) : nullptr;
    if (!block)
        return nullptr;
    block->fill_to(xio.block_size);
    block->pinned = true;
    return block->data.get();
}

bool xio_unpin_block(const char* data, std::size_t used_length)
{
    xio.error = xio_errors::none;
    const auto block = std::find_if(xio.in_use.begin(), xio.in_use.end(),
                                    [&](const xio_block& each) { return each.data.get() == data; });
    if (block == xio.in_use.end())
        return xio_fail(xio_errors::not_a_block);
    if (!std::exchange(block->pinned, false))
        return xio_fail(xio_errors::not_pinned);
    if (used_length == 0)
        return true;
    xio_file& file = *block->owner;
    if (!file.is_writable())
        return xio_fail(xio_errors::not_writable);
    used_length = std::min(used_length, xio.block_size);
    block->mark_dirty(0, used_length);
    file.size = std::max<file_offset>(file.size, block->number * xio.block_size + used_length);
    return true;
}

} // namespace vesk
