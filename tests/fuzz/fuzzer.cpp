// The program that libFuzzer drives. VESK_FUZZ_TARGET names the target; without it, the program
// lists each target with its corpus.
#include "tests/fuzz/sandbox.h"
#include "tests/fuzz/targets.h"

#include <cstdio>
#include <cstdlib>

namespace {

using namespace vesk::test;

// One change in this many stays unrepaired, to try the checks themselves.
constexpr unsigned unrepaired_share = 8;

struct lasting_sandbox : sandbox {
    void TestBody() override {}
};

const fuzz_target* target = nullptr;

} // namespace

extern "C" {

std::size_t LLVMFuzzerMutate(char* data, std::size_t size, std::size_t capacity);

int LLVMFuzzerInitialize(int* /*count*/, char*** /*arguments*/)
{
    const char* name = std::getenv("VESK_FUZZ_TARGET");
    for (const fuzz_target& each : fuzz_targets())
        if (!name)
            std::printf("%s %s\n", each.name, each.corpus);
        else if (std::string_view(name) == each.name)
            target = &each;
    if (!target)
        std::exit(name ? EXIT_FAILURE : EXIT_SUCCESS);
    return 0;
}

std::size_t LLVMFuzzerCustomMutator(char* data, std::size_t size, std::size_t capacity,
                                    unsigned seed)
{
    size = LLVMFuzzerMutate(data, size, capacity);
    if (target->repair && seed % unrepaired_share != 0)
        target->repair({data, size});
    return size;
}

int LLVMFuzzerTestOneInput(const char* data, std::size_t size)
{
    static lasting_sandbox box;
    box.run([&] { target->trial({data, size}); });
    if (testing::Test::HasFailure())
        std::abort();
    return 0;
}

} // extern "C"
