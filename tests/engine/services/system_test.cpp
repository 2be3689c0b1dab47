// Environments, exclusive locks and the network layer.
#include "engine/services/system/environment.h"
#include "engine/services/system/exclusive_lock.h"
#include "engine/services/system/network.h"
#include "platform/testing/file_faults.h"
#include "tests/support/scratch.h"

#include <cerrno>
#include <latch>
#include <thread>

namespace vesk::test {
namespace {

using namespace platform::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

struct environments : scratch_test {};

TEST_F(environments, each_task_changes_only_its_own_copy)
{
    // A variable whose name merely begins with NAME must not answer for it.
    set_environment("NAMES", "longer");
    set_environment("PADDED", " value \t\r\n");
    EXPECT_EQ(env_get("NAME"), std::nullopt);
    // Putting an empty value removes the variable from the task's copy.
    EXPECT_TRUE(env_put("VCSID", "bob") && env_put("NAMES", ""));
    EXPECT_EQ(env_get("VCSID"), "bob");
    EXPECT_EQ(env_get("NAMES"), std::nullopt);
    EXPECT_EQ(env_value_trimmed("PADDED"), " value");
    // The trimming changes the stored copy, so a plain env_get now sees the shortened value; the
    // blank in front stays.
    EXPECT_EQ(env_get("PADDED"), " value");

    // A new thread is a new task with a fresh copy of the process environment, which env_put has
    // not touched.
    std::thread([] { EXPECT_EQ(env_get("VCSID"), "ann"); }).join();
    EXPECT_STREQ(std::getenv("VCSID"), "ann");
}

TEST_F(environments, a_task_beyond_the_table_has_none_until_another_ends)
{
    std::latch finish(1);
    std::vector<std::jthread> tasks;
    for (int count = 0; count < 64; ++count) {
        // Shared by both sides, because the loop may go on and drop its own pointer while the
        // thread is still in count_down.
        auto started = std::make_shared<std::latch>(1);
        tasks.emplace_back([&finish, started] {
            EXPECT_EQ(env_get("VCSID"), "ann");
            started->count_down();
            finish.wait();
        });
        // Waits until this task has its copy, so all 64 places are taken before the main thread
        // asks for one.
        started->wait();
    }
    EXPECT_EQ(env_get("VCSID"), std::nullopt);
    EXPECT_FALSE(env_put("A", "b"));
    // This has to come before clear, because destroying a jthread joins it and each thread is
    // waiting for finish.
    finish.count_down();
    tasks.clear();
    EXPECT_EQ(env_get("VCSID"), "ann");
}

struct exclusive_locks : scratch_test {
    std::unique_ptr<excl_lock_rec> lock(const excl_request& request)
    {
        reports.clear();
        return excl_lock(request, [&](const std::string&, lock_status status, int tries) {
            reports.emplace_back(status, tries);
        });
    }

    std::vector<std::pair<lock_status, int>> reports;
};

TEST_F(exclusive_locks, every_failed_try_is_reported)
{
    using enum lock_status;
    // Only the base of the name is used under the given directory, and the suffix turns its c into
    // c_$.
    const auto held = lock({.name = "src/a.c", .directory = ".", .suffix = "??$___"});
    EXPECT_THAT(list_files(), ElementsAre("a.c_$"));
    // Three tries are reported with 3, 2 and 0: the last one shows 0 in place of 1 and has a
    // status of its own.
    EXPECT_FALSE(lock({.name = "a.c_$", .tries = 3}));
    EXPECT_THAT(reports, ElementsAre(Pair(held_by_another, 3), Pair(held_by_another, 2),
                                     Pair(still_held, 0)));
    EXPECT_FALSE(lock({.name = "missing/a", .tries = 0}));
    EXPECT_THAT(reports, ElementsAre(Pair(failed, 0)));
}

TEST_F(exclusive_locks, unlocking_can_be_tried_again_but_never_takes_another_holders_file)
{
    auto held = lock({.name = "a"});
    {
        const intercepted_files faulty(failing("remove", EIO));
        EXPECT_FALSE(held->unlock());
    }
    // The failed removal left the lock in held, so unlocking works once files can be removed
    // again.
    EXPECT_TRUE(held->unlock());
    EXPECT_THAT(list_files(), IsEmpty());

    held = lock({.name = "a"});
    std::filesystem::remove("a");
    EXPECT_FALSE(held->unlock());
    const auto successor = lock({.name = "a"});
    // The file a now belongs to successor, so destroying the older record must leave it in place.
    held.reset();
    EXPECT_THAT(list_files(), ElementsAre("a"));
}

struct network : scratch_test {};

std::string ask_system(const char* option)
{
    const std::string line = run_program({"id", option}).output;
    return line.substr(0, line.find('\n'));
}

TEST_F(network, the_driver_answers_from_the_systems_accounts)
{
    const std::string user = ask_system("-un");
    const std::string group = ask_system("-gn");
    EXPECT_EQ(user_get_name(ns_source::environment, "VCSID"), "ann");
    EXPECT_EQ(user_get_name(ns_source::netware | ns_source::environment, "VCSID"), "ann");
    // The driver is not in use yet, so the answer is no; the same question gets a yes below, once
    // user_get_name has asked the same source.
    EXPECT_FALSE(user_in_group(user, group, ns_source::lan_manager));

    EXPECT_EQ(user_get_name(ns_source::lan_manager), user);
    EXPECT_TRUE(user_in_group(user, group, ns_source::lan_manager));
    EXPECT_FALSE(user_in_group(user, group, ns_source::environment));
    EXPECT_FALSE(user_in_group(user, "no such group", ns_source::lan_manager));
    EXPECT_EQ(NsDriveMap('N', 0, 0), ns::not_available);
    EXPECT_EQ(NsInitialize(0x0002, 0), ns::already_initialized);
    EXPECT_EQ(NsInitialize(0x0004, 0), ns::invalid_argument);
    EXPECT_THAT(list_files(), IsEmpty());
}

TEST_F(network, the_trace_shows_the_drivers_tried_and_none_comes_from_the_current_directory)
{
    // A real driver gets the name that is tried first. It lies in the current directory, so the
    // failure to load it shows that this directory is not searched.
    std::filesystem::copy_file(built("lib/vesk/NSLMW.DLL"), "NSNWW.DLL");
    write_file("debug_ns.tmp", "an earlier trace\n");
    env_put("DEBUG_NS", "1");
    EXPECT_EQ(ns_start(ns_source::any), ns::succeeded);
    EXPECT_EQ(NsSemaphoreClose(999), ns::invalid_argument);
    EXPECT_EQ(read_file("debug_ns.tmp"), "NS: Attempting to load NSNWW.DLL v1.38\n"
                                         "NS: Unable to load DLL: NSNWW.DLL\n"
                                         "NS: Attempting to load NSLMW.DLL v1.38\n"
                                         "NS: 4 of 13 NS API entries present\n"
                                         "NS: Initialization for LAN Manager succeeded.\n"
                                         "NS: NsSemaphoreClose Error: invalid input argument\n");

    NsDeinitialize();
    env_put("DEBUG_NS", "32"); // leaves out the second type
    EXPECT_EQ(ns_start(ns_source::any), ns::failed);
    env_put("DEBUG_NS", "-1"); // every bit, so every type is left out
    EXPECT_EQ(ns_start(ns_source::any), ns::invalid_argument);
    env_put("DEBUG_NS", "4294967328"); // 32 more than 32 bits hold
    // Wrapped to 32 bits the number would be 32, and the start would fail as it did above.
    EXPECT_EQ(ns_start(ns_source::any), ns::succeeded);
}

} // namespace
} // namespace vesk::test
