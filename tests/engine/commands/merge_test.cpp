/*
 * Merges two changed texts with the base they came from, and checks the merged text, the conflict
 * count, the result code and what is left in the folder. The early tests write the files base, one
 * and two and merge them through the fixture's helpers, first from a fixed table, then from seeded
 * random texts that are held to general rules or to git's answer. The later ones take revisions
 * from archives, by name or through an open handle, and let the configuration pick them in
 * automatic merges. Tests of refusals, cancels and failed writes compare snapshots of the folder
 * from before and after. The progress and cancel callbacks are plain functions, so they share
 * state with their tests through globals.
 */
#include "platform/testing/file_faults.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/engine.h"
#include "tests/support/random_text.h"

#include <cerrno>
#include <functional>
#include <map>
#include <optional>

namespace vesk::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;

// Passed as the handle when the operands are given by name and no archive is open.
constexpr ARCHIVEHANDLE by_name = VESK_NO_HANDLE;

// The expected text of one conflict. The marker lines end in CR LF whatever ends the texts use,
// and a side that deleted its lines adds nothing between its markers. A side whose last line has
// no end must be passed with the "\r\n" that the merge adds.
std::string conflict(const std::string& first, const std::string& second,
                     const std::string& first_label = "one",
                     const std::string& second_label = "two")
{
    return ">>>>>>>>>>  " + first_label + "\r\n" + first + "<<<<<<<<<<  " + second_label + "\r\n" +
           second + "==========\r\n";
}

class merge : public engine_test {
protected:
    // The names are fixed because merge_files, the default conflict labels and the git command
    // line all refer to them.
    static void write_texts(std::string_view base, std::string_view first, std::string_view second)
    {
        write_file("base", base);
        write_file("one", first);
        write_file("two", second);
    }

    // With a null output_file the result replaces the second branch, the file two. The conflict
    // count goes into the fixture's member, where the tests read it.
    int merge_files(const char* output_file, VESK_FLAGS options = 0,
                    VESK_CALLBACK progress = nullptr)
    {
        return VeskMerge2(by_name, "base", nullptr, "one", nullptr, "two", nullptr, output_file,
                          &conflicts, progress, options);
    }

    // The overwrite option lets one test call this many times, since out is still there from the
    // call before.
    std::string merged(std::string_view base, std::string_view first, std::string_view second)
    {
        write_texts(base, first, second);
        EXPECT_EQ(merge_files("out", VESK_MERGE_OVERWRITE), VESK_OK);
        return read_file("out");
    }

    // Merges revisions of one archive, given by name or by handle. A null base leaves the merge to
    // find the common ancestor. A failure comes back as text such as "<result 18>", so callers can
    // compare it like a merged text, and an out left by an earlier merge is not mistaken for this
    // one's.
    static std::string merged_revisions(const char* name, const char* base, const char* first,
                                        const char* second, ARCHIVEHANDLE handle = by_name)
    {
        const int code = VeskMerge(handle, name, base, nullptr, first, nullptr, second, "out",
                                   VESK_MERGE_OVERWRITE);
        return code == VESK_OK ? read_file("out") : "<result " + std::to_string(code) + ">";
    }

    // Starts at -1 so that a count that was not stored cannot pass for a merge without conflicts.
    std::int16_t conflicts = -1;
};

TEST_F(merge, gives_these_texts)
{
    // Deletions that overlap are no conflict: one branch drops b and c, the other c and d, and a
    // remains. The same insertion in both branches appears once. Where one deletes b and c and the
    // other puts x between them, b goes quietly and the conflict starts at x, with c on the second
    // side. Where one replaces a and the other a to c, the conflict spans a to c.
    const struct {
        std::string base, first, second, wanted;
        int conflicts;
    } cases[] = {
        {"a\nb\nc\n", "a\nc\n", "a\nb\nc\nd\n", "a\nc\nd\n", 0},
        {"a\nb\nc\nd\n", "a\nd\n", "a\nb\n", "a\n", 0},
        {"a\nb\n", "a\nx\nb\n", "a\nx\nb\ny\n", "a\nx\nb\ny\n", 0},
        {"a\nb\n", "a\nx\nb\n", "a\ny\nb\n", "a\n" + conflict("x\n", "y\n") + "b\n", 1},
        {"a\nb\nc\nd\n", "a\nd\n", "a\nb\nx\nc\nd\n", "a\n" + conflict("", "x\nc\n") + "d\n", 1},
        {"a\nb\nc\nd\n", "x\nb\nc\nd\n", "y\nd\n", conflict("x\nb\nc\n", "y\n") + "d\n", 1},
        {"a\nb\nc\n", "x\nb\nx", "y\nb\ny",
         conflict("x\n", "y\n") + "b\n" + conflict("x\r\n", "y\r\n"), 2},
        // A last line without an end is not joined to what the other branch brings.
        {"a\nb\n", "a\nx", "a\nb\ny\n", "a\nx\r\ny\n", 0},
        {"a\nb\nc\n", "a\nx", "a\nb\ny\n", "a\nx\r\n" + conflict("", "y\n"), 1},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(merged(each.base, each.first, each.second), each.wanted);
        EXPECT_EQ(conflicts, each.conflicts) << each.wanted;
    }
}

TEST_F(merge, takes_a_change_that_one_branch_or_both_have_made)
{
    // If one branch equals the base, the other must come out unchanged, and two equal branches
    // must give that same text. The seed in the message is enough to repeat a failing pair.
    for (unsigned seed = 0; seed < 120; ++seed) {
        const auto [base, changed] = text_generator(seed).awkward_pair();
        ASSERT_EQ(merged(base, base, changed), changed) << "seed " << seed;
        ASSERT_EQ(merged(base, changed, base), changed) << "seed " << seed;
        ASSERT_EQ(merged(base, changed, changed), changed) << "seed " << seed;
    }
}

TEST_F(merge, never_loses_an_added_line)
{
    for (unsigned seed = 0; seed < 200; ++seed) {
        text_generator generator(seed);
        const auto base = generator.lines(generator.below(30), 2 + seed);
        // Shared by both branches, so its size numbers the lines from "new 0" to "new 5" without a
        // repeat. That is what makes the count of exactly one below meaningful, even for lines
        // that end up inside a conflict.
        std::vector<std::string> added;
        const auto branch = [&] {
            // The random edits come before the insertions, so they cannot remove a line that was
            // just added.
            auto text = generator.edited(base, 2 + seed);
            for (int count = 0; count < 3; ++count) {
                added.push_back("new " + std::to_string(added.size()) + '\n');
                // The + 1 makes the end of the text a possible place too, and keeps the bound
                // above zero when the text is empty.
                text.insert(text.begin() + generator.below(text.size() + 1), added.back());
            }
            return joined(text);
        };
        // Made in a statement of its own because both calls draw from the same generator. As two
        // arguments of one call, their order would be unspecified and a seed might not give the
        // same texts everywhere.
        const std::string first = branch();
        const auto result = lines_of(merged(joined(base), first, branch()));
        for (const std::string& line : added)
            ASSERT_THAT(result, Contains(line).Times(1)) << "seed " << seed;
    }
}

TEST_F(merge, agrees_with_git_where_the_edits_are_far_apart)
{
    for (unsigned seed = 0; seed < 20; ++seed) {
        text_generator generator(seed);
        std::string base, branches[2];
        for (int part = 0; part < 6; ++part) {
            const auto lines = generator.lines(15, 1'000'000);
            // Seven lines that both branches keep separate one edited part from the next, so that
            // edits by different branches do not touch.
            const std::string gap = "}\n" + joined(generator.lines(5, 1'000'000)) + "{\n";
            base += joined(lines) + gap;
            // The branches take turns: the even parts are edited in the first and the odd ones in
            // the second, while the other branch keeps the lines as they are.
            branches[part % 2] += joined(generator.edited(lines, 1'000'000)) + gap;
            branches[1 - part % 2] += joined(lines) + gap;
        }
        const std::string ours = merged(base, branches[0], branches[1]);
        // Reads the files that merged has just written, so it has to come after it. The base goes
        // in the middle, and -p prints the result instead of replacing one. An exit code of 0
        // means that git found no conflict either.
        const auto theirs = run_program({"git", "merge-file", "-p", "one", "base", "two"});
        ASSERT_EQ(theirs.exit_code, 0);
        ASSERT_EQ(ours, theirs.output) << "seed " << seed;
    }
}

TEST_F(merge, asks_before_it_replaces_a_file_which_may_be_any_of_its_own)
{
    write_texts("a\nb\n", "x\na\nb\n", "a\nb\ny\n");
    const auto before = folder_state();
    output();
    // With both options given the refusal wins, and no question is asked.
    EXPECT_EQ(merge_files(nullptr, VESK_MERGE_OVERWRITE | VESK_MERGE_NO_OVERWRITE),
              VESK_E_OVERWRITE);
    EXPECT_THAT(output(), HasSubstr(": Output file \"two\" already exists.\n"));
    answer_questions(VESK_REPLY_NO);
    EXPECT_EQ(merge_files("base"), VESK_E_OVERWRITE);
    EXPECT_EQ(questions.at(0).kind, VESK_ASK_OVERWRITE_MERGE_OUTPUT);
    EXPECT_EQ(questions.at(0).text, "Output file \"base\" already exists, overwrite ?");
    output();
    EXPECT_EQ(merge_files(nullptr, VESK_MERGE_TO_STDOUT), VESK_OK);
    EXPECT_EQ(output(), "x\na\nb\ny\n");
    // Covers the three attempts above: refused by option, refused by answer, and printed.
    EXPECT_EQ(folder_state(), before);

    answer_questions(VESK_REPLY_YES);
    // The output is one of the inputs here, so its old text must have been read before it is
    // replaced. The file list shows that nothing else is left behind.
    EXPECT_EQ(merge_files("base"), VESK_OK);
    EXPECT_EQ(read_file("base"), "x\na\nb\ny\n");
    EXPECT_THAT(list_files(), ElementsAre("base", "one", "two"));
}

// The number of callback calls up to and including the one that cancels. At zero or below it
// counts on downwards and cancels nothing.
int calls_until_cancel = 0;

std::int16_t cancel_in_turn()
{
    // Nonzero asks for a cancel. Set to 3, the countdown gives 0, 0 and then 1.
    return --calls_until_cancel == 0;
}

TEST_F(merge, leaves_every_file_as_it_was_after_a_cancel_or_a_failure_at_any_point)
{
    write_texts("a\nb\n", "a\nx\n", "a\ny\n");
    const auto before = folder_state();
    for (const int number : {VESK_CB_YIELD, VESK_CB_MERGE_PROGRESS, VESK_CB_DIFF_PROGRESS})
        VeskRegisterCallback(number, VESK_PROCEDURE(cancel_in_turn));
    // Cancels at the first call, then at the second and so on, until a merge finishes with some of
    // the countdown left. The folder check at the top of a round judges the cancel of the round
    // before.
    for (int turn = 1; calls_until_cancel <= 0; ++turn) {
        ASSERT_EQ(folder_state(), before) << turn;
        calls_until_cancel = turn;
        const int code = merge_files(nullptr, VESK_MERGE_OVERWRITE);
        ASSERT_EQ(code, calls_until_cancel > 0 ? VESK_OK : VESK_E_USER_ABORTED) << turn;
    }
    // The last round left a positive countdown, and the callbacks stay registered. Without the
    // reset they would cancel a merge in the loop below.
    calls_until_cancel = 0;

    const std::string whole = read_file("two");
    // Fails the first file operation, then the second and so on. The loop ends once a merge made
    // fewer calls than turn, so that the fault no longer struck: with 12 calls in a merge, turn 13
    // is the last. Starting calls at turn just lets the first round in.
    for (int turn = 1, calls = turn; calls >= turn - 1; ++turn) {
        // Put back before the fault is installed, so that this write is neither counted nor made
        // to fail.
        write_file("two", before.at("two"));
        calls = 0;
        const platform::testing::intercepted_files fault(
            platform::testing::failing_call(turn, ENOSPC, calls));
        // A merge may get over a failed call and still succeed, but then the result must be
        // complete. Otherwise the folder must be as it was, with no leftover file.
        if (merge_files(nullptr, VESK_MERGE_OVERWRITE) == VESK_OK)
            ASSERT_EQ(read_file("two"), whole) << turn;
        else
            ASSERT_EQ(folder_state(), before) << turn;
    }
}

// Filled by note_percent, which as a plain callback has no other way to reach the test.
std::vector<int> percents;

std::int16_t note_percent(std::int16_t percent, const char*)
{
    percents.push_back(percent);
    // Zero lets the merge go on.
    return 0;
}

TEST_F(merge, tells_of_its_progress_its_conflicts_and_on_request_its_scripts)
{
    write_texts("a\n", "x\n", "y\n");
    output();
    ASSERT_EQ(merge_files("out", 0, VESK_PROCEDURE(note_percent)), VESK_OK);
    EXPECT_EQ(output(), "1 conflict detected.  Edit file to resolve.\n");

    diag = VESK_DIAG_MERGE_SCRIPTS | VESK_DIAG_MERGE_COMMANDS;
    ASSERT_EQ(merge_files("other"), VESK_OK);
    // These come from the first merge, as the second one is given no callback.
    EXPECT_THAT(percents, ElementsAre(0, 20, 42, 55, 77, 90, 95, 100));
    EXPECT_THAT(
        output(),
        HasSubstr(
            ":\nInsert 0x0002 bytes, 1 lines\nFind 0x000002, line 1\nend\n"
            "commands: i(0002, 0001), i(0002, 0001), pos/line = 0000/0000, not in conflict\n"));
}

TEST_F(merge, refuses_operands_that_make_no_merge)
{
    write_texts("", "", "");
    const auto attempt = [](const char* base, const char* revision, const char* first,
                            const char* second) {
        return VeskMerge(by_name, base, revision, first, nullptr, second, nullptr, "out", 0);
    };
    // The codes tell the reasons apart: an empty name, a missing file, a revision asked of a name
    // without an archive, and a pattern outside an automatic merge.
    EXPECT_EQ(attempt("base", nullptr, "one", ""), VESK_E_EXPECTING_FILENAME);
    EXPECT_EQ(attempt("base", nullptr, "one", "missing"), VESK_E_WORK_NOT_FOUND);
    EXPECT_EQ(attempt("base", "1.1", "one", "two"), VESK_E_ARCHIVE_NOT_FOUND);
    EXPECT_EQ(attempt("b*", nullptr, "one", "two"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(merged_revisions(nullptr, "1.1", "1.2", "1.3"), "<result 53>");
    EXPECT_EQ(merged_revisions("*.none", "1.1", "1.2", "1.3"), "<result 2>");
    // An output file and the standard output exclude each other.
    EXPECT_EQ(merge_files("out", VESK_MERGE_TO_STDOUT), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(merge_files("no/folder"), VESK_E_ACCESS_DENIED);
    // Nothing is configured here, so an automatic merge has no versions to look up.
    EXPECT_EQ(merge_files(nullptr, VESK_MERGE_AUTOMATIC), VESK_E_NO_VERSION);
}

TEST_F(merge, finds_the_nearest_ancestor_at_any_depth_and_labels_revisions)
{
    add_revision("a.c", "a\n-\nb\n-\nc\n");
    add_revision("a.c", "trunk\n-\nb\n-\nc\n");
    add_revision("a.c", "a\n-\nbranch\n-\nc\n", "1.1");
    add_revision("a.c", "a\n-\nb\n-\nc\n", "1.1.1.0");
    add_revision("a.c", "a\n-\nbranch\n-\ntwig\n", "1.1.1.0");
    add_revision("a.c", "fix\n-\nb\n-\nc\n", "1.1", {.version = "FIX"});

    EXPECT_EQ(merged_revisions("a.c_v", nullptr, "1.1.1.1", "1.1.1.0.1.0"), "a\n-\nb\n-\ntwig\n");
    EXPECT_EQ(merged_revisions("a.c_v", nullptr, "1.1.1.0.1.0", "1.2"),
              "trunk\n-\nbranch\n-\ntwig\n");
    // One revision is the ancestor of the other, so the result is simply the later one.
    EXPECT_EQ(merged_revisions("a.c_v", nullptr, "1.1.1.1", "1.1.1.0"), "a\n-\nb\n-\nc\n");
    EXPECT_EQ(merged_revisions("a.c_v", nullptr, "1.2", "1.9"), "<result 18>");

    write_file("a.c", "whatever\n");
    // The workfile's text plays no part, since both branches are revisions. A revision asked for
    // by version label shows that label and its number in the marker; one asked for by number
    // shows just the number.
    EXPECT_EQ(merged_revisions("a.c", nullptr, "FIX", "1.2"),
              conflict("fix\n", "trunk\n", "a.c  Rev \"FIX\" (1.1.2.0)", "a.c  Rev 1.2") +
                  "-\nb\n-\nc\n");

    const ARCHIVEHANDLE handle = open_for_update("a.c");
    EXPECT_EQ(merged_revisions(nullptr, nullptr, "1.1.1.0", "1.2", handle),
              "trunk\n-\nbranch\n-\nc\n");
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
}

// With a handle, a second text named as a file is that file, so the merge that takes its place by
// default keeps the user's own lines.
TEST_F(merge, a_second_file_named_beside_a_handle_is_taken_as_given)
{
    add_revision("m.c", "a\nb\nc\n");
    add_revision("m.c", "a\nB\nc\n");
    write_file("m.c", "a\nB\nc\nmine\n");
    const ARCHIVEHANDLE handle = open_for_update("m.c");
    // Both sides have turned b into B, which is no conflict, and "mine" exists in the file alone.
    // Had the archive's latest revision been used instead, that line would be gone from m.c.
    EXPECT_EQ(VeskMerge2(handle, nullptr, "1.1", nullptr, "1.2", "m.c", nullptr, nullptr,
                         &conflicts, nullptr, VESK_MERGE_OVERWRITE),
              VESK_OK);
    EXPECT_EQ(read_file("m.c"), "a\nB\nc\nmine\n");
    EXPECT_EQ(conflicts, 0);

    write_file("two", "a\nb\nc\ntheirs\n");
    EXPECT_EQ(VeskMerge(handle, nullptr, "1.1", nullptr, "1.2", "two", nullptr, "out",
                        VESK_MERGE_OVERWRITE),
              VESK_OK);
    EXPECT_EQ(read_file("out"), "a\nB\nc\ntheirs\n");
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
}

// A second file that is missing stands for the handle's archive, and so does one that is named in
// an automatic merge, which merges the configured branch into the archive's workfile.
TEST_F(merge, an_automatic_merge_through_a_handle_goes_into_its_workfile)
{
    add_revision("m.c", "a\n-\nb\n", nullptr, {.version = "BASE"});
    add_revision("m.c", "branch\n-\nb\n", nullptr, {.version = "BRANCH"});
    configure("BASEVERSION BASE\nBRANCHVERSION BRANCH");
    write_file("other", "a\n-\nother\n");
    const ARCHIVEHANDLE handle = open_for_update("m.c");
    // The cast gives both elements the same type, without which the list's type cannot be deduced.
    for (const char* second : {static_cast<const char*>(nullptr), "other"}) {
        SCOPED_TRACE(second ? second : "none");
        // Written anew because the first round has replaced it with the merged text.
        write_file("m.c", "a\n-\nwork\n");
        EXPECT_EQ(VeskMerge2(handle, nullptr, nullptr, nullptr, nullptr, second, nullptr, nullptr,
                             &conflicts, nullptr, VESK_MERGE_AUTOMATIC | VESK_MERGE_OVERWRITE),
                  VESK_OK);
        EXPECT_EQ(read_file("m.c"), "branch\n-\nwork\n");
        // Neither read nor written: its text is missing from m.c, and it is unchanged itself.
        EXPECT_EQ(read_file("other"), "a\n-\nother\n");
    }
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
}

TEST_F(merge, merges_the_configured_branch_into_each_workfile)
{
    for (const char* name : {"a.c", "c.c"}) {
        add_revision(name, "a\n-\nb\n", nullptr, {.version = "BASE"});
        add_revision(name, "branch\n-\nb\n", nullptr, {.version = "BRANCH"});
        write_file(name, "a\n-\nwork\n");
    }
    write_file("b.c", "no archive\n");
    const auto merge_automatically = [this](const char* name,
                                            VESK_FLAGS overwrite = VESK_MERGE_OVERWRITE) {
        return VeskMerge2(by_name, name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                          &conflicts, nullptr, VESK_MERGE_AUTOMATIC | overwrite);
    };
    output();

    // Both settings name the same revision, so there is nothing to merge. That is reported but
    // still answers VESK_OK.
    configure("BASEVERSION BASE\nBRANCHVERSION BASE");
    EXPECT_EQ(merge_automatically("a.c"), VESK_OK);
    EXPECT_THAT(output(), HasSubstr(": no branch to merge in file \"a.c\", merge aborted.\n"));

    configure("BASEVERSION BASE\nBRANCHVERSION BRANCH\nDEFAULTVERSION BRANCH");
    EXPECT_EQ(merge_automatically("a.c_v"), VESK_OK);
    EXPECT_EQ(read_file("a.c"), "branch\n-\nwork\n");
    EXPECT_EQ(output(), "-r a.c\n");

    // A match without an archive is passed over, wherever it comes, and is no failure: the answer
    // and the count are those of the last merge that ran.
    write_file("c.c", "mine\n-\nb\n");
    write_file("d.c", "no archive\n");
    // a.c already has the branch's change, so merging it again alters nothing. In c.c both sides
    // have replaced the first line, which gives the one conflict counted.
    EXPECT_EQ(merge_automatically("*.c"), VESK_OK);
    EXPECT_EQ(conflicts, 1);
    const std::string said = output();
    EXPECT_THAT(said, HasSubstr(": cannot find archive for \"b.c\".\n"));
    EXPECT_THAT(said, HasSubstr(": cannot find archive for \"d.c\".\n"));
    EXPECT_EQ(read_file("a.c"), "branch\n-\nwork\n");
    EXPECT_THAT(read_file("c.c"), HasSubstr("\r\nmine\n==========\r\n"));
    EXPECT_EQ(read_file("b.c"), "no archive\n");

    // When none has an archive, nothing was merged.
    EXPECT_EQ(merge_automatically("b*.c"), VESK_E_ARCHIVE_NOT_FOUND);
    EXPECT_THAT(output(), HasSubstr(": cannot find archive for \"b.c\".\n"));

    // Any other failure ends the loop with its answer, whether the merge aborts or answers it.
    add_revision("aa.c", "a\n", nullptr, {.version = "BASE"});
    write_file("aa.c", "a\n");
    write_file("c.c", "a\n-\nwork\n");
    output();
    // aa.c has the BASE label but no BRANCH, and that ends the loop before it reaches c.c, whose
    // text shows it.
    EXPECT_EQ(merge_automatically("*.c"), VESK_E_NO_VERSION);
    EXPECT_THAT(output(), EndsWith(" not found in archive \"aa.c_v\".\n"));
    EXPECT_EQ(read_file("c.c"), "a\n-\nwork\n");
    answer_questions(VESK_REPLY_NO);
    EXPECT_EQ(merge_automatically("*.c", 0), VESK_E_OVERWRITE);
    // The first refusal stops the loop, so the later matches are not asked about.
    EXPECT_EQ(questions.size(), 1U);
}

// Where a merge's text cannot go. The pipe holds less than the merged text, so that its reader is
// gone before the last of it is written.
enum class unwritable { device, pipe_whose_reader_leaves, full_disk };

// The names of the files that differ between two states of the folder, which may be large.
std::string changed_files(const std::map<std::string, std::string>& before,
                          const std::map<std::string, std::string>& after)
{
    // A new or altered file is listed by name and a vanished one with a minus before it, so an
    // empty string means no difference. Names keep a failure message short where the texts fill
    // several pipes.
    std::string names;
    for (const auto& [name, content] : after)
        if (!before.contains(name) || before.at(name) != content)
            names += ' ' + name;
    for (const auto& [name, content] : before)
        if (!after.contains(name))
            names += " -" + name;
    return names;
}

// One way to start a merge. The text identifies it in failure messages, and run takes the output's
// name and returns the result code. It is a std::function because some of the lambdas capture the
// fixture or the handle.
struct merge_into {
    const char* merge;
    std::function<int(const char* output)> run;
    bool into_workfile = false; // which is also its second branch, so only a full disk can refuse
};

TEST_F(merge, whose_output_cannot_be_written_answers_write_failed_and_changes_nothing)
{
    using platform::testing::written_pipe;
    // Four times what the pipe holds, so the writer is still busy when the reader goes. The
    // branches change opposite ends of the text, which keeps the merge free of conflicts.
    const std::string lines(4 * written_pipe::capacity, '\n');
    write_texts("a" + lines + "b\n", "A" + lines + "b\n", "a" + lines + "B\n");
    add_revision("m.c", read_file("base"), nullptr, {.version = "BASE"});
    add_revision("m.c", read_file("one"), nullptr, {.version = "BRANCH"});
    add_revision("m.c", read_file("two"));
    write_file("m.c", read_file("two"));
    // Exists beforehand, so that a failed merge which truncated, replaced or removed it would
    // show.
    write_file("out", "");
    configure("BASEVERSION BASE\nBRANCHVERSION BRANCH");
    const auto at_first = folder_state();
    const ARCHIVEHANDLE handle = open_for_update("m.c");
    const merge_into merges[] = {
        {"VeskMerge of three files",
         [](const char* output) {
             return VeskMerge(by_name, "base", nullptr, "one", nullptr, "two", nullptr, output,
                              VESK_MERGE_OVERWRITE);
         }},
        {"VeskMerge2 of three revisions",
         [this](const char* output) {
             return VeskMerge2(by_name, "m.c", "1.1", nullptr, "1.2", nullptr, "1.3", output,
                               &conflicts, nullptr, VESK_MERGE_OVERWRITE);
         }},
        {"VeskMerge2 through a handle",
         [&](const char* output) {
             return VeskMerge2(handle, nullptr, "1.1", nullptr, "1.2", nullptr, "1.3", output,
                               &conflicts, nullptr, VESK_MERGE_OVERWRITE);
         }},
        {"VeskMerge2 onto the standard output",
         [&](const char* output) {
             // A failed redirection returns its own code, which then fails the row's check instead
             // of passing for a merge result.
             const int redirected = VeskRedirectOutput(output, VESK_REDIRECT_OUTPUT);
             if (redirected != VESK_OK)
                 return redirected;
             const int merged = VeskMerge2(by_name, "base", nullptr, "one", nullptr, "two", nullptr,
                                           nullptr, &conflicts, nullptr, VESK_MERGE_TO_STDOUT);
             // Moves the standard output off the failing target before the next row, once the
             // merge's own result is stored.
             VeskRedirectOutput("/dev/null", VESK_REDIRECT_OUTPUT);
             return merged;
         }},
        {"automatic merge through a handle",
         [&](const char*) {
             return VeskMerge2(handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                               nullptr, &conflicts, nullptr,
                               VESK_MERGE_AUTOMATIC | VESK_MERGE_OVERWRITE);
         },
         true},
    };
    // Taken with the handle open, so that whatever opening it did to the folder is not blamed on a
    // merge. at_first is compared after the handle is closed.
    const auto before = folder_state();
    for (const merge_into& row : merges)
        for (const unwritable target :
             {unwritable::device, unwritable::pipe_whose_reader_leaves, unwritable::full_disk}) {
            if (row.into_workfile && target != unwritable::full_disk)
                continue;
            // Writes to /dev/full fail as if the disk were full. For the automatic merge the name
            // serves the failure message alone, as its lambda ignores the argument.
            const char* output = target == unwritable::device                     ? "/dev/full"
                                 : target == unwritable::pipe_whose_reader_leaves ? "p.c"
                                 : row.into_workfile                              ? "m.c"
                                                                                  : "out";
            int answer = 0;
            {
                // The inner block ends the pipe and the fault before the folder is read again, so
                // neither can disturb the comparison. The optionals create just the one that the
                // target needs.
                std::optional<written_pipe> pipe;
                if (target == unwritable::pipe_whose_reader_leaves)
                    pipe.emplace(output, written_pipe::reader::leaves);
                std::optional<platform::testing::intercepted_files> full;
                if (target == unwritable::full_disk)
                    full.emplace(platform::testing::failing("write", ENOSPC));
                answer = row.run(output);
            }
            EXPECT_EQ(answer, VESK_E_WRITE_FAILED) << row.merge << " into " << output;
            EXPECT_EQ(changed_files(before, folder_state()), "") << row.merge << " into " << output;
        }
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(changed_files(at_first, folder_state()), "");
}

} // namespace
} // namespace vesk::test
