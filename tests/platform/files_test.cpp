/*
 * Tests the platform's file functions on real files in a scratch directory that is also the
 * current one, so relative names work. Drives and the home directory come from environment
 * variables that a test sets before it uses them. What the disk does not supply by itself is made
 * by swapping or intercepting the system calls, by pipes and by child processes, which report
 * through a pipe or a file so that the checks are made in the parent.
 */
#include "platform/files.h"

#include "platform/global_memory.h"
#include "platform/libraries.h"
#include "platform/paths.h"
#include "platform/testing/file_faults.h"
#include "platform/testing/process.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/scratch.h"

#include <array>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

namespace vesk::test {
namespace {

using namespace platform;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

struct platform_files : scratch_test {};

std::vector<std::string> names_matching(std::string_view directory, std::string_view pattern)
{
    std::vector<std::string> names;
    for (const directory_entry& entry : search_directory(directory, pattern))
        names.push_back(entry.name);
    return names;
}

TEST_F(platform_files, a_long_path_with_blanks_works_with_either_separator)
{
    std::string native = root;
    std::string engine = root;
    // Each round adds 101 characters, so five give more than 500. The engine form puts backslashes
    // behind a root written with slashes, so both occur in one path.
    for (const char letter : {'a', 'b', 'c', 'd', 'e'}) {
        const std::string name = "my folder " + std::string(90, letter);
        native += '/' + name;
        ASSERT_TRUE(make_directory(engine += '\\' + name));
    }
    ASSERT_GT(engine.size(), 500U);
    EXPECT_TRUE(
        file::open(engine + "\\a b.c", {access_mode::write, creation::create_new}).write("text"));
    EXPECT_EQ(read_file(native + "/a b.c"), "text");
    EXPECT_EQ(host_path(engine), native);
}

TEST_F(platform_files, a_mapped_drive_ignores_case_and_cannot_be_left)
{
    write_file("share/Src/Main.c", "main");
    write_file("secret", "outside");
    set_environment("VESK_DRIVES", ("C=/nowhere;n=" + path_of("share/")).c_str());

    EXPECT_EQ(read_whole_file("N:\\SRC\\main.C"), "main");
    // Existing parts take their spelling on disk, Src for src, while New.c does not exist yet and
    // keeps the spelling given.
    EXPECT_EQ(native_path("n:/src/New.c"), path_of("share/Src/New.c"));
    EXPECT_FALSE(status_of("N:\\..\\secret"));
    EXPECT_FALSE(status_of("Q:\\secret"));
    // Without a drive letter case matters, and the directory is called Src.
    EXPECT_FALSE(status_of("share/src/main.c"));
    EXPECT_THAT(names_matching("N:\\src", "*.C"), ElementsAre("Main.c"));
    EXPECT_EQ(host_path("N:\\src"), "N:\\src");

    EXPECT_FALSE(change_drive('Q'));
    // Choosing a drive does not move the process: the relative share/Src below still starts from
    // root. As root lies outside the share, the drive reports its top directory.
    ASSERT_TRUE(change_drive('n'));
    EXPECT_EQ(current_directory(0), "N:\\");
    fs::current_path("share/Src");
    EXPECT_EQ(current_directory(0), "N:\\Src");
    EXPECT_EQ(read_whole_file("MAIN.C"), "main");
    // The anchored path is bound to the directory of this moment and still works after the move
    // back to root, where main.c alone would not.
    const std::string anchored = anchored_path("main.c");
    fs::current_path(root);
    EXPECT_EQ(read_whole_file(anchored), "main");
}

TEST_F(platform_files, searches_use_dos_wildcards_and_are_sorted)
{
    for (const char* name : {"b.c", "a.cpp", "make", "a.c", "B.C"})
        write_file(name, "");
    EXPECT_THAT(names_matching("", "*.*"), ElementsAre("B.C", "a.c", "a.cpp", "b.c", "make"));
    EXPECT_THAT(names_matching("", "*.c"), ElementsAre("a.c", "b.c"));
    EXPECT_THAT(names_matching("", "a.c??"), ElementsAre("a.c", "a.cpp"));
    EXPECT_THAT(names_matching("", "*."), ElementsAre("make"));
}

TEST_F(platform_files, share_modes_conflict_between_any_two_opens)
{
    constexpr open_options reader{.denied = sharing::deny_write};
    constexpr open_options updater{.access = access_mode::update, .denied = sharing::deny_all};
    constexpr open_options overwriter{
        .access = access_mode::write, .denied = sharing::deny_write, .empty = true};
    write_file("a", "old");
    write_file("new", "new");
    {
        const file first = file::open("a", reader);
        EXPECT_TRUE(file::open("a", reader));
        for (const open_options& refused : {updater, overwriter}) {
            EXPECT_FALSE(file::open("a", refused));
            EXPECT_EQ(last_error(), file_error::sharing_violation);
        }
        // The overwriting open asked for an empty file, so the share check must come before
        // anything is cut off.
        EXPECT_EQ(read_file("a"), "old");
        EXPECT_TRUE(rename_file("new", "a", if_exists::replace));
    }
    const file sole = file::open("a", updater);
    EXPECT_FALSE(file::open("a", reader));

    // Devices take no part in share modes: two opens that each deny writing are both granted.
    const file device = file::open("/dev/null", overwriter);
    EXPECT_TRUE(device && file::open("/dev/null", overwriter));
}

TEST_F(platform_files, what_is_only_read_must_be_a_file_that_comes_to_an_end)
{
    const platform::testing::served_pipe pipe("pipe", "text");
    // Both are refused rather than read, even though the pipe has text to give. Writing to the
    // device and flushing a directory are not affected.
    for (const char* name : {"pipe", "/dev/null"}) {
        EXPECT_EQ(read_whole_file(name), std::nullopt) << name;
        EXPECT_EQ(last_system_error(), ENXIO);
    }
    EXPECT_TRUE(file::open("/dev/null", {access_mode::write}));
    EXPECT_TRUE(sync_directory("."));
}

// A pipe that nobody reads is refused at once; one that is read takes more than it holds at a time.
TEST_F(platform_files, what_is_written_waits_for_no_reader_but_for_the_reading)
{
    using platform::testing::written_pipe;
    {
        written_pipe unread("pipe", written_pipe::reader::absent);
        for (const access_mode access : {access_mode::write, access_mode::append}) {
            EXPECT_FALSE(file::open("pipe", {access})) << static_cast<int>(access);
            EXPECT_EQ(last_error(), file_error::refused_device);
        }
        EXPECT_EQ(unread.received(), "");
    }
    written_pipe read("pipe", written_pipe::reader::present);
    const std::string text(1 << 20, 'x');
    EXPECT_TRUE(file::open("pipe", {access_mode::write}).write(text));
    // Compared outside the macro so that a failure does not print both texts of a mebibyte.
    EXPECT_TRUE(read.received() == text);
}

// An open that does not wait answers at once for a file that another process holds a lease on.
TEST_F(platform_files, a_file_under_another_process_lease_is_opened_once_the_lease_is_given_up)
{
    write_file("a", "text");
    for (const access_mode access : {access_mode::read, access_mode::append}) {
        // The pipe tells the parent that the lease is held; an open before that moment would meet
        // no lease and prove nothing.
        std::array<int, 2> ready{};
        ASSERT_EQ(pipe(ready.data()), 0);
        platform::testing::child_process holder([&] {
            // A write lease is granted only while nobody else has the file open, so the parent
            // must have closed it after the previous round.
            const int leased = ::open("a", O_WRONLY);
            const char holds = leased >= 0 && fcntl(leased, F_SETLEASE, F_WRLCK) == 0;
            if (write(ready[1], &holds, 1) != 1 || !holds)
                return 1;
            pause(); // until the signal that asks for the lease ends it
            return 0;
        });
        // The parent's copy of the write end must go, or a child that ends without writing would
        // leave the read below waiting for ever.
        close(ready[1]);
        char holds = 0;
        ASSERT_EQ(read(ready[0], &holds, 1), 1);
        close(ready[0]);
        ASSERT_TRUE(holds);
        if (access == access_mode::read)
            EXPECT_EQ(read_whole_file("a"), "text");
        else
            EXPECT_TRUE(file::open("a", {access}).write("+"));
        holder.stop();
    }
    EXPECT_EQ(read_whole_file("a"), "text+");
}

TEST_F(platform_files, exclusive_creation_and_renaming_refuse_even_a_dangling_link)
{
    write_file("a", "text");
    // trap points to victim, which does not exist. An open that followed the link would create
    // victim, and the listing at the end shows that it did not appear.
    fs::create_symlink("victim", "trap");
    EXPECT_FALSE(file::open("trap", {access_mode::write, creation::create_new}));
    EXPECT_EQ(last_error(), file_error::exists);
    EXPECT_FALSE(rename_file("a", "trap", if_exists::refuse));
    EXPECT_EQ(last_error(), file_error::exists);
    EXPECT_THAT(list_files(), ElementsAre("a", "trap"));
}

TEST_F(platform_files, short_transfers_are_continued_and_a_full_disk_is_told_apart)
{
    file_table trickling = system_file_table;
    // Moving one byte per call forces the callers to loop: the seven bytes of "several" take seven
    // writes.
    trickling.write = [](int to, const void* data, std::size_t, std::int64_t at) {
        return system_file_table.write(to, data, 1, at);
    };
    trickling.read = [](int from, void* data, std::size_t, std::int64_t at) {
        return system_file_table.read(from, data, 1, at);
    };
    file_calls = &trickling;
    const file target = file::open("a", {access_mode::update, creation::create_new});
    EXPECT_TRUE(target.write("several", 0));
    EXPECT_EQ(read_whole_file("a"), "several");

    const platform::testing::intercepted_files full(platform::testing::failing("write", ENOSPC));
    EXPECT_FALSE(target.write("more"));
    EXPECT_EQ(last_error(), file_error::disk_full);
}

// Only a write that can raise SIGPIPE holds it back, and when the reader has gone it fails as a
// full disk does. The host here leaves SIGPIPE at its default, and would end.
TEST_F(platform_files, a_write_into_a_pipe_whose_reader_has_gone_fails_and_raises_no_signal)
{
    const auto sigpipe_in = [](const sigset_t& set) { return sigismember(&set, SIGPIPE) == 1; };
    const auto blocked = [&] {
        sigset_t mask;
        pthread_sigmask(SIG_BLOCK, nullptr, &mask);
        return sigpipe_in(mask);
    };
    // Runs in a child because it replaces standard output, and because a SIGPIPE that got through
    // would end the process.
    platform::testing::child_process host([&] {
        std::array<int, 2> ends{};
        if (pipe(ends.data()) != 0 || dup2(ends[1], STDOUT_FILENO) < 0)
            return 1;
        // This was the only read end, so from here on a write to the pipe fails with EPIPE and
        // raises SIGPIPE.
        close(ends[0]);
        std::string seen;
        const platform::testing::intercepted_files watched([&](const auto& call) {
            if (call.name == "write")
                seen += std::string(call.path) + (blocked() ? " held, " : " free, ");
            return 0;
        });
        const bool regular = file::open("a", {access_mode::write, creation::create_new}).write("a");
        const bool broken = file::open("/dev/stdout", {access_mode::write}).write("text");
        sigset_t pending;
        // A blocked SIGPIPE stays pending and would end the process once let through, so the write
        // has to take it away before it restores the mask.
        sigpending(&pending);
        seen += std::string(regular ? "written" : "refused") + ", " +
                (broken ? "written" : "refused") +
                (last_error() == file_error::disk_full ? " as a full disk" : "") +
                (blocked() ? ", still held" : "") + (sigpipe_in(pending) ? ", pending" : "");
        write_file("seen", seen);
        return 0;
    });
    EXPECT_EQ(host.wait(), 0);
    EXPECT_EQ(read_file("seen"), "a free, /dev/stdout held, written, refused as a full disk");
}

TEST_F(platform_files, read_only_is_the_absence_of_every_write_bit)
{
    write_file("a", "");
    // Group write does not survive the round trip: read-only clears all three write bits, from
    // 0775 to 0555, and lifting it gives back the owner's alone, 0755.
    fs::permissions("a", fs::perms{0775});
    EXPECT_TRUE(set_read_only("a", true));
    EXPECT_EQ(status_of("a")->mode, 0555U);
    EXPECT_TRUE(set_read_only("a", false));
    EXPECT_EQ(status_of("a")->mode, 0755U);
}

TEST_F(platform_files, names_are_found_at_home_and_never_in_the_current_directory)
{
    set_environment("VESK_HOME", path_of("home").c_str());
    write_file("planted.dll", "");
    // The same key in another section must be passed over. The lookup ignores case and drops the
    // blanks around key and value.
    write_file("home/vesk.ini", "[other]\r\nKey=wrong\r\n[Section]\r\n key = right \r\n");
    EXPECT_EQ(find_by_name("planted.dll"), std::nullopt);
    EXPECT_EQ(find_by_name("vesk.ini"), path_of("home/vesk.ini"));
    EXPECT_FALSE(library::load("vesk.ini"));
    EXPECT_EQ(profile_string("[SECTION]", "KEY"), "right");
    EXPECT_EQ(profile_string("[SECTION]", "missing"), std::nullopt);
}

TEST(global_memory_table, runs_out_rather_than_reuse_a_living_handle)
{
    global_memory<int> blocks;
    // Handles are 16 bits wide and 0 means failure, so 65535 blocks use up all of them.
    for (int value = 1; value <= 0xFFFF; ++value)
        ASSERT_NE(blocks.allocate(value), 0);
    EXPECT_EQ(blocks.allocate(0), 0);
    blocks.free(7);
    EXPECT_EQ(blocks.find(7), nullptr);
    // 7 is the one free handle, so the search has to pass over the living ones to reach it. Handle
    // 8 still holds 8, since values were given out in step with handles.
    EXPECT_EQ(blocks.allocate(-1), 7);
    EXPECT_EQ(*blocks.find(8), 8);
}

} // namespace
} // namespace vesk::test
