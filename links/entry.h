// The frame of every function that a link library or one of its stand-ins exports.
#pragma once

#include <mutex>
#include <new>

namespace vesk::links {

// Names are hidden, so each library has a lock of its own.
inline std::recursive_mutex entry_lock;

// Runs `work` while other threads wait. Running out of memory answers `no_memory`.
template <class Result, class Work>
Result entry(Result no_memory, Work work)
{
    const std::lock_guard turn(entry_lock);
    try {
        return static_cast<Result>(work());
    } catch (const std::bad_alloc&) {
        return no_memory;
    }
}

} // namespace vesk::links
