// The same few verbs for Vesk and for its yardsticks. Each works in the current directory, and
// throws when it fails.
#pragma once

#include <string>
#include <vector>

namespace vesk::bench {

using names = std::vector<std::string>;

// Null where the benchmark has no use for a verb.
struct tool {
    const char* name;

    void (*add)(const names& files) = nullptr;      // the first check-in
    void (*lock)(const names& files) = nullptr;     // gets the files ready to be edited
    void (*check_in)(const names& files) = nullptr; // after that
    void (*check_in_and_lock)(const names& files) = nullptr;
    void (*check_out)(const names& files) = nullptr;
    void (*check_out_oldest)(const std::string& file) = nullptr;

    // These two leave their text in the file "report".
    void (*log)(const std::string& file) = nullptr;
    void (*compare)(const std::string& older, const std::string& newer) = nullptr;

    // Leaves the result in `mine`.
    void (*merge)(const std::string& base, const std::string& mine,
                  const std::string& theirs) = nullptr;
};

extern const tool vesk_tool;
extern const tool rcs_tool;
extern const tool git_tool;
extern const tool diff_tool;

void require(bool condition, const std::string& what);

} // namespace vesk::bench
