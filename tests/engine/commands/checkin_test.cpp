// Checking in and creating archives: what is stored, and what becomes of the user's files.
#include "engine/archive/format/section_rewrite.h"
#include "engine/archive/open_archive.h"
#include "engine/archive/storage/store_text.h"
#include "engine/services/files/file_system.h"
#include "platform/testing/file_faults.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/engine.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vesk::test {
namespace {

using platform::testing::file_call;
using platform::testing::intercepted_files;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// DOS packed form, with seconds in units of two, so the time must have even seconds to survive
// packing. 1995 gives 15 << 9, plus 3 << 5, plus 4, which is 1E64; 05:06:08 gives 5 << 11, plus 6
// << 5, plus 8 / 2, which is 28C4. Both words appear in the expected bytes of
// writes_the_archive_format_to_the_byte.
constexpr packed_datetime long_ago = date_pack({1995, 3, 4, 5, 6, 8});

// The locks, groups and labels, as "ann 1.2>1.3 dev", "dev=1.2" and "name:1.2".
std::vector<std::string> marks(const char* path = "a.c_v")
{
    // Only the header is read, which is enough for locks, groups and labels. The list comes out in
    // that fixed order, and the ElementsAre expectations rely on it.
    open_archive opened(path, archive_mode::read, read_scope::header);
    std::vector<std::string> shown;
    for (const lock_rec& held : opened.context().locks)
        shown.push_back(held.user + ' ' + rev_to_string(held.revision) + '>' +
                        rev_to_string(held.target) + (held.group.empty() ? "" : ' ' + held.group));
    for (const auto& [name, revision] : opened.context().groups)
        shown.push_back(name + '=' + rev_to_string(revision));
    for (const auto& [name, revision] : opened.context().versions)
        shown.push_back(name + ':' + rev_to_string(revision));
    return shown;
}

struct stored_revision : rev_detail {
    std::string described;
};

// Looks a revision up afresh in the file on disk, so it shows what was committed. An unknown
// number throws, which fails the test with the number in the message instead of following a null
// node.
stored_revision stored(const rev_num& number, const char* path = "a.c_v")
{
    open_archive opened(path, archive_mode::read, read_scope::everything);
    rev_node* node = rev_find_node(opened.context(), number);
    if (!node)
        throw std::out_of_range("no revision " + rev_to_string(number));
    return {rev_load_details(opened.context(), *node), rev_description(opened.context(), *node)};
}

// With zeros for the check-in and creation times.
std::string timeless(const char* path)
{
    std::string bytes = read_file(path);
    // Each head is a tag byte and a two-byte length of 4, so the value to blank starts three bytes
    // on. The step of 7 passes head and value together. The search knows nothing of records: a
    // text or description that held one of these three-byte runs would be blanked too.
    for (const std::string& head : {hex("44 00 04"), hex("58 00 04")})
        for (std::size_t at = 0; (at = bytes.find(head, at)) != std::string::npos; at += 7)
            bytes.replace(at + 3, 4, 4, '\0');
    return bytes;
}

std::vector<std::pair<std::uint32_t, int>> kinds_and_locks(const std::vector<heard_change>& heard)
{
    std::vector<std::pair<std::uint32_t, int>> pairs;
    for (const heard_change& change : heard)
        pairs.emplace_back(change.changes, change.own_locks);
    return pairs;
}

class checkin : public engine_test {
protected:
    // Checks in a workfile that looks as if it was last changed in 1995. The time is set after the
    // write, which would otherwise replace it, and check_in is called directly because put takes a
    // text to write and would touch the file again.
    static int put_dated(std::string_view text, put_arguments arguments)
    {
        write_file("a.c", text);
        file_set_mtime("a.c", long_ago);
        return check_in("a.c", arguments);
    }
};

TEST_F(checkin, stores_trunk_and_branch_revisions_and_tells_of_each)
{
    // Reading the output also empties it, so the comparison below starts with the first message of
    // this test.
    output();
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    add_revision("a.c", "one\ntwo\nthree\n");
    add_revision("a.c", "zero\n", "1.1", {.user = "bob"});

    EXPECT_EQ(output(), "Created archive \"a.c_v\".\n"
                        "a.c -> a.c_v\nFirst revision, 1.1.\n"
                        "a.c <- a.c_v\nrev 1.1 locked\n"
                        "a.c -> a.c_v\nNew rev 1.2, previous rev 1.1\n"
                        "a.c <- a.c_v\nrev 1.1 locked\n"
                        "a.c -> a.c_v\nNew rev 1.1.1.0, previous rev 1.1\n");
    // The first field counts lines dropped from the parent and the second lines added. From "one"
    // to "one two three" that is 0 and 2; from "one" to "zero" it is 1 and 1.
    EXPECT_THAT(stored({1, 2}).lines, ::testing::FieldsAre(0, 2, 0));
    EXPECT_THAT(stored({1, 1, 1, 0}).lines, ::testing::FieldsAre(1, 1, 0));
    EXPECT_EQ(stored({1, 1, 1, 0}).author, "bob");
    // Bob was the user for the one call only. Both locks were used up by their check-ins, and the
    // workfile went with them, so that nothing but the write-protected archive is left.
    EXPECT_STREQ(uid, "ann");
    EXPECT_THAT(marks(), ElementsAre());
    EXPECT_THAT(list_files(), ElementsAre("a.c_v"));
    EXPECT_FALSE(is_writable("a.c_v"));
}

TEST_F(checkin, writes_the_archive_format_to_the_byte)
{
    // The caller's length word has its low byte first, 03 00, and covers the three bytes 6B 00 76.
    // The archive stores it high byte first, as 00 03, in the record with tag 70.
    const std::string attribute = hex("03 00 6B 00 76");
    ASSERT_EQ(put_dated("x\n", {.description = nullptr,
                                .archive_description = "D",
                                .version = "v",
                                .attribute = attribute.data(),
                                .options = VESK_PUT_KEEP_LOCKED}),
              VESK_OK);

    const std::string ann = hex("00 05 04") + "ann" + '\0';
    // Records are a tag, a two-byte length and the data. Here the length 16 hex is 22: one count
    // byte, then the 20 characters of the name and their zero, which the count 15 hex includes.
    // That closing zero is the first byte of the next hex string.
    const std::string format = hex("E1 00 16 15") + "Quillbar VCS logfile" +
                               hex("00 41 00 02 00 01 40 00 00 01 00000000 FFFFFFDF");
    // A trailer is twelve bytes and ends in two backward distances. The records of this section
    // take 67 bytes: the last number is -(67 + 3) = FFFFFFBA, and the one before is -(67 + 12) =
    // FFFFFFB1, which reaches the previous trailer. The first section has no trailer before it and
    // holds 0 there. Any change in a record's length moves both numbers.
    const std::string revision = hex("42 00 05 04 0001 0001 4F") + ann +
                                 hex("43 00 04 1E64 28C4 44 00 04 00000000 45 00 13") +
                                 "Initial revision.\r\n" + hex("70 00 05 00 03 6B 00 76") +
                                 hex("47 80000002 78 0A 40 00 00 03 FFFFFFB1 FFFFFFBA");
    // The same sums hold here: 81 bytes of records give -(81 + 12) = FFFFFFA3 and -(81 + 3) =
    // FFFFFFAC. The description ends in 0D 0A although the caller gave a bare "D", while the
    // revision's own text above keeps its single 0A.
    const std::string header =
        hex("4A 00 02 00 01 55") + ann + hex("50 00 02 00 03 54 00 05 04 20 2A 20 00") +
        hex("48 00 05 04 61 2E 63 00 49 00 03 44 0D 0A 58 00 04 00000000") +
        hex("52 00 0A 04 616E6E 00 04 0001 0001 5D 00 07 02 04 0001 0002 FF") +
        hex("53 00 08 02 76 00 04 0001 0001 40 00 00 04 FFFFFFA3 FFFFFFAC");
    EXPECT_EQ(timeless("a.c_v"), format + revision + header);
}

// Builds by hand an archive whose head text is written in another form than check_in gave it, then
// adds a branch and a trunk revision on top. All three texts must still come out, since both new
// revisions are worked out from that head.
TEST_F(checkin, follows_a_head_that_is_stored_as_one_insertion)
{
    configure("NOGENERATEDELTA\n");
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    open_archive opened("a.c_v", archive_mode::update, read_scope::head);
    arc_context& archive = opened.context();
    // Read before anything is written, because these records are put back unchanged behind the
    // rewritten text.
    const header_records header = log_read_header_records(archive);
    const rev_node& head = *rev_head(archive);
    const stored_text text = log_find_text(archive.records_of(head));
    log_write_text(archive, text.start, text.data.range(), text.data.range(), "");
    log_write_trailer(archive.handle, section_type::whole_text, head.section_start);
    // The header goes last, starting where the text and its trailer ended, so the order of these
    // three writes matters. Nothing takes effect until the commit below.
    log_write_header(archive, header, xio_tell(archive.handle));
    opened.commit();

    add_revision("a.c", "branch\n", "1.1", {.options = VESK_PUT_NEW_BRANCH});
    add_revision("a.c", "two\n");
    EXPECT_EQ(get("a.c", "1.1") + get("a.c", "1.1.1") + get("a.c"), "one\nbranch\ntwo\n");
}

TEST_F(checkin, numbers_a_revision_as_asked_or_by_the_lock_that_fits)
{
    configure("MULTILOCK\n");
    ASSERT_EQ(put("a.c", "first\n", {.revision = "3", .version = "old"}), VESK_OK);
    add_revision("a.c", "jump\n", "3.0", {.revision = "4.5"});
    add_revision("a.c", "named branch\n", "3.0", {.revision = "3.0.7"});
    add_revision("a.c", "on that branch\n", "3.0.7", {.revision = "3.0.7"});

    // Of several locks, the one on the given revision, for the given number, or on the label.
    for (const char* revision : {"3.0", "3.0.7.1", "4.5", "4.5"})
        ASSERT_EQ(lock("a.c", revision), VESK_OK);
    ASSERT_EQ(put("a.c", "by revision\n", {.revision = "3.0.7.1"}), VESK_OK);
    ASSERT_EQ(put("a.c", "by number\n", {.revision = "4.5.1.0"}), VESK_OK);
    ASSERT_EQ(put("a.c", "by label\n", {.version = "old", .options = VESK_PUT_YES}), VESK_OK);

    // What remains is the first lock on 4.5. Branch 7 of revision 3.0 was taken, so the label's
    // check-in became 3.0.8.0. The trunk still ends at 4.5, which is why a get without a number
    // returns "jump".
    EXPECT_THAT(marks(), ElementsAre("ann 4.5>4.6", "old:3.0.8.0"));
    EXPECT_EQ(get("a.c", "3.0.7.0"), "named branch\n");
    EXPECT_EQ(get("a.c", "3.0.7.2"), "by revision\n");
    EXPECT_EQ(get("a.c", "4.5.1.0"), "by number\n");
    EXPECT_EQ(get("a.c"), "jump\n");
}

TEST_F(checkin, finds_a_number_for_a_lock_that_reserved_none)
{
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    open_archive opened("a.c_v", archive_mode::update, read_scope::header);
    header_records records = log_read_header_records(opened.context());
    // Drops only the record that holds the reserved number, while the lock itself stays. The count
    // of 1 makes sure that there was such a record, as the test would otherwise prove nothing.
    ASSERT_EQ(std::erase_if(
                  records, [](const log_record& record) { return record.tag == tag::lock_detail; }),
              1u);
    log_write_header(opened.context(), records);
    opened.commit();

    // With no number to take from the lock, the check-in has to work out 1.2 from the locked
    // revision, and must still remove the lock.
    EXPECT_EQ(put("a.c", "two\n"), VESK_OK);
    EXPECT_EQ(get("a.c", "1.2"), "two\n");
    EXPECT_THAT(marks(), ElementsAre());
}

TEST_F(checkin, follows_the_default_version_without_lock_checking)
{
    configure("NOCHECKLOCK\n");
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    // The floating label names the branch 1.1.1 and not its first revision 1.1.1.0. As the default
    // version it therefore leads the next check-in to the branch's tip and on to 1.1.1.1.
    ASSERT_EQ(put("a.c", "side\n",
                  {.version = "side", .options = VESK_PUT_NEW_BRANCH | VESK_PUT_FLOATING_VERSION}),
              VESK_OK);
    configure("DEFAULTVERSION side\n");
    ASSERT_EQ(put("a.c", "further\n"), VESK_OK);
    // The revision "-" sets the default version aside, so this goes to the trunk as 1.2.
    ASSERT_EQ(put("a.c", "trunk\n", {.revision = "-"}), VESK_OK);

    EXPECT_THAT(marks(), ElementsAre("side:1.1.1"));
    EXPECT_EQ(get("a.c", "1.1.1.1"), "further\n");
    EXPECT_EQ(get("a.c", "1.2"), "trunk\n");
}

TEST_F(checkin, starts_the_configured_branch_and_moves_its_label)
{
    ASSERT_EQ(put("a.c", "one\n", {.version = "base"}), VESK_OK);
    ASSERT_EQ(VeskAssignVersion(VESK_NO_HANDLE, "a.c_v", "work", "1.1", 0), VESK_OK);
    configure("BASEVERSION base\nBRANCHVERSION work\nDEFAULTVERSION work\n");
    add_revision("a.c", "two\n");
    add_revision("a.c", "three\n");

    EXPECT_THAT(marks(), ElementsAre("base:1.1", "work:1.1.1"));
    EXPECT_EQ(get("a.c", "1.1.1.1"), "three\n");
}

TEST_F(checkin, carries_the_group_of_the_lock_to_the_new_revision)
{
    configure("PROMOTE dev qa\nPROMOTE fix qa\nMULTILOCK\n");
    ASSERT_EQ(put("a.c", "one\n", {.group = "dev", .options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    // A second lock on 1.1, this time for the group "fix". The first lock has 1.2 reserved, so
    // this one leads to the branch revision 1.1.1.0.
    ASSERT_EQ(
        check_out("a.c", {.group = "fix",
                          .options = VESK_GET_LOCK | VESK_GET_OVERWRITE | VESK_GET_MULTILOCK}),
        VESK_OK);
    ASSERT_EQ(put("a.c", "fix\n", {.group = "fix"}), VESK_OK);
    // No group is given, so it comes from the lock that is left, the one for "dev". The group
    // moves from 1.1 to 1.2, and the lock kept on 1.2 carries it as well.
    ASSERT_EQ(put("a.c", "two\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);

    EXPECT_THAT(marks(), ElementsAre("ann 1.2>1.3 dev", "fix=1.1.1.0", "dev=1.2"));
}

TEST_F(checkin, tells_the_host_what_changed)
{
    // A true answer cancels the call, as undoes_nothing_for_a_cancel_after_the_commit shows. A
    // change told while its archive is not yet on disk would therefore make one of the calls below
    // fail.
    listen_to_changes([](const heard_change& change) { return !file_exists(change.archive); });
    ASSERT_EQ(put("a.c", "one\n", {.version = "a\\*b", .options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    ASSERT_EQ(put("a.c", "two\n", {.version = "a\\*b", .options = VESK_PUT_YES}), VESK_OK);
    ASSERT_EQ(lock("a.c"), VESK_OK);

    using pair = std::pair<std::uint32_t, int>;
    // 0x100000 comes once for each of the three calls, and the locks beside it run 1, 0, 1: the
    // first check-in keeps its lock, the second uses it up and the last call takes a new one.
    EXPECT_THAT(kinds_and_locks(changes),
                ElementsAre(pair(0x11, 0), pair(0x3C, 0), pair(0x100000, 1), pair(0x18, 0),
                            pair(0x100000, 0), pair(0x200004, 1), pair(0x100000, 1)));
    EXPECT_EQ(changes[1].archive, path_of("a.c_v"));
    EXPECT_EQ(changes[1].workfile, "a.c");
    // The backslash in the label given above is an escape and is not stored.
    EXPECT_THAT(marks(), ElementsAre("ann 1.2>1.3", "a*b:1.2"));
}

TEST_F(checkin, asks_about_a_label_an_older_workfile_and_an_unchanged_one)
{
    ASSERT_EQ(put("a.c", "a b\n", {.version = "v", .options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    answer_questions(VESK_REPLY_YES);
    // Raises three doubts at once, in the order they are asked: "v" already labels 1.1, the file
    // is dated 1995, and its text differs from "a b" in white space alone. With yes to all of them
    // 1.2 is stored, and as no description was given it gets "No change.".
    ASSERT_EQ(put_dated(" a  b\n\n",
                        {.description = nullptr, .version = "v", .options = VESK_PUT_IGNORE_WHITE}),
              VESK_OK);

    ASSERT_EQ(questions.size(), 3u);
    EXPECT_EQ(questions[0].kind, VESK_ASK_MOVE_VERSION);
    EXPECT_EQ(questions[1].text, "Workfile \"a.c\" is older than its parent, check in anyway?");
    EXPECT_EQ(questions[2].text,
              "Workfile \"a.c\" unchanged (ignoring whitespace), check in anyway?");
    EXPECT_EQ(stored({1, 2}).described, "No change.\r\n");
}

TEST_F(checkin, only_unlocks_an_unchanged_workfile_under_forceunlock)
{
    configure("FORCEUNLOCK\nJOURNAL\n");
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    output();
    // The workfile is still the one that 1.1 was made from, so no revision is stored and the new
    // label is dropped with it. The lock and the workfile go all the same. A failed get shows as
    // "<result n>", which is how the missing 1.2 is seen.
    ASSERT_EQ(check_in("a.c", {.version = "dropped"}), VESK_OK);

    EXPECT_THAT(output(), HasSubstr("Unlocked \"a.c_v\" rev 1.1.\n"));
    EXPECT_THAT(read_file("journal.vcs"), HasSubstr("put (rev 1.1 unchanged, unlocked)\r\n"));
    EXPECT_THAT(marks(), ElementsAre());
    EXPECT_EQ(get("a.c", "1.2"), "<result 18>");
    EXPECT_FALSE(file_exists("a.c"));
}

TEST_F(checkin, deletes_or_keeps_the_workfile)
{
    // Read each row as the directives, the options and what must be left of the workfile. An
    // option beats a directive, as in the fifth row, and keeping beats deleting when both are
    // asked for, as in the second.
    const struct {
        const char* directives;
        VESK_FLAGS options;
        const char* left;
    } cases[] = {
        {"", 0, "nothing"},
        {"", VESK_PUT_KEEP_UNLOCKED | VESK_PUT_DELETE_WORKFILE, "read-only"},
        {"", VESK_PUT_KEEP_LOCKED, "writable"},
        {"NODELETEWORK\n", 0, "read-only"},
        {"NODELETEWORK\n", VESK_PUT_DELETE_WORKFILE, "nothing"},
        {"NODELETEWORK NOWRITEPROTECT\n", 0, "writable"},
        {"NODELETEWORK\nNOCHECKLOCK\n", 0, "writable"},
    };
    for (const auto& [directives, options, left] : cases)
        for (const char* text : {"plain\n", "$Author$\n"}) {
            configure(directives);
            std::filesystem::remove("a.c_v");
            ASSERT_EQ(put("a.c", text, {.options = options}), VESK_OK);
            EXPECT_STREQ(!file_exists("a.c")  ? "nothing"
                         : is_writable("a.c") ? "writable"
                                              : "read-only",
                         left)
                << directives << options << text;
        }
}

TEST_F(checkin, expands_keywords_in_the_archive_the_kept_workfile_and_the_reference_copy)
{
    // The star puts the directory "ref" beside the workfile.
    configure("REFERENCEDIR *ref WRITEPROTECT\n");
    ASSERT_EQ(put_dated("$Revision$ $Workfile$\n$Log$\n",
                        {.description = "Why.", .options = VESK_PUT_KEEP_LOCKED}),
              VESK_OK);

    const std::string text = get("a.c");
    EXPECT_THAT(text, ::testing::StartsWith("$Revision:   1.1  $ $Workfile:   a.c  $\n$Log:   " +
                                            path_of("a.c_v")));
    EXPECT_THAT(text, ::testing::EndsWith("   ann\r\n * Why.\r\n"));
    EXPECT_EQ(read_file("a.c"), text);
    EXPECT_EQ(read_file("ref/a.c"), text);
    EXPECT_FALSE(is_writable("ref/a.c"));
    // Expansion rewrote the workfile, so its time is that of the check-in and no longer the one
    // from 1995. With NOTOUCH below, the old time is what gets stored.
    EXPECT_EQ(stored({1, 1}).workfile_time, stored({1, 1}).checkin_time);
    EXPECT_EQ(file_mtime("a.c"), stored({1, 1}).checkin_time);

    configure("REFERENCEDIR *ref\nEXPANDKEYWORDS NOTOUCH\n");
    ASSERT_EQ(put_dated("$Revision$\n", {.options = VESK_PUT_NEW_BRANCH | VESK_PUT_FORCE}),
              VESK_OK);
    EXPECT_EQ(stored({1, 1, 1, 0}).workfile_time, long_ago);
    // A branch revision leaves the reference copy as the trunk made it. Only with ALL, set next,
    // does a branch replace it.
    EXPECT_EQ(read_file("ref/a.c"), text);

    configure("REFERENCEDIR *ref ALL\n");
    add_revision("a.c", "branch\n", "1.1.1");
    EXPECT_EQ(read_file("ref/a.c"), "branch\n");
}

TEST_F(checkin, masks_and_renumbers_sequence_columns)
{
    configure("COLUMNMASK 1-2\nRENUMBER 1-2\n");
    ASSERT_EQ(put("a.c", "77 a\n88 b\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    // Columns 1 and 2 are masked and numbered anew, so 77 and 88 become 10 and 20 in the kept
    // workfile too. The check-in after this compares that very file and must find it unchanged.
    EXPECT_EQ(read_file("a.c"), "10 a\n20 b\n");
    EXPECT_EQ(check_in("a.c"), VESK_E_UNCHANGED_WORKFILE);

    write_file("a.c", "10 x\n20 y\n");
    // Now "x" differs from the stored "a" in column 4. The wider mask covers all four columns of
    // both lines, so nothing is left to differ. The host's mask thus takes the place of the
    // configured 1-2.
    put_mask = "1-4";
    EXPECT_EQ(check_in("a.c"), VESK_E_UNCHANGED_WORKFILE);
}

TEST_F(checkin, goes_on_after_a_failed_name_and_answers_that_failure)
{
    configure("DELETEMESSAGEFILE\n");
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    for (const char* name : {"a.c", "b.c", "why.txt"})
        write_file(name, "text\n");

    // a.c has an archive but no lock and fails, while b.c still gets its archive. The result is
    // that of the failure, and why.txt is kept for another try although DELETEMESSAGEFILE is set.
    EXPECT_EQ(check_in("*.c", {.description = "@why.txt"}), VESK_E_NOT_LOCKED);
    EXPECT_THAT(list_files(), ElementsAre("a.c", "a.c_v", "b.c_v", "why.txt"));

    write_file("sub/c.c", "text\n");
    // The archive goes to "." and the workfiles come from the pattern in parentheses. Both
    // descriptions name the same message file, so it may only be deleted after it has served for
    // both.
    EXPECT_EQ(check_in("", {.archive = ".(sub/*.c)",
                            .description = "@why.txt",
                            .archive_description = "@why.txt"}),
              VESK_OK);
    EXPECT_THAT(list_files(), ElementsAre("a.c", "a.c_v", "b.c_v", "c.c_v"));
}

// Nothing is created for a pipe or a device, nor read from one; and an archive's name that a pipe
// or a device holds is no archive to be created into it.
TEST_F(checkin, takes_no_pipe_or_device_for_a_workfile_or_an_archive)
{
    using platform::testing::written_pipe;
    const platform::testing::served_pipe pipe("p.c", "text\n");
    output();
    for (const char* workfile : {"p.c", "/dev/null"})
        EXPECT_EQ(check_in(workfile, {.archive = "a.c_v"}), VESK_E_WORK_NOT_FOUND) << workfile;
    EXPECT_EQ(output(), "Vesk API: warning, can't locate workfile \"p.c\".\n"
                        "Vesk API: warning, can't locate workfile \"/dev/null\".\n");
    EXPECT_THAT(list_files(), ElementsAre("p.c"));

    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    // The same refusal must hold for an archive that is already open, where no archive name has to
    // be found from the workfile.
    const ARCHIVEHANDLE handle = open_for_update("a.c_v");
    EXPECT_EQ(check_in("p.c", {.handle = handle}), VESK_E_WORK_NOT_FOUND);
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);

    // With a reader present, opening the pipe for writing would succeed at once, and whatever was
    // written would show up in received() below.
    written_pipe read("b.c_v", written_pipe::reader::present);
    write_file("b.c", "two\n");
    output();
    EXPECT_EQ(check_in("b.c"), VESK_E_ACCESS_DENIED);
    for (const char* archive : {"b.c_v", "/dev/null"})
        EXPECT_EQ(
            VeskCreateArchive(archive, "b.c", "New.", nullptr, nullptr, VESK_CREATE_OVERWRITE),
            VESK_E_ACCESS_DENIED)
            << archive;
    EXPECT_EQ(output(), "Vesk API: error, can't open logfile \"b.c_v\" for reading.\n"
                        "Vesk API: error, can't create logfile \"b.c_v\".\n"
                        "Vesk API: error, can't create logfile \"/dev/null\".\n");
    EXPECT_EQ(read.received(), "");
    EXPECT_EQ(read_file("b.c"), "two\n");
}

TEST_F(checkin, runs_its_triggers_around_the_commit)
{
    // Logs the event with the a.c files present at that moment. Variables without a value leave no
    // gap, since the shell drops them, which is why the PostJournal lines hold file names alone.
    write_file("hook.sh",
               "echo $EVENTNAME $EVENTREVISION $EVENTVERSION $EVENTLOCK $(ls a.c*) >>log\n");
    configure("EVENTTRIGGER AllEvents sh hook.sh\nJOURNAL\n");
    ASSERT_EQ(put("a.c", "one\n", {.version = "v"}), VESK_OK);
    std::filesystem::remove("log");
    add_revision("a.c", "two\n", nullptr, {.version = "w"});

    // PrePut sees the new archive as a.c_$ beside the old one, with the workfile still there. By
    // PostPut the new archive has taken its place and the workfile is gone. So a PrePut trigger
    // runs before the commit and PostPut after it.
    EXPECT_EQ(read_file("log"), "PreGet 1.1 YES a.c_$ a.c_v\n"
                                "PostGet 1.1 YES a.c a.c_v\n"
                                "PostJournal a.c a.c_v\n"
                                "PrePut 1.2 w a.c a.c_$ a.c_v\n"
                                "PostPut 1.2 w a.c_v\n"
                                "PostJournal a.c_v\n");
}

// ---- Nothing is lost

TEST_F(checkin, leaves_the_users_files_until_a_handle_is_committed)
{
    configure("DELETEMESSAGEFILE\n");
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    write_file("a.c", "two\n");
    // The message file that a bare "@" stands for, named after the workfile.
    write_file("a.c_@", "Why.");
    const auto before = folder_state();

    for (const auto close : {VeskCancelUpdate, VeskCloseArchive}) {
        // Tested at the top of the loop, so the second round checks what the cancelled first round
        // left behind: workfile, message file and archive must be as before. Only closing the
        // handle commits, and then both user files go.
        EXPECT_EQ(folder_state(), before);
        const ARCHIVEHANDLE handle = open_for_update("a.c");
        ASSERT_EQ(check_in("", {.handle = handle, .description = "@"}), VESK_OK);
        ASSERT_EQ(close(handle), VESK_OK);
    }
    EXPECT_THAT(list_files(), ElementsAre("a.c_v"));
    EXPECT_EQ(stored({1, 2}).described, "Why.\r\n");
}

TEST_F(checkin, asks_before_another_revision_replaces_an_uncommitted_text)
{
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    const ARCHIVEHANDLE handle = open_for_update("a.c");
    ASSERT_EQ(put("a.c", "two\n", {.handle = handle}), VESK_OK);
    answer_questions(VESK_REPLY_NO);
    // The text "two" is stored only in the uncommitted update, so writing 1.1 over a.c could lose
    // it for good. The user says no, and after the cancel a.c is the one place that still has it.
    EXPECT_EQ(check_out("", {.handle = handle, .revision = "1.1"}), VESK_E_USER_ABORTED);
    ASSERT_EQ(VeskCancelUpdate(handle), VESK_OK);
    EXPECT_EQ(read_file("a.c"), "two\n");
}

TEST_F(checkin, deletes_a_named_message_file_as_the_options_say)
{
    write_file("why.txt", "Why.");
    const auto survives = [](const char* workfile, VESK_FLAGS options) {
        EXPECT_EQ(put(workfile, "one\n", {.description = "@why.txt", .options = options}), VESK_OK);
        return file_exists("why.txt");
    };
    // One message file serves all three calls, so the call that deletes it has to come last.
    // Keeping wins over deleting when both options are given, and either option wins over the
    // directive.
    EXPECT_TRUE(survives("a.c", VESK_PUT_DELETE_MESSAGE | VESK_PUT_KEEP_MESSAGE));
    configure("DELETEMESSAGEFILE\n");
    EXPECT_TRUE(survives("b.c", VESK_PUT_KEEP_MESSAGE));
    configure("NODELETEMESSAGEFILE\n");
    EXPECT_FALSE(survives("c.c", VESK_PUT_DELETE_MESSAGE));
}

TEST_F(checkin, never_deletes_a_workfile_that_was_written_since)
{
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    ARCHIVEHANDLE handle = open_for_update("a.c");
    ASSERT_EQ(put("a.c", "two\n", {.handle = handle}), VESK_OK);
    // Writes a.c again under the same handle and takes a new lock. The deletion that the check-in
    // left for the close must not hit this newer file.
    ASSERT_EQ(check_out("", {.handle = handle, .options = VESK_GET_LOCK}), VESK_OK);
    ASSERT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(read_file("a.c"), "two\n");

    // Even with the same size, time and inode.
    handle = open_for_update("a.c");
    ASSERT_EQ(put("a.c", "six\n", {.handle = handle}), VESK_OK);
    const auto time = std::filesystem::last_write_time("a.c");
    // Truncates and refills the same file, so the inode stays. "six" and "ten" are equally long
    // and the time is set back, which means that a comparison of those three alone would delete
    // the user's new text.
    std::ofstream("a.c") << "ten\n";
    std::filesystem::last_write_time("a.c", time);
    ASSERT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(read_file("a.c"), "ten\n");
}

TEST_F(checkin, keeps_every_file_when_the_commit_fails)
{
    // Gives the commit something to spoil in every direction: a message file to delete, a
    // reference copy in the same folder, and kept workfiles whose keyword would be expanded in
    // place.
    configure("DELETEMESSAGEFILE\nREFERENCEDIR .\nNODELETEWORK\n");
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    for (const char* name : {"a.c", "b.c", "why.txt"})
        write_file(name, "$Revision$\n");
    const auto before = folder_state();

    const intercepted_files full_disk(platform::testing::failing("sync", ENOSPC));
    EXPECT_EQ(check_in("*.c", {.description = "@why.txt"}), VESK_E_WRITE_FAILED);
    // Ann's lock refuses this before anything is written. MULTILOCK lifts that refusal, so the
    // next call gets as far as the failing sync.
    EXPECT_EQ(lock("a.c", "1.1", "bob"), VESK_E_LOCKED_REVISION);
    configure("MULTILOCK\n");
    EXPECT_EQ(lock("a.c", "1.1", "bob"), VESK_E_WRITE_FAILED);
    EXPECT_EQ(folder_state(), before);
}

TEST_F(checkin, undoes_nothing_for_a_cancel_after_the_commit)
{
    listen_to_changes([](const heard_change& change) {
        return change.changes == VESK_CHANGE_COMMITTED || change.changes == VESK_CHANGE_CREATED;
    });
    // The answer comes too late to undo anything: the caller hears of the abort, but the revision
    // is stored and the workfile deleted as usual.
    EXPECT_EQ(put("a.c", "one\n"), VESK_E_USER_ABORTED);
    EXPECT_EQ(VeskCreateArchive(nullptr, "b.c", "Kept.", nullptr, nullptr, 0), VESK_E_USER_ABORTED);

    EXPECT_EQ(get("a.c"), "one\n");
    EXPECT_THAT(list_files(), ElementsAre("a.c_v", "b.c_v"));
}

TEST_F(checkin, uses_an_archive_that_another_process_created_meanwhile)
{
    configure("NOCHECKLOCK\n");
    ASSERT_EQ(put("a.c", "theirs\n"), VESK_OK);
    for (const bool watched : {false, true}) {
        if (watched)
            listen_to_changes();
        std::filesystem::rename("a.c_v", "other");
        // When the engine opens its temporary archive it has already found no a.c_v, and just then
        // the other one appears. The return of 0 lets the open go ahead. Later opens in the same
        // round find no "other" to move, and that failure is ignored.
        const intercepted_files race([](const file_call& call) {
            if (call.name == "open" && call.path.ends_with("a.c_$"))
                std::rename("other", "a.c_v");
            return 0;
        });
        ASSERT_EQ(put("a.c", "ours\n"), VESK_OK);
    }
    EXPECT_EQ(get("a.c", "1.1"), "theirs\n");
    // Each round must add to the archive that turned up and not replace it: 1.2 comes from the
    // round without a listener and 1.3 from the one with it.
    EXPECT_EQ(get("a.c", "1.3"), "ours\n");
}

TEST_F(checkin, works_in_a_directory_whose_name_the_engine_would_spell_otherwise)
{
    configure("REFERENCEDIR *ref\n");
    // A trailing dot and a backslash are ordinary characters in a directory name here. Both the
    // current directory and its parent are tried, so the odd name is met with and without "..".
    for (const std::string name : {"x.", "a\\b"}) {
        std::filesystem::create_directories(root / name / "sub");
        std::filesystem::current_path(root / name / "sub");
        EXPECT_EQ(put("a.c", "here\n"), VESK_OK) << name;
        EXPECT_EQ(put("../a.c", "above\n"), VESK_OK) << name;
        EXPECT_EQ(get("a.c") + get("../a.c"), "here\nabove\n") << name;
        std::filesystem::current_path(root);
    }
    EXPECT_THAT(list_files(),
                ElementsAre("a\\b/a.c_v", "a\\b/ref/a.c", "a\\b/sub/a.c_v", "a\\b/sub/ref/a.c",
                            "x./a.c_v", "x./ref/a.c", "x./sub/a.c_v", "x./sub/ref/a.c"));
}

// ---- Descriptions

TEST_F(checkin, reads_a_description_from_each_kind_of_source)
{
    const std::string long_line(300, 'x');
    // Holds each kind of line end, an empty line, a line of 300 characters and the byte 1A, which
    // ends the text: "hidden" must not be stored. The escape stops before the "h", as that is no
    // hex digit.
    write_file("lines.txt", "a\rb\r\nc\n\n" + long_line + "\x1Ahidden");
    write_file("notes/a.c_@", "derived\n");
    write_file("input.txt", "redirected\n");
    ASSERT_TRUE(std::freopen("input.txt", "r", stdin));
    write_file("editor.sh", "echo edited >>$1\n");
    configure("VCSEDIT sh editor.sh $note.txt$\n");
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);

    // Each source becomes the description of one revision, from 1.2 on. "\@" stands for a plain at
    // sign, "@notes" is a directory in which the workfile's own message file is found, "" reads
    // standard input and null starts the editor. Standard input comes twice, because the second
    // use must give the same text although the stream was read to its end.
    const std::pair<const char*, std::string> sources[] = {
        {"text", "text\r\n"},
        {"\\@text", "@text\r\n"},
        {"@lines.txt", "a\r\nb\r\nc\r\n\r\n" + long_line + "\r\n"},
        {"@notes", "derived\r\n"},
        {"", "redirected\r\n"},
        {"", "redirected\r\n"},
        {nullptr, "edited\r\n"},
    };
    rev_num number{1, 1};
    for (const auto& [source, text] : sources) {
        rev_increment(number);
        add_revision("a.c", rev_to_string(number), nullptr, {.description = source});
        EXPECT_EQ(stored(number).described, text);
    }
    // The editor's note.txt is gone, while the message files stay because DELETEMESSAGEFILE is not
    // set.
    EXPECT_THAT(list_files(),
                ElementsAre("a.c_v", "editor.sh", "input.txt", "lines.txt", "notes/a.c_@"));
}

TEST_F(checkin, asks_the_host_for_a_description_and_offers_it_again)
{
    // Grows by one "x" with each call, so a description tells how often the host has been asked.
    // It is static because the callback is a plain function pointer, which a lambda with captures
    // could not become.
    static std::string entered;
    const auto enter = [](const char*, const char*, char** text, int32_t) -> int16_t {
        *text = (entered += 'x').data();
        return 0;
    };
    VeskRegisterCallback(VESK_CB_CHANGE_DESCRIPTION, VESK_PROCEDURE(+enter));
    configure("NOCHECKLOCK\nVCSEDIT no-such-editor $note$\n");
    ASSERT_EQ(put("a.c", "first\n"), VESK_OK);
    rev_num number{1, 1};
    const auto next_description = [&](VESK_FLAGS options = 0) {
        rev_increment(number);
        EXPECT_EQ(put("a.c", rev_to_string(number), {.description = nullptr, .options = options}),
                  0);
        return stored(number).described;
    };

    answer_questions(VESK_REPLY_YES);
    output();
    // The editor cannot be started, so the host is asked: "x". Next the old text is offered and
    // accepted. VESK_PUT_NO asks the host again for "xx", and VESK_PUT_YES reuses that without a
    // question. VeskCloseAll forgets the text, so the last round gets "xxx" with nothing to offer,
    // and one question has been put in all.
    EXPECT_EQ(next_description(), "x\r\n");
    EXPECT_THAT(output(), HasSubstr("can't execute edit command -\n\"no-such-editor note\"\n"));
    EXPECT_EQ(next_description(), "x\r\n");
    EXPECT_EQ(next_description(VESK_PUT_NO), "xx\r\n");
    EXPECT_EQ(next_description(VESK_PUT_YES), "xx\r\n");
    VeskCloseAll();
    EXPECT_EQ(next_description(), "xxx\r\n");
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Use previous comment for file \"a.c\" ?");
}

// Whoever is asked for a description may edit the workfile meanwhile: the host, or the user in an
// editor. Otherwise the workfile is opened once for the check-in.
TEST_F(checkin, checks_in_the_workfile_as_it_is_once_it_has_been_described)
{
    configure("NOCHECKLOCK\n");
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    int opened = 0;
    {
        const intercepted_files seen([&](const file_call& call) {
            opened += call.name == "open" && std::filesystem::path(call.path).filename() == "a.c";
            return 0;
        });
        ASSERT_EQ(put("a.c", "two\n", {.options = VESK_PUT_KEEP_UNLOCKED}), VESK_OK);
    }
    EXPECT_EQ(opened, 2); // and once more to see that it is unchanged before it is kept

    const auto edit = [](const char*, const char*, char** text, int32_t) -> int16_t {
        write_file("edited", "three\n");
        // The rename puts another file under the name, so a workfile kept open from before the
        // callback would still read "four".
        std::filesystem::rename("edited", "a.c");
        static char described[] = "Edited meanwhile.";
        *text = described;
        return 0;
    };
    VeskRegisterCallback(VESK_CB_CHANGE_DESCRIPTION, VESK_PROCEDURE(+edit));
    ASSERT_EQ(put("a.c", "four\n", {.description = nullptr, .options = VESK_PUT_KEEP_UNLOCKED}),
              VESK_OK);
    EXPECT_EQ(get("a.c"), "three\n");

    write_file("editor.sh", "echo five >edited && mv edited a.c && echo Edited >>$1\n");
    configure("NOCHECKLOCK\nVCSEDIT sh editor.sh $note.txt$\n");
    ASSERT_EQ(put("a.c", "six\n", {.description = nullptr, .options = VESK_PUT_KEEP_UNLOCKED}),
              VESK_OK);
    EXPECT_EQ(get("a.c"), "five\n");

    // The host may also have its turn while the workfile is compared with its parent, which takes
    // reading when the two are as long as "fine" and "five".
    static bool opened_since = false;
    const auto replace = []() -> int16_t {
        // Acts only after the engine has opened a.c, and once for each such opening. Replacing the
        // file any earlier would prove nothing, as the engine would simply read "seven" from the
        // start.
        if (std::exchange(opened_since, false)) {
            write_file("edited", "seven\n");
            std::filesystem::rename("edited", "a.c");
        }
        return 0;
    };
    VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(+replace));
    const intercepted_files seen([](const file_call& call) {
        opened_since |= call.name == "open" && call.path.ends_with("/a.c");
        return 0;
    });
    ASSERT_EQ(put("a.c", "fine\n"), VESK_OK);
    EXPECT_EQ(get("a.c"), "seven\n");
}

// The host, or the user in an editor, must be free to save the workfile meanwhile.
TEST_F(checkin, holds_no_workfile_while_a_description_is_asked_for)
{
    configure("NOCHECKLOCK\n");
    ASSERT_EQ(put("a.c", "one\n"), VESK_OK);
    static bool free_to_save = false;
    const auto describe = [](const char*, const char*, char** text, int32_t) -> int16_t {
        // Has to be looked at inside the callback, since the workfile is free again after the call
        // in any case.
        free_to_save = nobody_holds("a.c");
        static char described[] = "Described.";
        *text = described;
        return 0;
    };
    VeskRegisterCallback(VESK_CB_CHANGE_DESCRIPTION, VESK_PROCEDURE(+describe));
    ASSERT_EQ(put("a.c", "two\n", {.description = nullptr}), VESK_OK);
    EXPECT_TRUE(free_to_save);
}

// Whoever is asked whether to store an unchanged workfile may take it for writing, as an editor
// does, and change it. What is stored then is the workfile as it was left.
TEST_F(checkin, holds_no_workfile_while_asked_whether_to_store_it_unchanged)
{
    // The callback has no captures, so each case passes it the text and the reply through these
    // statics.
    static const char* rewritten = nullptr;
    static int reply = VESK_REPLY_NO;
    static bool locked_for_writing = false;
    const auto rewrite = [](const char*, int16_t kind, int32_t) -> int16_t {
        if (kind != VESK_ASK_PUT_UNCHANGED)
            return VESK_REPLY_NO;
        // Opened without truncating, so that the file is emptied only once the lock is held.
        // LOCK_NB makes a lock held by the engine show as a failure here instead of a test that
        // hangs.
        const int file = ::open("a.c", O_WRONLY | O_CLOEXEC);
        locked_for_writing = file >= 0 && ::flock(file, LOCK_EX | LOCK_NB) == 0;
        if (locked_for_writing) {
            EXPECT_EQ(::ftruncate(file, 0), 0);
            EXPECT_GT(::write(file, rewritten, std::strlen(rewritten)), 0);
        }
        ::close(file);
        return static_cast<int16_t>(reply);
    };
    // The description shows which way was taken. Left as "one" the file is still unchanged and
    // gets "No change."; turned into "two" it counts as a real change, and the host is asked to
    // describe it. After a no, nothing is stored, whatever the file holds by then.
    const struct {
        int reply;
        const char* rewritten;
        int result;
        const char* stored; // as 1.2
        const char* described;
    } cases[] = {
        {VESK_REPLY_YES, "one\n", VESK_OK, "one\n", "No change.\r\n"},
        {VESK_REPLY_YES, "two\n", VESK_OK, "two\n", "Described.\r\n"},
        {VESK_REPLY_NO, "two\n", VESK_E_UNCHANGED_WORKFILE, "<result 18>", nullptr},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.rewritten);
        std::filesystem::remove("a.c_v");
        configure("NOCHECKLOCK\n");
        ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_UNLOCKED}), VESK_OK);
        rewritten = each.rewritten;
        reply = each.reply;
        locked_for_writing = false;
        VeskRegisterCallback(VESK_CB_QUESTION, VESK_PROCEDURE(+rewrite));
        const auto describe = [](const char*, const char*, char** text, int32_t) -> int16_t {
            static char described[] = "Described.";
            *text = described;
            return 0;
        };
        VeskRegisterCallback(VESK_CB_CHANGE_DESCRIPTION, VESK_PROCEDURE(+describe));

        EXPECT_EQ(check_in("a.c", {.description = nullptr, .options = VESK_PUT_KEEP_UNLOCKED}),
                  each.result);
        EXPECT_TRUE(locked_for_writing);
        EXPECT_EQ(get("a.c", "1.2"), each.stored);
        if (each.described) {
            EXPECT_EQ(stored({1, 2}).described, each.described);
        }
        EXPECT_EQ(read_file("a.c"), each.rewritten);
    }
}

// Refused, an unchanged workfile is only unlocked under FORCEUNLOCK, and deleted after that only
// when it is still as it was compared: an edit that the host saved while it was asked is kept.
TEST_F(checkin, keeps_a_workfile_edited_while_asked_whether_to_store_it_unchanged)
{
    configure("FORCEUNLOCK\n");
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_LOCKED}), VESK_OK);
    const auto edit = [](const char*, int16_t kind, int32_t) -> int16_t {
        // Saves the edit after the comparison and before the refusal takes effect, which is the
        // moment when deleting by name alone would lose it.
        if (kind == VESK_ASK_PUT_UNCHANGED)
            write_file("a.c", "two\n");
        return VESK_REPLY_NO;
    };
    VeskRegisterCallback(VESK_CB_QUESTION, VESK_PROCEDURE(+edit));

    EXPECT_EQ(check_in("a.c"), VESK_OK);
    EXPECT_THAT(marks(), ElementsAre());
    EXPECT_EQ(get("a.c", "1.2"), "<result 18>");
    EXPECT_EQ(read_file("a.c"), "two\n");
}

// ---- Creation

using creation = engine_test;

TEST_F(creation, takes_the_header_from_the_settings_and_the_file_type)
{
    configure("OWNER eve\nACCESSLIST dev\nEXCLUSIVELOCK\nNOEXPANDKEYWORDS\nNOTRANSLATE\nCOMPRESS\n"
              "NOGENERATEDELTA\nRECORDLENGTH 80\nCOLUMNMASK 1-6\nRENUMBER 1-6 BY 5\n"
              "NEWLINE \"\\n\"\nCOMMENTPREFIX \"# \"\n");
    ASSERT_EQ(VeskCreateArchive("a.c_v(src/a.c)", nullptr, "About.", nullptr, nullptr,
                                VESK_CREATE_NO_WRITE_PROTECT),
              VESK_OK);

    // Skips the first section, which is the same in every archive made here: 30 bytes of records
    // and a trailer of 12. The settings can be read in the rest: 50 hex for a record length of 80,
    // 31 2D 36 for the mask "1-6", and A and 5 for numbers from 10 in steps of 5. The name is
    // stored without its path.
    EXPECT_EQ(timeless("a.c_v").substr(42),
              hex("4A 0002 0000 55 0005 04 657665 00 56 0005 04 646576 00 50 0002 00FD") +
                  hex("5A 0002 0050 5B 0005 04 312D36 00 5C 000C 0001 0006 0000000A 00000005") +
                  hex("54 0004 03 2320 00 57 0003 02 0A 00 48 0005 04 612E63 00 49 0008") +
                  "About.\r\n" + hex("58 0004 00000000 40 0000 04 FFFFFF97 FFFFFFA0"));
    EXPECT_TRUE(is_writable("a.c_v"));

    // A null argument leaves the setting in force, as above. Here both are given, so "fay"
    // replaces the configured owner and "dev" is gone from the file.
    ASSERT_EQ(VeskCreateArchive(nullptr, "b.c_v(b.c)", "About.", "", "fay", 0), VESK_OK);
    EXPECT_THAT(read_file("b.c_v"), ::testing::AllOf(HasSubstr("fay"), Not(HasSubstr("dev"))));
    EXPECT_FALSE(is_writable("b.c_v"));
}

TEST_F(creation, can_ignore_the_path_and_refuse_instead_of_asking)
{
    const auto create = [](const char* description, VESK_FLAGS options) {
        return VeskCreateArchive(nullptr, "src/a.c", description, nullptr, nullptr,
                                 VESK_CREATE_IGNORE_PATH | options);
    };
    write_file("src/a.c", "");
    std::filesystem::create_directory("archives");
    configure("VCSDIR archives\n");
    answer_questions(VESK_REPLY_YES);

    // Without a description and without leave to ask for one, the call fails before it creates
    // anything. The yes prepared above is never used, because the options settle both doubtful
    // cases.
    EXPECT_EQ(create(nullptr, VESK_CREATE_NO_PROMPT), VESK_E_PROMPT);
    EXPECT_THAT(list_files(), ElementsAre("src/a.c"));
    EXPECT_EQ(create("About.", 0), VESK_OK);
    EXPECT_THAT(list_files(), ElementsAre("archives/a.c_v", "src/a.c"));
    EXPECT_EQ(create("Again.", VESK_CREATE_NO_OVERWRITE), VESK_E_ALREADY_EXISTS);
    EXPECT_TRUE(questions.empty());
}

TEST_F(creation, goes_on_after_a_refusal_and_replaces_only_with_consent)
{
    configure("DELETEMESSAGEFILE\n");
    ASSERT_EQ(put("a.c", "one\n", {.options = VESK_PUT_KEEP_UNLOCKED}), VESK_OK);
    write_file("b.c", "");
    write_file("about.txt", "About.");
    const auto create_all = [] { return VeskCreateArchive("", "*.c", "@about.txt", "", "", 0); };

    answer_questions(VESK_REPLY_NO);
    // a.c is refused but b.c still gets its archive, and about.txt is kept because one name
    // failed. A pattern that matches no file, as in the next call, is no error and does not delete
    // the message file either.
    EXPECT_EQ(create_all(), VESK_E_ALREADY_EXISTS);
    EXPECT_EQ(questions.at(0).text, "Archive \"" + path_of("a.c_v") + "\" exists.  Overwrite?");
    EXPECT_EQ(get("a.c"), "one\n");
    EXPECT_EQ(VeskCreateArchive("", "*.none", "@about.txt", "", "", 0), VESK_OK);
    EXPECT_THAT(list_files(), ElementsAre("a.c", "a.c_v", "about.txt", "b.c", "b.c_v"));

    answer_questions(VESK_REPLY_YES);
    EXPECT_EQ(create_all(), VESK_OK);
    // The archive exists again but holds no revision, which is another result than the 18 for a
    // number that is not found. With every name done, the message file is deleted now.
    EXPECT_EQ(get("a.c"), "<result 20>");
    EXPECT_THAT(list_files(), ElementsAre("a.c", "a.c_v", "b.c", "b.c_v"));
}

} // namespace
} // namespace vesk::test
