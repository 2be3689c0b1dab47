#pragma once

#include <cstdint>
#include <limits>
#include <map>

namespace vesk::platform {

// Blocks that the host holds by 16-bit handles. Handle 0 is no block, and a freed handle is not
// given out again until all the others have been.
template <class Block>
class global_memory {
public:
    using handle = std::uint16_t;

    // 0 when every handle is taken.
    handle allocate(Block block)
    {
        if (blocks_.size() == std::numeric_limits<handle>::max())
            return 0;
        do
            ++last_;
        while (last_ == 0 || blocks_.contains(last_));
        blocks_.emplace(last_, std::move(block));
        return last_;
    }

    // Null for a handle that names no block.
    Block* find(handle wanted)
    {
        const auto found = blocks_.find(wanted);
        return found == blocks_.end() ? nullptr : &found->second;
    }

    void free(handle unwanted) { blocks_.erase(unwanted); }

private:
    std::map<handle, Block> blocks_;
    handle last_ = 0;
};

} // namespace vesk::platform
