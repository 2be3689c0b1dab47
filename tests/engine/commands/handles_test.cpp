/*
 * Checks how archives are opened, changed and committed, both through numbered handles and by
 * name. Archives are built byte by byte with labelled(), and a change made by label() adds one
 * more label, so the file can be compared whole with what labelled() gives for the expected
 * letters. Changes made through a handle wait for its close, while those made by name are
 * committed before the call returns. Several tests make file calls fail or kill the process, and
 * then look for a whole archive. The last tests cover the lists of archives, revision arguments
 * and names that come before any opening.
 */
#include "engine/archive/format/section_rewrite.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/framework/abort.h"
#include "engine/framework/config/settings.h"
#include "platform/testing/file_faults.h"
#include "tests/support/archive_bytes.h"

namespace vesk::test {
namespace {

using platform::testing::failing;
using platform::testing::file_call;
using platform::testing::intercepted_files;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr archive_use changing{archive_intent::change};

// An archive with a label of each of these one-letter names.
std::string labelled(std::string_view names)
{
    std::string header = bytes::record('P', hex("0002"));
    for (const char name : names)
        header += bytes::named('S', {name}, "1.1");
    return bytes::archive_of({"1.1"}, header);
}

class archive_handles : public scratch_test {
protected:
    // These are static because the callbacks below have to be plain functions, which cannot
    // capture the fixture.
    static inline std::vector<std::string> commits;
    static inline std::function<void()> on_yield;

    archive_handles()
    {
        VeskInit("vesk");
        settings.semDelay = 0;
        write_file("a.c_v", labelled(""));
        const auto changed = [](const char* archive, const char* workfile, uint32_t changes,
                                int16_t, int32_t) -> int16_t {
            EXPECT_EQ(changes, VESK_CHANGE_COMMITTED);
            // Reduced to the file name, so that a test can expect "a.c_v a.c" whatever the scratch
            // directory is.
            commits.push_back(std::filesystem::path(archive).filename().string() + ' ' + workfile);
            return 0;
        };
        const auto yield = []() -> int16_t {
            // The function is taken out before it runs, so yields that happen inside it find
            // nothing and cannot start it again.
            if (const auto once = std::exchange(on_yield, nullptr))
                once();
            return 0;
        };
        VeskRegisterCallback(VESK_CB_ARCHIVE_CHANGED, VESK_PROCEDURE(+changed));
        VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(+yield));
    }

    static int try_open(const char* name, VESK_FLAGS options, ARCHIVEHANDLE* handle)
    {
        return VeskOpenArchive(name, nullptr, 0, nullptr, 0, options, handle);
    }

    static ARCHIVEHANDLE open(const char* name = "a.c_v", VESK_FLAGS options = VESK_OPEN_UPDATE)
    {
        // 0 is a valid handle, so success is judged by the code and not by the number.
        ARCHIVEHANDLE handle = 0;
        EXPECT_EQ(try_open(name, options, &handle), VESK_OK) << name;
        return handle;
    }

    // A change that adds a label, notes when it is committed, and then ends as it is told to.
    auto label(
        char name, std::function<result()> ending = [] { return VESK_OK; })
    {
        // The label is already written when ending() runs, so an ending that fails, throws or
        // aborts tests whether written bytes are taken back.
        return [=, this](arc_context& archive) {
            header_records records = log_rewrite_header(archive);
            records.push_back(version_record(std::string{name}, {1, 1}));
            log_write_header(archive, records);
            // Runs after the commit, so settled names the labels that were really stored, in their
            // order.
            archive.after_commit.push_back([=, this] { settled += name; });
            return ending();
        };
    }

    // With VESK_NO_HANDLE the archive is opened by name, changed and committed here, so a failed
    // commit is the result. With a handle the commit, and its failure, come with the close.
    // Exceptions and aborts are turned into codes by recover.
    static result change(ARCHIVEHANDLE handle, archive_work work, std::string_view name = "a.c_v")
    {
        return recover([&] { return for_each_archive(handle, name, changing, {}, work); });
    }

    std::string settled;
};

TEST_F(archive_handles, slots_are_reused_from_the_top_and_checked)
{
    for (const int expected : {0, 1, 2})
        EXPECT_EQ(open("a.c", 0), expected);
    EXPECT_EQ(VeskCloseArchive(0), VESK_OK);
    EXPECT_EQ(VeskCancelUpdate(1), VESK_OK);
    // With 0 and 1 free below the open 2, the higher of the two is given out first.
    EXPECT_EQ(open("a.c", 0), 1);
    for (const ARCHIVEHANDLE bad : {0, 3, 0xFFFF}) {
        EXPECT_EQ(VeskCloseArchive(bad), VESK_E_BAD_ARCHIVE_HANDLE);
        EXPECT_EQ(VeskCancelUpdate(bad), VESK_E_BAD_ARCHIVE_HANDLE);
    }
    // Handle 1 is open, but was not opened for update.
    EXPECT_EQ(change(1, label('x')), VESK_E_BAD_ARCHIVE_HANDLE);
    EXPECT_EQ(VeskCloseAll(), VESK_OK);
    EXPECT_EQ(open(), 0);
}

TEST_F(archive_handles, opening_hands_out_the_paths_or_leaves_nothing_behind)
{
    char workfile[8];
    char archive[300];
    // The 7 is put back after each refusal, so finding VESK_NO_HANDLE shows that this very call
    // has set it.
    ARCHIVEHANDLE handle = 7;
    write_file("text.c_v", std::string(100, 'x'));
    const std::pair<const char*, result> refused[] = {
        {nullptr, VESK_E_INVALID_PARAMETER},         {"*.c_v", VESK_E_INVALID_PARAMETER},
        {"b.c", VESK_E_ARCHIVE_NOT_FOUND},           {"text.c_v(t.c)", VESK_E_BAD_ARCHIVE},
        {"a.c_v(longer.c)", VESK_E_BUFFER_OVERFLOW},
    };
    for (const auto& [name, code] : refused) {
        EXPECT_EQ(
            VeskOpenArchive(name, workfile, sizeof workfile, nullptr, 0, VESK_OPEN_UPDATE, &handle),
            code);
        EXPECT_EQ(std::exchange(handle, 7), VESK_NO_HANDLE);
        // A refusal must not leave a semaphore or a working copy behind, even where the archive
        // had been found before the fault.
        EXPECT_THAT(list_files(), ElementsAre("a.c_v", "text.c_v"));
    }

    write_file("projsem.$$$", "");
    EXPECT_EQ(try_open("a.c_v", VESK_OPEN_UPDATE, &handle), VESK_E_PROJECT_BUSY);
    // A busy project keeps out updates, not readers. The name other.c needs 8 bytes with its end
    // mark and just fits, where longer.c above was one too long.
    EXPECT_EQ(VeskOpenArchive("a.c_v(other.c)", workfile, sizeof workfile, archive, sizeof archive,
                              0, &handle),
              VESK_OK);
    EXPECT_EQ(handle, 0);
    EXPECT_STREQ(workfile, "other.c");
    EXPECT_EQ(archive, path_of("a.c_v"));
}

TEST_F(archive_handles, running_out_of_files_is_not_taken_for_a_bad_archive)
{
    ARCHIVEHANDLE handle = 0;
    result code = VESK_OK;
    // The bound ends the loop if opening never fails; code is then still VESK_OK and the check
    // below reports it.
    for (int count = 0; count < 100 && code == VESK_OK; ++count)
        code = try_open("a.c_v", 0, &handle);
    EXPECT_EQ(code, VESK_E_NO_HANDLES);
}

TEST_F(archive_handles, each_handle_keeps_its_own_exclusion)
{
    write_file("b.c_v", labelled(""));
    settings.shareLocal = settings.shareNet = 0; // readers need the semaphore too
    const ARCHIVEHANDLE first = open();
    VeskCloseArchive(open("b.c_v"));
    // The reader is let in although an update of the same process holds the archive. Its close
    // must leave the semaphore a.c_$ and the working copy, which belong to the first handle.
    VeskCloseArchive(open("a.c_v", 0));
    EXPECT_THAT(list_files(), ElementsAre("a.c_$", "a.c_v", "b.c_v", "vesk0000.tmp"));
    ARCHIVEHANDLE second = 0;
    EXPECT_EQ(try_open("a.c_v", VESK_OPEN_UPDATE, &second), VESK_E_FILE_BUSY);
    VeskCloseArchive(first);
    EXPECT_THAT(list_files(), ElementsAre("a.c_v", "b.c_v"));
}

TEST_F(archive_handles, a_reader_follows_an_update_in_place_that_no_share_mode_kept_out)
{
    settings.shareLocal = settings.shareNet = 0;
    settings.updateInPlace = 1;
    const ARCHIVEHANDLE reader = open("a.c_v", 0);
    ASSERT_EQ(change(VESK_NO_HANDLE, label('x')), VESK_OK);

    char pairs[16];
    int16_t count = 1;
    // The label came after the reader was opened, so it is found only if the handle does not rely
    // on the header it read at first.
    EXPECT_EQ(VeskVersionToRevision(reader, nullptr, "x", &count, pairs, sizeof pairs), VESK_OK);
}

TEST_F(archive_handles, a_callback_may_read_through_a_handle_in_use_but_not_take_it_away)
{
    const ARCHIVEHANDLE handle = open();
    // The change x is stored in the working copy but not committed, and the reader inside the
    // callback has to see it.
    EXPECT_EQ(change(handle, label('x')), VESK_OK);
    const ARCHIVEHANDLE idle = open("a.c_v", 0);
    const auto meddle = [&] {
        EXPECT_EQ(VeskCloseArchive(handle), VESK_E_FILE_BUSY);
        EXPECT_EQ(change(handle, label('z')), VESK_E_FILE_BUSY);
        // VeskCloseAll answers that one handle is in use, but still closes those that are not:
        // idle is gone afterwards.
        EXPECT_EQ(VeskCloseAll(), VESK_E_FILE_BUSY);
        const auto look = [](arc_context& archive) { return version_exists(archive, "x") ? 0 : 1; };
        EXPECT_EQ(with_handle(handle, {}, look), VESK_OK);
    };
    const auto interrupted = [&](arc_context& archive) {
        // The callback runs while this change has the handle in use. If no yield came, idle would
        // still be open at the end and its close would not fail as expected.
        on_yield = meddle;
        return label('y')(archive);
    };
    EXPECT_EQ(change(handle, interrupted), VESK_OK);
    EXPECT_EQ(VeskCloseArchive(idle), VESK_E_BAD_ARCHIVE_HANDLE);
    EXPECT_EQ(VeskCloseAll(), VESK_OK);
    // The x and y are there, and z is not, because the nested change was refused.
    EXPECT_EQ(read_file("a.c_v"), labelled("xy"));
}

TEST_F(archive_handles, a_working_copy_elsewhere_survives_a_change_of_directory_and_of_device)
{
    std::filesystem::permissions("a.c_v", std::filesystem::perms(0640));
    // The first name for a working copy is taken, so the next one must be used and the foreign
    // file left alone.
    write_file("work/vesk0000.tmp", "someone else's");
    settings.archiveWorkDir = "work";
    const ARCHIVEHANDLE handle = open();
    change(handle, label('x'));
    EXPECT_THAT(list_files("work"), ElementsAre("vesk0000.tmp", "vesk0001.tmp"));

    // From here on a relative path would lead into work, so the handle must have kept full paths.
    std::filesystem::current_path("work");
    // EXDEV is what rename answers across devices. The commit then has to bring the working copy
    // over in another way.
    const intercepted_files devices([](const file_call& call) {
        return call.name == "rename" && call.path.find("/work/") != npos ? EXDEV : 0;
    });
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(read_file(root / "a.c_v"), labelled("x"));
    // 0640 loses its write bit and keeps the rest.
    EXPECT_EQ(status(root / "a.c_v").permissions(), std::filesystem::perms(0440));
    EXPECT_THAT(list_files(root), ElementsAre("a.c_v", "work/vesk0000.tmp"));
}

TEST_F(archive_handles, a_kill_at_any_file_call_leaves_a_whole_archive)
{
    int exit_code = 1;
    // The call that kills moves on by one in each round. The loop ends with the first child that
    // finishes before reaching it and exits with 0.
    for (int fatal = 0; exit_code != 0; ++fatal) {
        // A killed child cleans up nothing, and a semaphore left by it would keep the next one
        // out.
        for (const std::string& left : list_files())
            std::filesystem::remove(left);
        write_file("a.c_v", labelled(""));
        const auto change_until_killed = [&] {
            int calls = 0;
            const intercepted_files kill([&](const file_call&) {
                if (calls++ == fatal)
                    std::_Exit(9);
                return 0;
            });
            return change(VESK_NO_HANDLE, label('x'));
        };
        exit_code = child_process(change_until_killed).wait();
        ASSERT_THAT(exit_code, ::testing::AnyOf(0, 9));
        ASSERT_THAT(read_file("a.c_v"), ::testing::AnyOf(labelled(""), labelled("x"))) << fatal;
    }
    EXPECT_EQ(read_file("a.c_v"), labelled("x"));
}

TEST_F(archive_handles, an_archive_is_created_only_with_its_first_change)
{
    const auto create = [](arc_context& archive) {
        log_write_bytes(archive.handle, labelled("c"));
        return VESK_OK;
    };
    const auto put = [&](const char* name, archive_work work) {
        return recover([&] { return with_created_archive({name, "n.c"}, create, work).code; });
    };
    EXPECT_EQ(put("n.c_v", label('x', [] { return VESK_E_PROMPT; })), VESK_E_PROMPT);
    EXPECT_THAT(list_files(), ElementsAre("a.c_v"));
    EXPECT_EQ(put("n.c_v", label('x')), VESK_OK);
    // The archive exists by now, so create does not run again and c appears once in the result.
    EXPECT_EQ(put("n.c_v", label('y')), VESK_OK);
    EXPECT_EQ(read_file("n.c_v"), labelled("cxy"));

    // Another program creates the archive between the change and its commit. Its file must win, as
    // renaming over it would destroy it.
    const auto rival = [] {
        write_file("r.c_v", "theirs");
        return VESK_OK;
    };
    EXPECT_EQ(put("r.c_v", label('z', rival)), VESK_E_ALREADY_EXISTS);
    EXPECT_EQ(read_file("r.c_v"), "theirs");
    EXPECT_EQ(settled, "xy");
}

// With a working copy, and in place.
class archive_updates : public archive_handles, public ::testing::WithParamInterface<bool> {
protected:
    archive_updates() { settings.updateInPlace = GetParam(); }

    void expect_archive(std::string_view labels)
    {
        EXPECT_EQ(read_file("a.c_v"), labelled(labels));
        // Compares the labels told to after_commit with those in the file, so a commit that is
        // announced but not stored, or the reverse, fails here.
        EXPECT_EQ(settled, labels);
        EXPECT_THAT(list_files(), ElementsAre("a.c_v"));
    }
};

INSTANTIATE_TEST_SUITE_P(in_place, archive_updates, ::testing::Bool());

TEST_P(archive_updates, a_close_commits_the_changes_that_succeeded_and_no_part_of_the_others)
{
    const ARCHIVEHANDLE handle = open();
    EXPECT_EQ(change(handle, label('a')), VESK_OK);
    // The change has written x before it fails, so the working state has to go back to what it was
    // after a, and the handle stays usable for b.
    EXPECT_EQ(change(handle, label('x', [] { return VESK_E_NO_GROUP; })), VESK_E_NO_GROUP);
    EXPECT_EQ(change(handle, label('y', []() -> result { throw std::bad_alloc(); })),
              VESK_E_NO_MEMORY);
    EXPECT_EQ(change(handle, label('b')), VESK_OK);
    EXPECT_EQ(settled, "");
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
    expect_archive("ab");
    EXPECT_FALSE(is_writable("a.c_v"));
    // Two changes through one handle make one commit, and so one call of the callback.
    EXPECT_THAT(commits, ElementsAre("a.c_v a.c"));
}

TEST_P(archive_updates, a_cancel_or_an_abort_leaves_the_archive_as_it_was)
{
    // The archive starts read-only. An update in place has to lift that for writing and restore it
    // when it gives up.
    std::filesystem::permissions("a.c_v", std::filesystem::perms(0444));
    const ARCHIVEHANDLE handle = open();
    EXPECT_EQ(change(handle, label('x')), VESK_OK);
    EXPECT_EQ(change(handle, label('y')), VESK_OK);
    EXPECT_EQ(VeskCancelUpdate(handle), VESK_OK);
    expect_archive("");

    const auto abort = []() -> result { vcs_abort(VESK_E_PROMPT); };
    EXPECT_EQ(change(VESK_NO_HANDLE, label('z', abort)), VESK_E_PROMPT);
    expect_archive("");
    EXPECT_FALSE(is_writable("a.c_v"));
    EXPECT_THAT(commits, IsEmpty());
    // Slot 0 is free again, so neither the cancel nor the abort has kept a handle.
    EXPECT_EQ(open(), 0);
}

TEST_P(archive_updates, a_failed_commit_is_the_answer_and_gives_everything_up)
{
    for (const bool by_name : {true, false}) {
        const ARCHIVEHANDLE handle = by_name ? VESK_NO_HANDLE : open();
        // Declared after the opening, so the failing sync strikes the change or the commit and not
        // the open.
        const intercepted_files full(failing("sync", ENOSPC));
        const result changed = change(handle, label('x'));
        EXPECT_EQ(by_name ? changed : VeskCloseArchive(handle), VESK_E_WRITE_FAILED);
        expect_archive("");
    }
    EXPECT_THAT(commits, IsEmpty());
}

TEST_P(archive_updates, whichever_file_call_fails_the_archive_is_whole)
{
    // The loop goes on while the run reached the call that was to fail; calls starts at 1 to let
    // the first round in.
    for (int fatal = 0, calls = 1; calls > fatal; ++fatal) {
        write_file("a.c_v", labelled(""));
        settled.clear();
        calls = 0;
        result code = VESK_OK;
        {
            const intercepted_files one(
                [&](const file_call&) { return calls++ == fatal ? EIO : 0; });
            code = change(VESK_NO_HANDLE, label('x'));
        }
        const bool stored = read_file("a.c_v") == labelled("x");
        // A failure after the new archive is in place may be reported although x is stored. The
        // reverse, success with the old archive, is not accepted.
        EXPECT_TRUE(stored || (code != VESK_OK && read_file("a.c_v") == labelled(""))) << fatal;
        EXPECT_TRUE(stored || settled.empty()) << fatal;
        ASSERT_THAT(list_files(), ElementsAre("a.c_v")) << fatal;
    }
}

TEST_F(archive_handles, a_loop_goes_on_or_stops_and_answers_the_last_failure)
{
    for (const char* name : {"b.c_v", "c.c_v"})
        write_file(name, labelled(""));
    const std::vector<archive_names> list{{"a.c_v"}, {"b.c_v"}, {"gone.c_v"}, {"c.c_v"}};
    // The work on a.c_v fails with VESK_E_NO_GROUP and the visits go on unless a rule stops them.
    // The missing third archive then replaces that code, unless it is skipped, and the later
    // success of c.c_v does not clear it.
    const struct {
        loop_rules rules;
        const char* visited;
        result code;
    } cases[] = {
        {{}, "ab", VESK_E_ARCHIVE_NOT_FOUND},
        {{.unopened = failed_open::go_on}, "abc", VESK_E_ARCHIVE_NOT_FOUND},
        {{.unopened = failed_open::skip_missing}, "abc", VESK_E_NO_GROUP},
        {{.stop_at_failure = true}, "a", VESK_E_NO_GROUP},
    };
    for (const auto& each : cases) {
        std::string visited;
        const auto first_fails = [&](arc_context& archive) {
            // The fifth character from the end is the letter in front of .c_v.
            visited += archive.path.end()[-5];
            return visited == "a" ? VESK_E_NO_GROUP : VESK_OK;
        };
        EXPECT_EQ(for_each_archive(list, {}, each.rules, first_fails), each.code);
        EXPECT_EQ(visited, each.visited);
    }
    EXPECT_EQ(change(VESK_NO_HANDLE, label('x'), "*.h_v"), VESK_OK);
    EXPECT_EQ(change(VESK_NO_HANDLE, label('x'), "*.c_v"), VESK_OK);
    EXPECT_EQ(settled, "xxx");
}

TEST_F(archive_handles, wildcards_become_pairs_by_the_rules_of_the_operation)
{
    write_file("w.c", "");
    // Written to make dir a directory, which the rules treat differently from a file.
    write_file("dir/x", "");
    const struct {
        archive_names arguments;
        list_rules rules;
        std::string expected;
    } cases[] = {
        {{"*.c_v", "w.c"}, {}, "a.c_v()"},
        {{"*.c_v", "w.c"}, {.workfile = beside_wildcard::kept}, "a.c_v(w.c)"},
        {{"*.c_v", "dir"}, {.workfile = beside_wildcard::directory_only}, "a.c_v(dir)"},
        {{"*.c_v", "w.c"}, {.workfile = beside_wildcard::directory_only}, "24"},
        {{"*.c_v", "dir"}, {.workfile = beside_wildcard::refused}, "24"},
        {{"", "*.c"}, {}, "(w.c)"},
        {{"dir", "*.c"}, {.workfile_wildcard = without_directory::literal}, "dir(w.c)"},
        {{"a.c_v", "*.c"}, {}, "76"},
        {{"a.c_v", "*.c"}, {.workfile_wildcard = without_directory::warn}, "a.c_v(w.c)"},
        {{"a.c_v", "*.c"}, {.workfile_wildcard = without_directory::literal}, "a.c_v(*.c)"},
        {{"", "*.h"}, {}, ""},
        {{"", "*.h"}, {.unmatched = no_match::fail}, "2"},
    };
    for (const auto& each : cases) {
        std::string listed;
        const result code = attempt([&] {
            for (const archive_names& names : list_archives(each.arguments, each.rules))
                listed += names.archive + '(' + names.workfile + ')';
        });
        // A refusal shows as its code in digits, anything else as the pairs, so one column can
        // hold both.
        EXPECT_EQ(code ? std::to_string(code) : listed, each.expected);
    }
}

TEST_F(archive_handles, revision_arguments_lose_their_marks_and_gain_the_default)
{
    // Gives the text without its mark, the kind as a number, and how much of the archive has to be
    // read for it.
    const auto seen = [](const char* argument) {
        const rev_argument read = rev_arg_kind(argument);
        return read.text.value_or("null") + ' ' + std::to_string(static_cast<int>(read.kind)) +
               (rev_read_depth(argument) == read_scope::head ? " head" : " all");
    };
    EXPECT_EQ(seen(nullptr), "null 0 head");
    EXPECT_EQ(seen(""), " 0 head");
    EXPECT_EQ(seen("\2qa"), "qa 2 all");
    EXPECT_EQ(seen("\4qa"), "qa 0 all");
    EXPECT_EQ(seen("\2-"), " 0 all");
    // A mark with no name behind it is refused, whereas the empty argument above is accepted.
    EXPECT_EQ(attempt([] { rev_arg_kind("\1"); }), VESK_E_INVALID_PARAMETER);
    settings.defVers = "stable";
    EXPECT_EQ(seen(nullptr), "stable 1 all");
    // The dash asks for no version, which keeps the configured default from stepping in.
    EXPECT_EQ(seen("-"), " 0 head");
}

TEST_F(archive_handles, archives_are_recognised_and_named)
{
    write_file("short", labelled("").substr(0, 24));
    const std::tuple<const char*, result, int> cases[] = {{"a.c_v", VESK_OK, 1},
                                                          {"short", VESK_OK, 0},
                                                          {"gone", VESK_E_ARCHIVE_NOT_FOUND, 0},
                                                          {nullptr, VESK_E_INVALID_PARAMETER, 0}};
    for (const auto& [name, code, expected] : cases) {
        // Starts at neither answer, so even the failing calls must be seen to write a 0.
        int16_t answer = 5;
        EXPECT_EQ(VeskIsArchive(name, &answer), code);
        EXPECT_EQ(answer, expected);
    }
    // Exactly the 9 characters of src/n.h_v and the end mark; one byte less has to be refused.
    char name[10];
    EXPECT_EQ(VeskComputeArchiveName("src/n.h", name, sizeof name), VESK_OK);
    EXPECT_STREQ(name, "src/n.h_v");
    EXPECT_EQ(VeskComputeArchiveName("src/n.h", name, sizeof name - 1), VESK_E_BUFFER_OVERFLOW);
}

} // namespace
} // namespace vesk::test
