// The benchmark options of front ends, and the report of times and counters that they ask for.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vesk {

// Removes the benchmark options from a command line, whose first element is the program.
// True when one of them asks for a report.
bool bench_take_options(std::vector<char*>& arguments);

// Marks the end of the set-up time; only the first call counts.
void bench_mark_setup();

// Counts bytes read from configuration files, and from workfiles that are compared exactly.
void bench_count_input(std::uint64_t bytes);

void bench_report();

} // namespace vesk
