// Whatever is checked in comes out again, however the archive stores it.
#include "tests/support/history.h"

namespace vesk::test {
namespace {

constexpr const char* storage_directives[] = {"COMPRESSDELTA\n", "COMPRESSWORKIMAGE\n",
                                              "NOGENERATEDELTA\n", "NOARCHIVEWORK\n"};

// Each bit of the parameter switches one of the directives on.
class any_storage : public engine_test, public ::testing::WithParamInterface<unsigned> {};

TEST_P(any_storage, gives_back_every_revision_of_a_random_history)
{
    std::string directives;
    for (std::size_t bit = 0; bit < std::size(storage_directives); ++bit)
        if (GetParam() >> bit & 1)
            directives += storage_directives[bit];
    SCOPED_TRACE(directives);
    configure(directives);

    const std::vector<random_history::step> steps{
        &random_history::add_to_trunk, &random_history::add_anywhere, &random_history::add_anywhere,
        &random_history::add_new_branch};
    random_history("text.c", random_history::content::text, GetParam()).run(25, steps);
    random_history("data.bin", random_history::content::binary, GetParam()).run(25, steps);
    EXPECT_THAT(list_files(), ::testing::ElementsAre("data.biv", "text.c_v"));
}

INSTANTIATE_TEST_SUITE_P(history, any_storage,
                         ::testing::Range(0u, 1u << std::size(storage_directives)));

} // namespace
} // namespace vesk::test
