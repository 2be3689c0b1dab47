// Deleting revisions, and compressing archives.
#include "engine/archive/open_archive.h"
#include "engine/framework/config/settings.h"
#include "platform/testing/file_faults.h"
#include "tests/support/engine.h"

#include <cerrno>
#include <random>

namespace vesk::test {
namespace {

using namespace platform::testing;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

int remove_range(const char* range, const char* archive = "a.c")
{
    return VeskDeleteRevision(VESK_NO_HANDLE, archive, range, 0);
}

// In the order of the file.
std::vector<std::string> revisions()
{
    open_archive archive("a.c_v", archive_mode::read, read_scope::everything);
    std::vector<std::string> numbers;
    for (const rev_node* node : archive.context().tree.in_file_order())
        numbers.push_back(rev_to_string(node->number));
    // The count in the header and the tree are stored apart, so a deletion that updates just one
    // of them is caught wherever the revisions are listed.
    EXPECT_EQ(archive.context().revision_count, std::ssize(numbers));
    return numbers;
}

// The number sits in the middle line, so a text rebuilt from the wrong neighbour cannot pass for
// the right one.
std::string text_of(const std::string& number)
{
    return "first\n" + number + "\nlast\n";
}

struct history : engine_test {
    // The trunk 1.1 to 1.4, and two revisions on a branch from 1.2.
    static void make_archive()
    {
        for (const char* number : {"1.1", "1.2", "1.3", "1.4"})
            add_revision("a.c", text_of(number), nullptr,
                         {.version = (std::string("V") + number).c_str()});
        add_revision("a.c", text_of("1.2.1.0"), "1.2",
                     {.version = "FIX", .options = VESK_PUT_FLOATING_VERSION});
        add_revision("a.c", text_of("1.2.1.1"), "1.2.1.0");
    }

    static void expect_texts_intact()
    {
        // Reads back what is left after a deletion. The remaining texts are stored as differences,
        // so those next to a removed revision have to be joined anew.
        for (const std::string& number : revisions())
            EXPECT_EQ(get("a.c", number.c_str()), text_of(number));
    }
};

TEST_F(history, each_form_of_range_removes_its_revisions_and_their_labels)
{
    // A null range takes the newest trunk revision, a branch number the whole branch, and a plus
    // also the branches that start within the range. The newest trunk revision comes last in the
    // file: once 1.4 is gone, 1.3 moves behind the branch.
    const struct {
        const char* range;
        std::vector<std::string> left;
    } cases[] = {
        {nullptr, {"1.1", "1.2", "1.2.1.0", "1.2.1.1", "1.3"}},
        {"1.1", {"1.2", "1.3", "1.2.1.0", "1.2.1.1", "1.4"}},
        {"V1.3", {"1.1", "1.2", "1.2.1.0", "1.2.1.1", "1.4"}},
        {"1.2.1.0", {"1.1", "1.2", "1.3", "1.2.1.1", "1.4"}},
        {"1.2.1", {"1.1", "1.2", "1.3", "1.4"}},
        {"1.2*1.3+", {"1.1", "1.4"}},
        {"*+", {}},
    };
    for (const auto& [range, left] : cases) {
        SCOPED_TRACE(range ? range : "the head");
        std::filesystem::remove("a.c_v");
        make_archive();
        ASSERT_EQ(remove_range(range), VESK_OK);
        EXPECT_EQ(revisions(), left);
        expect_texts_intact();

        open_archive archive("a.c_v", archive_mode::read, read_scope::header);
        const auto stays = [&](const char* number) {
            return std::count(left.begin(), left.end(), number) != 0;
        };
        EXPECT_EQ(version_exists(archive.context(), "V1.3"), stays("1.3"));
        EXPECT_EQ(version_exists(archive.context(), "FIX"), stays("1.2.1.1"));
        EXPECT_THAT(folder_state(), ElementsAre(::testing::Key("a.c_v (read-only)")));
    }
}

TEST_F(history, a_name_that_is_marked_as_a_label_is_never_taken_for_a_number)
{
    make_archive();
    // Makes revision 1.5 and gives it a label that looks like the number of another revision.
    add_revision("a.c", "labelled", nullptr, {.version = "1.1"});
    // The mark is written with three octal digits, since a shorter escape would swallow the 1 that
    // follows. The label leads to 1.5, so 1.5 goes and the real 1.1 stays.
    EXPECT_EQ(remove_range("\0011.1"), VESK_OK);
    configure("DEFAULTVERSION V1.3\n");
    // Without a range the default version V1.3 is meant. The deletion is not confirmed until
    // affirmative is set.
    EXPECT_EQ(::vcs_delete({"a.c"}), VESK_E_USER_ABORTED);
    affirmative = 1;
    EXPECT_EQ(::vcs_delete({"a.c"}), VESK_OK);
    EXPECT_THAT(revisions(), ElementsAre("1.1", "1.2", "1.2.1.0", "1.2.1.1", "1.4"));
}

TEST_F(history, a_floating_default_version_stands_for_one_revision)
{
    make_archive();
    ASSERT_EQ(VeskAssignVersion(VESK_NO_HANDLE, "a.c", "TRUNK", "", VESK_VERSION_FLOATING),
              VESK_OK);
    for (const std::string version : {"FIX", "TRUNK"}) {
        configure("DEFAULTVERSION " + version);
        EXPECT_EQ(remove_range(nullptr), VESK_OK) << version;
    }
    EXPECT_THAT(revisions(), ElementsAre("1.1", "1.2", "1.2.1.0", "1.3"));
}

TEST_F(history, a_refused_deletion_changes_nothing)
{
    make_archive();
    ASSERT_EQ(lock("a.c", "1.2.1.1", "bob"), VESK_OK);
    configure("PROMOTE DEV QA\n");
    add_revision("a.c", "grouped", nullptr, {.group = "DEV"});
    const auto before = folder_state();
    const std::pair<const char*, int> cases[] = {
        {"1.1*1.2+", VESK_E_LOCKED_REVISION}, {"1.1*1.3", VESK_E_BRANCH_REVISION},
        {"1.4*", VESK_E_GROUP_EXISTS},        {"1.9", VESK_E_NO_REVISION},
        {"1.x", VESK_E_BAD_REVISION},         {"1.1*1.2.1.0", VESK_E_BAD_REVISION},
        {"NONE", VESK_E_NO_VERSION},
    };
    for (const auto& [range, code] : cases)
        EXPECT_EQ(remove_range(range), code) << range;
    EXPECT_EQ(VeskDeleteRevision(0, "a.c", "1.1", 0), VESK_E_INVALID_PARAMETER);
    // A wildcard without a match is an invalid argument, while a plain name without an archive is
    // reported as not found.
    EXPECT_EQ(remove_range("1.1", "none*.c_v"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(remove_range("1.1", "b.c"), VESK_E_ARCHIVE_NOT_FOUND);
    // A refusal must come before the first write, so the whole folder is compared and not just the
    // archive.
    EXPECT_EQ(folder_state(), before);
}

TEST_F(history, the_right_to_delete_tips_does_not_reach_other_revisions)
{
    make_archive();
    write_file("users",
               "USER ann (UNLIMITED, NODELETEREVNONTIP)\nUSER bob (UNLIMITED, NODELETEREVTIP)\n");
    ASSERT_EQ(VeskMakeDB("access.db", "users", nullptr), VESK_OK);
    set_access_db(path_of("access.db"));
    output();
    // One revision that is not a tip is enough to refuse the whole range: 1.3*1.4 contains the tip
    // 1.4, and 1.2.1 the tip 1.2.1.1.
    for (const char* range : {"1.3", "1.3*1.4", "1.2.1"})
        EXPECT_EQ(remove_range(range), VESK_E_ACCESS_VIOLATION) << range;
    EXPECT_THAT(output(), HasSubstr("Vesk API: access violation - archive \"a.c_v\"\nDelete "
                                    "revision not allowed by \"ann\"\n"));
    // The end of a branch counts as a tip as much as the newest trunk revision.
    EXPECT_EQ(remove_range("1.2.1.1"), VESK_OK);

    uid = "bob";
    EXPECT_EQ(remove_range("1.4"), VESK_E_ACCESS_VIOLATION);
    EXPECT_EQ(remove_range("1.3"), VESK_OK);
}

TEST_F(history, a_deletion_is_confirmed_reported_and_journalled)
{
    make_archive();
    configure("JOURNAL journal.vcs\n");
    // Drops the text that building the archive has produced, as the comparison below is exact.
    output();
    listen_to_changes();
    EXPECT_EQ(remove_range("1.2.1.0*+"), VESK_OK);
    EXPECT_EQ(output(), "Deleting revisions 1.2.1.0 to 1.2.1.1, recursively.\nDeleted 2 revisions "
                        "from archive \"a.c_v\".\n");
    // The open end of the range is written out as the revision it led to, 1.2.1.1.
    EXPECT_THAT(read_file("journal.vcs"),
                ::testing::EndsWith(", vdel -r1.2.1.0*1.2.1.1 (recursively)\r\n"));
    // The deletion is announced first and the commit after it.
    ASSERT_EQ(changes.size(), 2U);
    EXPECT_EQ(changes[0].changes, VESK_CHANGE_REVISION_DELETED);
    EXPECT_EQ(changes[1].changes, VESK_CHANGE_COMMITTED);

    answer_questions(VESK_REPLY_NO);
    // The answer from the callback goes before this setting, or the first deletion would not be
    // aborted.
    affirmative = 1;
    EXPECT_EQ(remove_range("1.1*1.2"), VESK_E_USER_ABORTED);
    answer_questions(VESK_REPLY_YES);
    EXPECT_EQ(remove_range("1.1"), VESK_OK);
    EXPECT_EQ(output(), "Delete aborted.\nDeleted 1 revision from archive \"a.c_v\".\n");
    ASSERT_EQ(questions.size(), 2U);
    EXPECT_EQ(questions[0].kind, VESK_ASK_DELETE_RANGE);
    EXPECT_EQ(questions[1].text, "Delete revision 1.1 from " + path_of("a.c_v") + '?');
}

TEST_F(history, a_wildcard_goes_on_after_a_failure_and_answers_it)
{
    // An archive without revisions, which has nothing to delete and so fails while a.c_v can still
    // succeed.
    ASSERT_EQ(VeskCreateArchive(nullptr, "0.c", "Empty.", nullptr, nullptr, 0), VESK_OK);
    make_archive();
    // The code of the failure is returned even though the other archive was changed.
    EXPECT_EQ(remove_range("1.1", "*.c_v"), VESK_E_ARCHIVE_EMPTY);
    EXPECT_EQ(revisions().front(), "1.2");
}

TEST_F(history, no_one_else_changes_the_archive_between_its_reading_and_its_commit)
{
    make_archive();
    configure("SEMAPHORERETRY 1\n");
    const auto intrude = [](const char*, int16_t, int32_t) -> int16_t {
        // The question is asked in the middle of the deletion, so the archive has to be held
        // already by then. Otherwise this lock could slip in and be lost with the commit.
        EXPECT_EQ(lock("a.c"), VESK_E_FILE_BUSY);
        return VESK_REPLY_YES;
    };
    VeskRegisterCallback(VESK_CB_QUESTION, VESK_PROCEDURE(+intrude));
    EXPECT_EQ(remove_range("1.1"), VESK_OK);

    // The loop does not remove a.c_$, so in the second round both marks are there and the busy
    // project is the one reported.
    for (const auto& [mark, code] :
         {std::pair{"a.c_$", VESK_E_FILE_BUSY}, {"projsem.$$$", VESK_E_PROJECT_BUSY}}) {
        write_file(mark, "");
        EXPECT_EQ(remove_range("1.3"), code);
        EXPECT_EQ(::logfile_compress("a.c", 0, 0, 0), code);
    }
}

TEST_F(history, whichever_file_call_fails_the_archive_is_the_old_or_the_new)
{
    make_archive();
    const std::string old = read_file("a.c_v");
    // The plus turns both lambdas into plain function pointers of one type, which the list needs.
    for (const auto operation : {+[] { return remove_range("1.3"); },
                                 +[]() -> int { return ::logfile_compress("a.c_v", 0, 0, 0); }}) {
        write_file("a.c_v", old);
        // A run without faults gives the bytes that a successful run below has to reproduce.
        ASSERT_EQ(operation(), VESK_OK);
        const std::string changed = read_file("a.c_v");
        // The loop goes on while the previous run reached the call that was to fail, and so covers
        // each file call of the operation.
        for (int number = 1, calls = 1; calls >= number - 1; ++number) {
            write_file("a.c_v", old);
            const intercepted_files faulty(failing_call(number, EIO, calls));
            const int code = operation();
            // With an error code either archive may be there, as the fault can come after the
            // commit. With success it has to be the new one.
            EXPECT_THAT(read_file("a.c_v"), ::testing::AnyOf(changed, code ? old : changed))
                << number;
            EXPECT_THAT(list_files(), ElementsAre("a.c_v")) << number;
        }
    }
}

TEST_F(history, compression_converts_the_kinds_asked_for_and_only_once)
{
    make_archive();
    configure("JOURNAL journal.vcs\n");
    output();
    listen_to_changes();
    EXPECT_EQ(::logfile_compress("a.c", 0, 0, 0), VESK_OK);
    expect_texts_intact();
    const auto compressed = folder_state();
    // There is nothing left to compress, so the file stays as it is. That is also why four calls
    // announce just three changes.
    EXPECT_EQ(::logfile_compress("a.c", 0, 0, 0), VESK_OK);
    EXPECT_EQ(folder_state(), compressed);
    // The first number asks for expanding, and the two behind it choose deltas and work image.
    // Both at 0 mean both kinds, as in the calls above.
    EXPECT_EQ(::logfile_compress("a.c", 1, 0, 1), VESK_OK);
    EXPECT_THAT(read_file("journal.vcs"), ::testing::EndsWith(", vcompres -u -w\r\n"));
    EXPECT_EQ(::logfile_compress("a.c", 1, 1, 0), VESK_OK);
    expect_texts_intact();

    const std::string said = output();
    // Six revisions are stored as five deltas and one full text.
    for (const char* counts : {"Compressed 5 delta and 1", "Compressed 0 delta and 0",
                               "Uncompressed 0 delta and 1", "Uncompressed 5 delta and 0"})
        EXPECT_THAT(
            said, HasSubstr(counts + std::string(" work image records from archive \"a.c_v\".\n")));
    ASSERT_EQ(changes.size(), 3U);
    EXPECT_EQ(changes[0].changes, VESK_CHANGE_COMPRESSED);
    EXPECT_EQ(changes[2].changes, VESK_CHANGE_EXPANDED);
}

// Checks in, annotates, deletes, compresses and expands at random, beside a map of what has to come
// back.
class random_history {
public:
    explicit random_history(unsigned seed) : random_(seed) {}

    void step()
    {
        if (!model_.empty() && below(3) == 0)
            annotate_some();
        // An empty model allows nothing but a check-in. Otherwise six in ten steps check in, three
        // delete, and one compresses or expands.
        const unsigned choice = model_.empty() ? 0 : below(10);
        if (choice < 6)
            check_in_edit();
        else if (choice < 9)
            delete_some();
        else
            ASSERT_EQ(::logfile_compress("a.c", below(2), below(3) == 0, below(3) == 0), VESK_OK);
        ASSERT_EQ(revisions().size(), model_.size());
        // After a check-in only the number of revisions is compared. Its text is read back after a
        // later step that deletes or converts.
        if (choice < 6)
            return;
        for (const auto& [number, text] : model_)
            ASSERT_EQ(get("a.c", number.c_str()), text) << number;
    }

private:
    unsigned below(std::size_t limit) { return random_() % limit; }
    // The model must not be empty, since below(0) would divide by zero.
    std::string any_revision() { return std::next(model_.begin(), below(model_.size()))->first; }

    void check_in_edit()
    {
        // An empty parent stands for the trunk, where the edits start from the text checked in
        // last, even if that went to a branch.
        const std::string parent = model_.empty() || below(2) ? "" : any_revision();
        std::string text = parent.empty() ? last_text_ : model_[parent];
        for (unsigned edits = 1 + below(3); edits > 0; --edits)
            text.replace(below(text.size() + 1), below(8),
                         "line " + std::to_string(below(99)) + "\n\r"[below(2)]);
        if (below(12) == 0)
            text.clear();
        add_revision("a.c", last_text_ = text, parent.empty() ? nullptr : parent.c_str());
        // emplace leaves known numbers alone, so the text goes to the one revision that is new,
        // without working out its number here.
        for (const std::string& number : revisions())
            model_.emplace(number, text);
    }

    // Changes the size of one revision's section, and of the header.
    void annotate_some()
    {
        const std::string number = any_revision();
        const std::string description(1 + below(300), 'd');
        const char* revision = number.c_str();
        const VESK_CHANGE_REQUEST request{.lock = "",
                                          .version = "Label",
                                          .change_desc = description.c_str(),
                                          .revision = revision};
        ASSERT_EQ(ModifyLogfile("a.c_v", nullptr, &request, 0, 1), VESK_OK) << number;
        // The same label is used for each annotation, so this also shows that it has moved to the
        // revision just named.
        ASSERT_EQ(get("a.c", "Label"), model_[number]) << number;
        // The request has locked the revision, and a lock left behind would make a later deletion
        // fail.
        ASSERT_EQ(VeskUnLockRevision(VESK_NO_HANDLE, "a.c_v", revision, nullptr), VESK_OK);
    }

    void delete_some()
    {
        const std::string number = any_revision();
        ASSERT_EQ(remove_range((number + '+').c_str()), VESK_OK) << number;
        std::erase_if(model_, [&](const auto& entry) {
            return (entry.first + '.').starts_with(number + '.');
        });
    }

    std::mt19937 random_;
    std::map<std::string, std::string> model_;
    std::string last_text_;
};

TEST_F(history, with_any_attributes_what_remains_comes_back_exactly_and_check_ins_go_on)
{
    const char* const directives[] = {"COMPRESSDELTA\n", "COMPRESSWORKIMAGE\n", "NOGENERATEDELTA\n",
                                      "NOARCHIVEWORK\n"};
    // Counts through the 16 subsets of the directives: 5 has bits 0 and 2 set and chooses
    // COMPRESSDELTA and NOGENERATEDELTA. The same number seeds the random steps, so a failing
    // trace can be run again.
    for (unsigned combination = 0; combination < 1U << std::size(directives); ++combination) {
        std::string chosen = "NOEXPANDKEYWORDS\n";
        for (unsigned bit = 0; bit < std::size(directives); ++bit)
            chosen += combination >> bit & 1 ? directives[bit] : "";
        SCOPED_TRACE(chosen);
        std::filesystem::remove("a.c_v");
        random_history work(combination);
        for (int step = 0; step < 30; ++step) {
            configure(chosen);
            // A failed ASSERT leaves just the function it stands in. This check ends the test at
            // the first bad step, before later ones build on a model that no longer fits.
            ASSERT_NO_FATAL_FAILURE(work.step()) << "step " << step;
        }
    }
}

} // namespace
} // namespace vesk::test
