// The clean-up list: handlers that undo half-done work when an operation is aborted.
//
// A run calls handlers newest first and drops them. It reaches only those registered since the
// current mark, so a call that fails inside a callback leaves the outer operation alone.
#pragma once

#include "engine/services/result.h"

#include <cstdint>
#include <functional>

namespace vesk {

// Receives the code that ended the operation. It must not throw: wrap what can in `recover`.
using cleanup_handler = std::function<void(result code)>;

// Entries are numbered in the order of their registration; a number is never used twice.
using cleanup_id = std::uint64_t;

cleanup_id cleanup_add(cleanup_handler handler);

// Drops an entry without calling it; false when it is no longer in the list.
bool cleanup_remove(cleanup_id id);

// Does nothing when called from a handler: the run under way finishes the list.
void cleanup_run(result code);

// While it lives, runs leave alone every entry that is older than it.
class [[nodiscard]] cleanup_mark {
public:
    cleanup_mark();
    cleanup_mark(const cleanup_mark&) = delete;
    cleanup_mark& operator=(const cleanup_mark&) = delete;
    ~cleanup_mark();

private:
    cleanup_id outer_floor_;
    bool outer_running_;
};

// Keeps a handler registered for one scope. The handler runs once if an abort or any other
// exception leaves the scope, and not at all on the normal path or after `dismiss`.
class [[nodiscard]] cleanup_guard {
public:
    explicit cleanup_guard(cleanup_handler handler);
    cleanup_guard(const cleanup_guard&) = delete;
    cleanup_guard& operator=(const cleanup_guard&) = delete;
    ~cleanup_guard();

    void dismiss() const { cleanup_remove(id_); }

private:
    cleanup_id id_;
    int exceptions_at_start_;
};

} // namespace vesk
