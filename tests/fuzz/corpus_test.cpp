// Replays the fuzzers' seeds and every file with which one of them has found a fault.
#include "tests/fuzz/sandbox.h"
#include "tests/fuzz/targets.h"

namespace vesk::test {
namespace {

class corpus : public sandbox, public testing::WithParamInterface<std::size_t> {};

TEST_P(corpus, does_no_harm)
{
    const fuzz_target& target = fuzz_targets()[GetParam()];
    const std::filesystem::path folder = source("tests/fuzz/corpus/") + target.corpus;
    const std::vector<std::string> names = list_files(folder);
    ASSERT_FALSE(names.empty());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string file = read_file(folder / name);
        run([&] { target.trial(file); });
    }
}

INSTANTIATE_TEST_SUITE_P(fuzz, corpus, testing::Range<std::size_t>(0, fuzz_targets().size()),
                         [](const auto& each) { return fuzz_targets()[each.param].name; });

// The other trials are safe only as long as this holds.
TEST_F(sandbox, keeps_a_configuration_from_running_programs_and_writing_outside)
{
    const std::string outside = root.string() + "-outside";
    const std::string directives = "JOURNAL=" + outside + "\nEVENTTRIGGER PrePut touch " + outside;
    run([&] {
        write_file("vcs.cfg", directives);
        ASSERT_EQ(VeskQueryConfiguration(nullptr, nullptr, 0, 0), VESK_OK);
        EXPECT_NE(put("a.c", "one\n"), VESK_OK);
        disarm_settings();
        put("a.c", "one\n");
    });
    EXPECT_FALSE(std::filesystem::remove(outside));
}

} // namespace
} // namespace vesk::test
