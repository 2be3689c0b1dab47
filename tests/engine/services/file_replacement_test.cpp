/*
 * Checks that a file is replaced as a whole or left as it was, by making single file calls fail or
 * recording them through hooks. `replace` takes one replacement through its full path: begin,
 * write "new", commit. The other tests drive fcopy, fmove and output_stream, which report failures
 * in their own ways. Afterwards the tests look at the content, and often at the list of files, so
 * that a forgotten unfinished file would show up.
 */
#include "engine/services/files/file_replacement.h"

#include "engine/services/files/file_system.h"
#include "engine/services/files/output_stream.h"
#include "platform/testing/file_faults.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/scratch.h"

#include <cerrno>

namespace vesk::test {
namespace {

using namespace platform::testing;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

struct replacing_files : scratch_test {};

bool replace(std::string_view target, const replacement_options& options = {},
             const commit_options& commit = {})
{
    // Any failing step skips the ones after it, and the replacement is then destroyed uncommitted,
    // which must remove its unfinished file.
    file_replacement replacement(target, options);
    return replacement && xio_write(replacement.file(), "new") && replacement.commit(commit);
}

// The folder "work" behaves as if it lay on another file system.
file_call_hook with_work_elsewhere(const file_call_hook& hook)
{
    // A hook returns the errno a call is to fail with, or 0 to let it through. The refused renames
    // do not reach the inner hook, so it neither counts nor fails them.
    return [hook](const file_call& call) {
        return call.name == "rename" && call.path.find("work/") != std::string_view::npos
                   ? EXDEV
                   : hook(call);
    };
}

TEST_F(replacing_files, whichever_call_fails_the_target_is_whole_and_nothing_is_left)
{
    fs::create_directory("work");
    fs::create_symlink("a", "link");
    const int descriptors = open_descriptor_count();
    // The inner loop fails call 1, then call 2, and so on until a round has fewer calls than the
    // number to fail. If a clean replacement makes 9 calls, round 10 meets no fault and must
    // succeed, and the loop ends there. With "work" that last round has to manage without a rename
    // from that folder.
    for (const char* directory : {".", "work"})
        for (int number = 1, calls = 1; calls >= number - 1; ++number) {
            SCOPED_TRACE(std::string(directory) + ", call " + std::to_string(number));
            write_file("a", "old");
            fs::permissions("a", fs::perms{0640});
            const intercepted_files faulty(with_work_elsewhere(failing_call(number, EIO, calls)));
            const bool done =
                replace("link", {.keep_mode = true, .durable = true, .directory = directory});
            EXPECT_TRUE(done || calls >= number);
            // After a failure the content may still be new, since a call that follows the rename,
            // such as the sync of the directory, can be the one that fails.
            EXPECT_THAT(read_file("a"), ::testing::AnyOf("new", done ? "new" : "old"));
            EXPECT_EQ(fs::status("a").permissions(), fs::perms{0640});
            EXPECT_TRUE(fs::is_symlink("link"));
            EXPECT_THAT(list_files(), ElementsAre("a", "link"));
            EXPECT_EQ(open_descriptor_count(), descriptors);
        }
}

TEST_F(replacing_files, a_durable_file_is_synced_before_its_rename_and_its_directory_after)
{
    std::vector<std::string> calls;
    const intercepted_files seen(recording(calls));
    EXPECT_TRUE(replace("a", {.durable = true}));
    // The first sync keeps the new name from pointing at data that a crash could lose, and the
    // second makes the rename itself durable. Swapping sync and rename would break the first
    // promise.
    EXPECT_THAT(calls, ElementsAre("status", "open", "write", "sync", "close", "rename", "open",
                                   "sync", "close"));
}

TEST_F(replacing_files, attributes_are_set_and_a_racing_creation_is_refused)
{
    // The upper half is 21 * 512 + 2 * 32 + 3, or 3 February 2001, and the lower half is 12 << 11,
    // or 12:00.
    constexpr packed_datetime noon = 0x2A43'6000;
    EXPECT_TRUE(replace("a", {}, {.read_only = true, .modified = noon}));
    EXPECT_FALSE(is_writable("a"));
    EXPECT_EQ(file_mtime("a"), noon);

    write_file("b", "theirs");
    EXPECT_FALSE(replace("b", {}, {.existing = platform::if_exists::refuse}));
    EXPECT_EQ(platform::last_error(), platform::file_error::exists);
    EXPECT_EQ(read_file("b"), "theirs");
    EXPECT_THAT(list_files(), ElementsAre("a", "b"));
}

TEST_F(replacing_files, a_pipe_is_written_to_and_stays_a_pipe)
{
    ASSERT_EQ(run_program({"mkfifo", "pipe"}).exit_code, 0);
    // Holding both ends open lets the writers below open the pipe without waiting, and keeps what
    // they wrote until it is read.
    const auto ends = platform::file::open("pipe", {platform::access_mode::update});
    write_file("source", "+copy");
    EXPECT_TRUE(replace("pipe"));
    EXPECT_EQ(fcopy("source", "pipe", [] {}), copy_failure::none);
    ASSERT_TRUE(fs::is_fifo("pipe"));
    // Eight spare bytes keep the read from blocking if a writer delivered nothing; the dots would
    // then show in the result.
    ends.write("........");
    std::string received(8, '\0');
    ends.read(received.data(), received.size());
    EXPECT_EQ(received, "new+copy");
}

// So a caller is refused before it has changed anything else.
TEST_F(replacing_files, a_pipe_that_nobody_reads_is_refused_as_the_replacement_begins)
{
    platform::testing::written_pipe pipe("pipe", platform::testing::written_pipe::reader::absent);
    write_file("source", "copy");
    // Nothing is written or committed here: the constructor alone has to refuse.
    EXPECT_FALSE(file_replacement("pipe"));
    EXPECT_EQ(platform::last_error(), platform::file_error::refused_device);
    EXPECT_EQ(fcopy("source", "pipe", [] {}), copy_failure::create_destination);
    EXPECT_EQ(pipe.received(), "");
    EXPECT_THAT(list_files(), ElementsAre("pipe", "source"));
}

TEST_F(replacing_files, unfinished_files_are_never_mistaken_for_each_other)
{
    const replacement_options options{.directory = "", .name_format = "__vwlog_._v_"};
    file_replacement first("a", options);
    file_replacement second("b", options);
    xio_write(first.file(), "first");
    xio_write(second.file(), "second");
    write_file("elsewhere/__vwlog_._v_", "a stranger");
    // Both replacements share one name format, and the new working directory holds a stranger's
    // file of that very name. The commits must still find their own files and the targets in the
    // old directory.
    fs::current_path("elsewhere");

    EXPECT_TRUE(first.commit() && second.commit());
    EXPECT_EQ(read_file(root / "a"), "first");
    EXPECT_EQ(read_file(root / "b"), "second");
    EXPECT_THAT(list_files(root), ElementsAre("a", "b", "elsewhere/__vwlog_._v_"));
}

TEST_F(replacing_files, a_failed_copy_says_where_it_failed_and_spares_the_destination)
{
    write_file("a", "new");
    write_file("b", "old");
    EXPECT_EQ(fmove("missing", "b", [] {}), copy_failure::open_source);
    EXPECT_EQ(fcopy("a", "missing/b", [] {}), copy_failure::create_destination);
    // A failing close is reported as a failed write, because a system may announce a lost write
    // only then.
    for (const auto& [call, kind] : {std::pair{"read", copy_failure::read},
                                     {"write", copy_failure::write},
                                     {"close", copy_failure::write}}) {
        const intercepted_files faulty(failing(call, EIO));
        EXPECT_EQ(fcopy("a", "b", [] {}), kind) << call;
    }
    EXPECT_EQ(read_file("b"), "old");
    EXPECT_THAT(list_files(), ElementsAre("a", "b"));
}

TEST_F(replacing_files, a_move_between_file_systems_copies_and_then_deletes)
{
    write_file("work/a", "text");
    const intercepted_files split([](const file_call& call) {
        return call.name == "rename" && call.path == "work/a" ? EXDEV : 0;
    });
    // Both names mean the same file. Copying and then deleting would lose it, so this move must
    // leave it in place, as the next one proves.
    EXPECT_EQ(fmove("work/a", "./work/a", [] {}), copy_failure::none);
    EXPECT_EQ(fmove("work/a", "b", [] {}), copy_failure::none);
    EXPECT_EQ(read_file("b"), "text");
    EXPECT_THAT(list_files(), ElementsAre("b"));
}

TEST_F(replacing_files, a_stream_keeps_its_order_and_remembers_a_failure)
{
    const std::string large(100'000, 'x');
    write_file("a", "old");
    output_stream stream("a", output_stream::mode::truncate);
    // The large text must not overtake the "<" written before it, even if that is still held in a
    // buffer.
    EXPECT_TRUE(stream.write("<") && stream.write(large) && stream.write(">") && stream.close());
    EXPECT_TRUE(append_to_file("a", "!"));
    EXPECT_EQ(read_file("a"), '<' + large + ">!");

    stream = output_stream("a", output_stream::mode::append);
    {
        const intercepted_files full(failing("write", ENOSPC));
        stream.write(large);
    }
    // The fault is gone by now, but the earlier failure must still make close return false.
    stream.write("later");
    EXPECT_FALSE(stream.close());
}

} // namespace
} // namespace vesk::test
