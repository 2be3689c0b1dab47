// The kinds of file that are fuzzed, and what the engine is made to do with each.
#pragma once

#include <span>
#include <string_view>

namespace vesk::test {

struct fuzz_target {
    const char* name;
    const char* corpus; // its folder in tests/fuzz/corpus/

    // Runs in a sandbox. Any answer of the engine will do, unless the trial fails the test.
    void (*trial)(std::string_view file);

    // Null, or restores the offsets or checksums without which a changed file is refused at once.
    void (*repair)(std::span<char> file) = nullptr;
};

std::span<const fuzz_target> fuzz_targets();

} // namespace vesk::test
