// What is measured. A work is the same for every tool.
#pragma once

#include "bench/tools.h"

#include <cstddef>

namespace vesk::bench {

// A tool, and the size of what it is given.
struct job {
    const tool& with;
    std::size_t shrink;          // divides the number of files, revisions, edits and bytes
    bool repeated_lines = false; // in place of source text

    std::size_t scaled(std::size_t full) const { return std::max<std::size_t>(full / shrink, 1); }
};

// Each step runs in a process of its own, in a directory that `prepare` finds empty.
struct work {
    void (*prepare)(const job&);
    void (*timed)(const job&);
    void (*verify)(const job&);
    bool repeatable = false; // after `verify` it can be timed again without being prepared again
};

extern const work first_check_in;
extern const work edit_check_in;
extern const work check_out_all;

extern const work long_history;
extern const work oldest_check_out;
extern const work history_report;

extern const work large_check_in;
extern const work large_check_out;
extern const work large_comparison;
extern const work large_merge;

extern const work huge_round_trip;

} // namespace vesk::bench
