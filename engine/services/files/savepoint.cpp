#include "engine/services/files/savepoint.h"

#include "engine/services/files/block_cache.h"

namespace vesk {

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
    stop_watching();
    if (!changed_)
        return true;
    if (xio_seek(file_, original_size_) < 0 || !xio_truncate(file_))
        return false;
    xio_seek(scratch_.get(), 0);
    for (const text_range& stretch : stretches_)
        if (xio_copy(scratch_.get(), stretch.length, file_, stretch.start) != stretch.length)
            return false;
    return true;
}

void savepoint::stop_watching() noexcept
{
    if (xio_file* watched = file_of(file_); watched && watched->watcher == this)
        watched->watcher = outer_;
}

} // namespace vesk
