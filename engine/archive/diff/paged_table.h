#pragma once

#include "engine/framework/common_messages.h"
#include "engine/framework/files/checked.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace vesk {

// An endless array of plain records, all zero at first. It keeps a bounded number of its pages in
// memory and the others in a scratch file, which is made only when that bound is passed.
template <class Record>
class paged_table {
public:
    explicit paged_table(std::string_view scratch_name) : scratch_name_(scratch_name) {}

    Record operator[](std::uint32_t index) { return frame_of(index).records[index % page_length]; }

    // The reference is good until the table is next used.
    Record& edit(std::uint32_t index)
    {
        frame& holder = frame_of(index);
        holder.changed = true;
        return holder.records[index % page_length];
    }

private:
    static constexpr std::uint32_t page_length = 1024;
    static constexpr std::uint32_t frame_limit = 2048;
    static constexpr std::size_t page_bytes = page_length * sizeof(Record);
    static constexpr std::uint32_t no_page = UINT32_MAX;

    struct frame {
        std::unique_ptr<Record[]> records;
        std::uint32_t page = no_page;
        bool changed = false;
    };

    // A page can be in one frame only, so finding it takes no search.
    frame& frame_of(std::uint32_t index)
    {
        const std::uint32_t page = index / page_length;
        const std::uint32_t slot = page % frame_limit;
        if (slot >= frames_.size() || frames_[slot].page != page) [[unlikely]]
            bring_in(page, slot);
        return frames_[slot];
    }

    [[gnu::noinline]] void bring_in(std::uint32_t page, std::uint32_t slot)
    {
        frames_.resize(std::max<std::size_t>(frames_.size(), slot + 1));
        frame& holder = frames_[slot];
        if (!holder.records)
            holder.records = std::make_unique_for_overwrite<Record[]>(page_length);
        if (holder.changed)
            write_out(holder);

        const file_offset position = page * page_bytes;
        if (scratch_.is_open() && position < xio_size(scratch_.get()))
            read_checked(scratch_.get(), position, holder.records.get(), page_bytes,
                         msg_temp_label);
        else
            std::fill_n(holder.records.get(), page_length, Record{});
        holder.page = page;
    }

    void write_out(frame& holder)
    {
        if (!scratch_.is_open())
            scratch_ = vcs_make_temp_file(scratch_name_);
        const auto* bytes = reinterpret_cast<const char*>(holder.records.get());
        if (!xio_write_at(scratch_.get(), holder.page * page_bytes, {bytes, page_bytes}))
            rpt_verr(scratch_.get(), msg_temp_label);
        holder.changed = false;
    }

    std::string_view scratch_name_;
    std::vector<frame> frames_;
    block_file scratch_;
};

} // namespace vesk
