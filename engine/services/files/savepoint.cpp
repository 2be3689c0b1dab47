/*
 * Saves the old tail of a file piece by piece and writes it back on request. The constructor puts
 * the savepoint at the head of a chain that starts at the file's `watcher`; a position reported to
 * the newest savepoint goes to the outer ones before it copies anything itself. `roll_back` and
 * the destructor both leave the chain through `stop_watching`.
 */
#include "engine/services/files/savepoint.h"

#include "engine/services/files/block_cache.h"
#include "engine/services/scope.h"

namespace vesk {
namespace {

constexpr file_offset restore_step = 16 * 1024;

// Allocates nothing, because running out of memory may be why the change is undone.
bool restore(xio_handle scratch, const text_range& stretch)
{
    const scoped_value direct(xio.loads_no_blocks, true);
    std::array<char, restore_step> buffer;
    for (file_offset at = stretch.start; at < stretch.end(); at += restore_step) {
        const file_offset step = std::min(restore_step, stretch.end() - at);
        if (xio_read(scratch, buffer.data(), step) != step ||
            !xio_write_at(stretch.file, at, {buffer.data(), static_cast<std::size_t>(step)}))
            return false;
    }
    return true;
}

} // namespace

savepoint::savepoint(xio_handle file, block_file scratch)
    : file_(file), scratch_(std::move(scratch)), original_size_(xio_size(file)),
      preserved_from_(original_size_)
{
    if (xio_file* watched = file_of(file_))
        outer_ = std::exchange(watched->watcher, this);
}

savepoint::~savepoint()
{
    stop_watching();
}

bool savepoint::preserve_from(file_offset position)
{
    if (outer_ && !outer_->preserve_from(position))
        return false;
    changed_ = true;
    if (position >= preserved_from_)
        return true;
    // With an original size of 100, a call for 80 keeps bytes 80 to 99, and a later one for 50
    // keeps 50 to 79, with 20, the count already kept, as the last argument. `roll_back` reads the
    // scratch file straight through, so the copies must lie there in the order of `stretches_`.
    const text_range stretch{file_, position, preserved_from_ - position};
    const bool copied = xio_copy(file_, stretch.length, scratch_.get(),
                                 original_size_ - preserved_from_) == stretch.length;
    xio_seek(file_, position);
    if (copied) {
        stretches_.push_back(stretch);
        preserved_from_ = position;
    }
    return copied;
}

bool savepoint::roll_back()
{
    // Leaves the chain first, so that writing the old bytes back is not reported to this savepoint
    // as a new change.
    stop_watching();
    if (!changed_)
        return true;
    if (xio_seek(file_, original_size_) < 0 || !xio_truncate(file_))
        return false;
    xio_seek(scratch_.get(), 0);
    for (const text_range& stretch : stretches_)
        if (!restore(scratch_.get(), stretch))
            return false;
    return true;
}

void savepoint::stop_watching() noexcept
{
    if (xio_file* watched = file_of(file_); watched && watched->watcher == this)
        watched->watcher = outer_;
}

} // namespace vesk
