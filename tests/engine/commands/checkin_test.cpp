#include "tests/support/engine.h"

namespace vesk::test {
namespace {

using ::testing::ElementsAre;

using checkin = engine_test;

TEST_F(checkin, stores_trunk_and_branch_revisions_and_tells_of_each)
{
    output();
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    add_revision("a.c", "one\ntwo\n");
    add_revision("a.c", "zero\none\n", "1.1");

    EXPECT_EQ(output(), "Created archive \"a.c_v\".\n"
                        "a.c -> a.c_v\nFirst revision, 1.1.\n"
                        "a.c <- a.c_v\nrev 1.1 locked\n"
                        "a.c -> a.c_v\nNew rev 1.2, previous rev 1.1\n"
                        "a.c <- a.c_v\nrev 1.1 locked\n"
                        "a.c -> a.c_v\nNew rev 1.1.1.0, previous rev 1.1\n");
    EXPECT_EQ(get("a.c"), "one\ntwo\n");
    EXPECT_EQ(get("a.c", "1.1"), "one\n");
    EXPECT_EQ(get("a.c", "1.1.1"), "zero\none\n");
    EXPECT_THAT(list_files(), ElementsAre("a.c_v"));
}

} // namespace
} // namespace vesk::test
