// Checking out: which revision is taken, and what the workfile is like afterwards.
#include "engine/archive/format/log_writer.h"
#include "engine/archive/open_archive.h"
#include "engine/services/files/file_system.h"
#include "platform/testing/file_faults.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/engine.h"

#include <cerrno>
#include <optional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vesk::test {
namespace {

using ::testing::ElementsAre;

constexpr packed_datetime new_year(int year)
{
    return date_pack({year, 1, 1});
}

// Each revision's text is its number. The trunk's workfiles date from 1991, 1992 and 1993, and each
// was checked in ten years later; the branch from 1.2 followed in 2004 and 2005.
class checkout : public engine_test {
protected:
    checkout()
    {
        add({1, 1}, nullptr, 1991);
        add({1, 2}, "1.1", 1992);
        add({1, 3}, "1.2", 1993);
        add({1, 2, 1, 0}, "1.2", 1994);
        add({1, 2, 1, 1}, "1.2.1", 1995);
    }

    static void add(const rev_num& number, const char* parent, int year)
    {
        add_revision("a.c", rev_to_string(number), parent);
        open_archive opened("a.c_v", archive_mode::update, read_scope::everything);
        arc_context& archive = opened.context();
        const log_cursor records = archive.records_of(*rev_find_node(archive, number));
        xio_seek(archive.handle, log_find_tag(records, tag::workfile_time)->start);
        log_write_record(archive.handle, long_record(tag::workfile_time, new_year(year)));
        log_write_record(archive.handle, long_record(tag::checkin_time, new_year(year + 10)));
        opened.commit();
    }

    // The text that a check-out writes, or what it did instead.
    static std::string taken(const get_arguments& arguments)
    {
        std::filesystem::remove("a.c");
        const int code = check_out("a.c", arguments);
        if (code != VESK_OK)
            return "result " + std::to_string(code);
        return file_exists("a.c") ? read_file("a.c") : "nothing";
    }
};

TEST_F(checkout, chooses_by_number_and_by_date)
{
    EXPECT_EQ(taken({}), "1.3");
    EXPECT_EQ(taken({.revision = "1.2.1"}), "1.2.1.1");
    EXPECT_EQ(taken({.before = "12/31/2002"}), "1.2");
    EXPECT_EQ(taken({.before = "1/1/2001 0:00:00"}), "1.1");
    EXPECT_EQ(taken({.revision = "1.2.1", .before = "6/1/2004"}), "1.2.1.0");

    // A branch leads back to where it starts, and no further; a revision on it only to its first.
    EXPECT_EQ(taken({.revision = "1.2.1", .before = "6/1/2003"}), "1.2");
    EXPECT_EQ(taken({.revision = "1.2.1", .before = "6/1/2001"}), "result 18");
    EXPECT_EQ(taken({.revision = "1.2.1.1", .before = "6/1/2003"}), "result 18");

    EXPECT_EQ(taken({.before = "6/1/2001", .from = "1/1/1993"}), "1.3");
    EXPECT_EQ(taken({.from = "1/2/1993"}), "nothing");
}

TEST_F(checkout, takes_a_group_from_above_and_assigns_it_when_locking)
{
    configure("PROMOTE dev qa\nJOURNAL\n");
    add_revision("a.c", "1.1.1.0", "1.1", {.version = "mine"});
    ASSERT_EQ(VeskPromote(VESK_NO_HANDLE, "a.c_v", "dev"), VESK_OK);
    EXPECT_EQ(taken({.group = "dev"}), "1.1.1.0");

    listen_to_changes();
    EXPECT_EQ(taken({.options = VESK_GET_LOCK}), "1.1.1.0");
    EXPECT_EQ(changes.at(0).changes, 0x208004u);
    EXPECT_THAT(read_file("journal.vcs"), ::testing::EndsWith("get -gdev  -l1.1.1.0\r\n"));
    EXPECT_EQ(get("a.c", "\2dev"), "1.1.1.0");

    configure("PROMOTE other qa\nDEFAULTVERSION 1.1\n");
    EXPECT_EQ(taken({.group = "other"}), "1.1.1.0");
}

TEST_F(checkout, gives_the_workfile_its_time_and_protection)
{
    ASSERT_EQ(taken({}), "1.3");
    EXPECT_FALSE(is_writable("a.c"));
    EXPECT_EQ(file_mtime("a.c"), new_year(1993));

    // A read-only workfile is replaced without a question, unless it is new enough.
    ASSERT_EQ(check_out("a.c", {.options = VESK_GET_IF_NEWER | VESK_GET_WRITABLE}), VESK_OK);
    EXPECT_FALSE(is_writable("a.c"));
    ASSERT_EQ(
        check_out("a.c", {.revision = "1.2.1",
                          .options = VESK_GET_IF_NEWER | VESK_GET_WRITABLE | VESK_GET_KEEP_TIME}),
        VESK_OK);
    EXPECT_TRUE(is_writable("a.c"));
    EXPECT_GT(file_mtime("a.c"), new_year(2020));
}

TEST_F(checkout, asks_about_a_locked_revision_a_branch_and_a_writable_workfile)
{
    configure("MULTILOCK\nBRANCHWARN\n");
    ASSERT_EQ(lock("a.c", "1.1", "bob"), VESK_OK);
    answer_questions(VESK_REPLY_YES);
    output();
    ASSERT_EQ(check_out("a.c", {.revision = "1.1", .options = VESK_GET_LOCK}), VESK_OK);

    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].text, "Rev 1.1 in archive \"" + path_of("a.c_v") +
                                     "\" already locked.\nApply additional lock?");
    EXPECT_EQ(questions[1].kind, VESK_ASK_LOCK_MAKES_BRANCH);
    EXPECT_EQ(questions[2].text, "A writable \"a.c\" exists, check out anyway?");
    EXPECT_EQ(output(), "a.c <- a.c_v\nrev 1.1 locked for 1.1.2.0\n");
    EXPECT_TRUE(is_writable("a.c"));
}

TEST_F(checkout, expands_keywords_only_when_asked_and_can_write_to_the_output)
{
    add_revision("a.c", "$Revision$ $Author$\n");
    write_file("a.c", "mine");
    const KEYWORDINFO stripped{.strip = 1};
    const KEYWORDINFO renamed{.author = "someone"};
    output();
    quiet = 1;
    for (const KEYWORDINFO* keywords :
         {&stripped, &renamed, static_cast<const KEYWORDINFO*>(nullptr)})
        ASSERT_EQ(check_out("a.c", {.keywords = keywords, .options = VESK_GET_TO_STDOUT}), VESK_OK);

    EXPECT_EQ(output(), "$Revision$ $Author$\r\n"
                        "$Revision:   1.4  $ $Author:   someone  $\r\n"
                        "$Revision:   1.4  $ $Author:   ann  $\n");
    EXPECT_EQ(read_file("a.c"), "mine");
}

TEST_F(checkout, takes_names_wildcards_directories_and_handles)
{
    ASSERT_EQ(put("b.c", "b"), VESK_OK);
    std::filesystem::create_directory("out");
    EXPECT_EQ(check_out("out", {.archive = "*.c_v", .revision = "1.2"}), VESK_E_NO_REVISION);
    EXPECT_EQ(check_out("", {.archive = "b.c_v(out/copy.c)"}), VESK_OK);
    EXPECT_THAT(list_files("out"), ElementsAre("a.c", "copy.c"));

    // A workfile without an archive is passed over.
    EXPECT_EQ(check_out("out/*.c", {.archive = "."}), VESK_OK);
    EXPECT_EQ(read_file("out/a.c"), "1.3");

    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    ASSERT_EQ(VeskOpenArchive("b.c", nullptr, 0, nullptr, 0, 0, &handle), VESK_OK);
    EXPECT_EQ(check_out("out", {.handle = handle}), VESK_OK);
    EXPECT_EQ(read_file("out/b.c"), "b");
    EXPECT_EQ(check_out("b.c_v", {.handle = handle}), VESK_E_SAME_NAME);
    EXPECT_EQ(check_out("", {.handle = handle, .options = VESK_GET_LOCK}),
              VESK_E_BAD_ARCHIVE_HANDLE);
}

TEST_F(checkout, keeps_the_old_workfile_when_it_fails_or_is_cancelled)
{
    write_file("a.c", "mine");
    const auto before = folder_state();
    {
        const platform::testing::intercepted_files full(
            platform::testing::failing("write", ENOSPC));
        EXPECT_EQ(check_out("a.c", {.options = VESK_GET_OVERWRITE}), VESK_E_WRITE_FAILED);
    }
    listen_to_changes([](const heard_change&) { return 1; });
    EXPECT_EQ(lock("a.c"), VESK_E_USER_ABORTED);
    EXPECT_EQ(folder_state(), before);
}

// Naming reads the archive's signature, and the check-out reads on in that file. A semaphore must
// come before the reading, and the archive may have been replaced while it was awaited.
TEST_F(checkout, reads_the_file_that_naming_opened_unless_a_semaphore_came_between)
{
    using platform::testing::file_call;
    ASSERT_EQ(put("b.c", "theirs"), VESK_OK);
    std::filesystem::rename("b.c_v", "other");
    int opened = 0;
    const auto count_opens = [&](const file_call& call) {
        opened += call.name == "open" && std::filesystem::path(call.path).filename() == "a.c_v";
        return 0;
    };
    {
        const platform::testing::intercepted_files seen(count_opens);
        ASSERT_EQ(check_out("a.c"), VESK_OK);
    }
    EXPECT_EQ(read_file("a.c"), "1.3");
    EXPECT_EQ(opened, 1);

    configure("NOSHARE\n");
    const platform::testing::intercepted_files replaced([](const file_call& call) {
        if (call.name == "open" && call.path.ends_with("a.c_$"))
            std::filesystem::rename("other", "a.c_v");
        return 0;
    });
    EXPECT_EQ(check_out("a.c", {.options = VESK_GET_OVERWRITE}), VESK_OK);
    EXPECT_EQ(read_file("a.c"), "theirs");
}

// An updater that waits for the semaphore must not keep another one waiting for its share mode.
TEST_F(checkout, lets_go_of_what_naming_opened_before_it_waits_to_lock)
{
    bool taken_alone = false;
    const platform::testing::intercepted_files semaphore(
        [&](const platform::testing::file_call& call) {
            if (call.name == "open" && call.path.ends_with("a.c_$"))
                taken_alone = nobody_holds("a.c_v");
            return 0;
        });
    EXPECT_EQ(lock("a.c"), VESK_OK);
    EXPECT_TRUE(taken_alone);
}

// A check-out that awaits its archive tells the host the archive's name as it was made, and keeps
// nothing open for itself that the host names meanwhile.
TEST_F(checkout, awaits_its_archive_by_its_name_and_keeps_nothing_that_the_host_named)
{
    ASSERT_EQ(put("b.c", "other"), VESK_OK);
    configure("SEMAPHOREDELAY 0\n");
    static int rival = -1;
    static std::string awaited;
    static bool free_to_lock = false;
    rival = ::open("a.c_v", O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(rival, LOCK_EX | LOCK_NB), 0);
    const auto look_at_other = [](const char* file, int16_t, int32_t) -> int16_t {
        if (rival >= 0) {
            awaited = file;
            ::close(std::exchange(rival, -1));
            ::configure("b.c_v", nullptr, nullptr, 1, 0, nullptr);
            free_to_lock = nobody_holds("b.c_v");
        }
        return 0;
    };
    VeskRegisterCallback(VESK_CB_SEMAPHORE_WAIT, VESK_PROCEDURE(+look_at_other));
    EXPECT_EQ(check_out("a.c", {.options = VESK_GET_OVERWRITE}), VESK_OK);
    EXPECT_EQ(read_file("a.c"), "1.3");
    EXPECT_EQ(awaited, "a.c_v");
    EXPECT_TRUE(free_to_lock);
}

// Before the lock is taken, so nothing else changes when it is refused.
TEST_F(checkout, writes_into_a_pipe_that_is_read_and_refuses_one_that_is_not)
{
    using platform::testing::written_pipe;
    configure("JOURNAL\n");
    listen_to_changes();
    const std::string archive = read_file("a.c_v");
    const auto refused = [](const get_arguments& arguments) {
        written_pipe unread("p.c", written_pipe::reader::absent);
        EXPECT_EQ(check_out("p.c", arguments), VESK_E_WRITE_FAILED);
        EXPECT_EQ(unread.received(), "");
        EXPECT_TRUE(std::filesystem::is_fifo("p.c"));
    };
    constexpr VESK_FLAGS locking = VESK_GET_OVERWRITE | VESK_GET_LOCK;
    refused({.archive = "a.c_v", .options = VESK_GET_OVERWRITE});
    refused({.archive = "a.c_v", .options = locking});
    const ARCHIVEHANDLE handle = open_for_update("a.c_v");
    refused({.handle = handle, .options = locking});
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(read_file("a.c_v"), archive);
    EXPECT_FALSE(file_exists("journal.vcs"));
    EXPECT_TRUE(changes.empty());

    written_pipe read("p.c", written_pipe::reader::present);
    EXPECT_EQ(check_out("p.c", {.archive = "a.c_v", .options = locking}), VESK_OK);
    EXPECT_EQ(read.received(), "1.3");
    EXPECT_EQ(check_out("/dev/null", {.archive = "a.c_v", .options = VESK_GET_OVERWRITE}), VESK_OK);
}

// What a device or a pipe has taken cannot be taken back, but the lock is taken only once it has
// taken the whole text. The text is more than the pipe of a reader who leaves holds.
TEST_F(checkout, a_device_or_a_pipe_that_refuses_the_text_gets_no_lock)
{
    using platform::testing::written_pipe;
    add_revision("a.c", std::string(4 * written_pipe::capacity, 'x'));
    configure("JOURNAL\n");
    listen_to_changes();
    const std::string archive = read_file("a.c_v");
    for (const char* workfile : {"/dev/full", "p.c"})
        for (const bool by_handle : {false, true}) {
            std::optional<written_pipe> pipe;
            if (workfile == std::string_view("p.c"))
                pipe.emplace(workfile, written_pipe::reader::leaves);
            const ARCHIVEHANDLE handle = by_handle ? open_for_update("a.c_v") : VESK_NO_HANDLE;
            EXPECT_EQ(check_out(workfile, {.handle = handle,
                                           .archive = by_handle ? nullptr : "a.c_v",
                                           .options = VESK_GET_OVERWRITE | VESK_GET_LOCK}),
                      VESK_E_WRITE_FAILED)
                << workfile << (by_handle ? " by handle" : " by name");
            if (by_handle) {
                EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
            }
            EXPECT_TRUE(read_file("a.c_v") == archive) << workfile;
        }
    EXPECT_FALSE(file_exists("journal.vcs"));
    EXPECT_TRUE(changes.empty());
}

} // namespace
} // namespace vesk::test
