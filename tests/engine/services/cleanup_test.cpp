/*
 * Checks three services that react to trouble: cleanup handlers run on request or by an exception,
 * a break held back until its release, and allocation retried through a handler. The cleanup tests
 * record each call as a letter and the code it received, so one string shows both order and cause.
 */
#include "engine/services/breaks.h"
#include "engine/services/cleanup.h"
#include "engine/services/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>

namespace vesk::test {
namespace {

struct cleanup : ::testing::Test {
    cleanup_handler note(char name)
    {
        return [this, name](result code) { calls += name + std::to_string(code); };
    }

    std::string calls;
};

TEST_F(cleanup, runs_newest_first_once_and_skips_what_was_removed)
{
    cleanup_add(note('a'));
    const cleanup_id removed = cleanup_add(note('b'));
    // A nested run does nothing while another is under way: "a" still receives 7, not 9.
    cleanup_add([](result) { cleanup_run(9); });
    cleanup_add(note('c'));
    EXPECT_TRUE(cleanup_remove(removed));
    EXPECT_FALSE(cleanup_remove(removed));

    cleanup_run(7);
    cleanup_run(8);
    EXPECT_EQ(calls, "c7a7");
}

TEST_F(cleanup, a_mark_shields_older_entries)
{
    cleanup_add(note('a'));
    {
        // A run inside this scope stops at the mark, which leaves "a" for the run after it.
        const cleanup_mark inner;
        cleanup_add(note('b'));
        cleanup_run(1);
    }
    cleanup_run(2);
    EXPECT_EQ(calls, "b1a2");
}

TEST_F(cleanup, a_guard_runs_only_when_an_exception_leaves_its_scope)
{
    {
        const cleanup_guard normal(note('a'));
    }
    EXPECT_THROW(
        {
            const cleanup_guard thrown(note('b'));
            throw std::bad_alloc();
        },
        std::bad_alloc);
    // Neither guard is registered any more, so this run adds nothing to the -1 passed for the
    // exception.
    cleanup_run(1);
    EXPECT_EQ(calls, "b-1");
}

TEST(breaks, a_break_that_arrives_while_held_waits_for_the_release)
{
    static int delivered = 0;
    break_install([] { ++delivered; });
    // Holds nest: the outermost hold and the release that matches it return true, and that release
    // delivers the break.
    EXPECT_TRUE(break_hold());
    EXPECT_FALSE(break_hold());
    break_arrive();
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(break_release());
    EXPECT_TRUE(break_release());
    EXPECT_EQ(delivered, 1);
}

TEST(memory, retries_while_the_handler_asks_and_keeps_the_old_block)
{
    static int attempts = 0;
    // True asks for another try, so attempts 1 and 2 go on and attempt 3 gives up.
    mem_set_handler([](int attempt) { return (attempts = attempt) < 3; });
    const mem_ptr<char> text(mem_strdup("kept"));
    EXPECT_EQ(mem_realloc(text.get(), PTRDIFF_MAX), nullptr);
    EXPECT_EQ(attempts, 3);
    EXPECT_STREQ(text.get(), "kept");
}

} // namespace
} // namespace vesk::test
