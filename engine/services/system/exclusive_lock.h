// A lock on a name that only one process can hold: a file that is created exclusively, or a network
// semaphore. A lock file that a crashed process leaves behind has to be removed by hand.
#pragma once

#include "engine/services/function_ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vesk {

enum class lock_status { taken, held_by_another, still_held, failed };

struct excl_request {
    std::string_view name;
    bool on_network = false;
    std::string_view directory; // of the lock file; empty for the name's own
    std::string_view suffix;    // the template that makes its extension; empty for none
    int tries = 1;
    int delay_milliseconds = 0;
};

std::string excl_lock_name(const excl_request& request);

// Hears of each failed try, with the number of tries that were left before it; then, when the lock
// is not to be had, of `still_held` or `failed` with 0.
using excl_progress = function_ref<void(const std::string& lock_name, lock_status, int tries)>;

class excl_lock_rec {
public:
    explicit excl_lock_rec(const excl_request& request);
    excl_lock_rec(const excl_lock_rec&) = delete;
    excl_lock_rec& operator=(const excl_lock_rec&) = delete;

    // Gives up a lock that is still held, as well as it can.
    ~excl_lock_rec();

    const std::string& name() const { return name_; }
    const std::string& lock_name() const { return lock_name_; }

    lock_status try_lock();

    // After a failure the lock is still held, unless its file has vanished.
    bool unlock();

private:
    std::string name_;
    std::string lock_name_;
    std::string anchored_; // the host may change its directory meanwhile
    std::string native_;
    bool on_network_;
    bool held_ = false;
    std::uint32_t semaphore_ = 0;
};

// Null when the lock could not be taken.
std::unique_ptr<excl_lock_rec> excl_lock(const excl_request& request, excl_progress progress);

// Creates an empty file that must not exist yet.
lock_status excl_try_create(std::string_view path);

} // namespace vesk
