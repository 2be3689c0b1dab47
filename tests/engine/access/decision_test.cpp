/*
 * Compiles a small site text into an access database and checks who is granted which privilege.
 * One table of expected decisions runs against the freshly compiled file, against the file that a
 * close rewrites after an edit, and against the file compiled back from a dump, so these ways of
 * writing a database must agree. The remaining tests damage the file, work without one, ask about
 * names that are no single privilege, or check where a validity window ends.
 */
#include "engine/access/db_file.h"
#include "engine/access/decision.h"
#include "tests/engine/access/access_fixture.h"

namespace vesk::test {
namespace {

// The order inside a privilege list counts. Developer brings bob PutBranch through Put and the
// next entry takes it away, while cyd loses it first and gets it back through Developer. In a raw
// string the backslash and the line break behind Put reach the compiler as written, so they
// exercise its continuation lines.
constexpr std::string_view site = R"(# Privileges come first.
PRIVILEGE Reader: Get, ViewArchive
PRIVILEGE Developer: Reader, Lock, Put, \
    NoFileDelete
PRIVILEGE Tester: Promote, GetTip: QA

USER ann/secret (SuperUser)
USER bob (Developer, NoPutBranch)
USER cyd (NoPutBranch, Developer)
USER dee
USER eve (Unlimited) -d 1/1/1990*12/31/1991
USER fay (Tester) -d 1/1/1990*
USER "gus p" (Reader)

GROUP core (Developer, AddVersion): bob, dee
GROUP staff (Reader): core, cyd
GROUP world (GetTip): staff
)";

struct decision {
    const char* user;
    privilege wanted;
    const char* access_list;
    bool allowed;
    const char* why;
    const char* group = "";
    rev_num revision = {};
};

// dee is in core, core is in staff and staff is in world. An archive that lists world lets her in
// with world's GetTip alone, so GetNonTip is refused although staff holds Reader.
const decision decisions[] = {
    {"ann", privilege::break_lock, "nobody", true, "a superuser passes every list"},
    {"bob", privilege::put_trunk, "", true, "through a named privilege"},
    {"bob", privilege::get_nontip, "", true, "through one that another names"},
    {"bob", privilege::put_branch, "", false, "taken away afterwards"},
    {"cyd", privilege::put_branch, "", true, "taken away before it was given"},
    {"dee", privilege::delete_rev_tip, "", true, "no list means every privilege"},
    {"dee", privilege::superuser, "", false, "but not that one"},
    {"eve", privilege::get_tip, "", false, "expired"},
    {"gus p", privilege::get_tip, "", true, "a name with a blank"},
    {"zed", privilege::get_tip, "", false, "a stranger"},

    {"bob", privilege::put_trunk, "cyd,bob", true, "named by the archive"},
    {"bob", privilege::get_tip, "cyd", false, "not named by it"},
    {"dee", privilege::add_version, "core", true, "by the group that it names"},
    {"dee", privilege::delete_rev_tip, "core", false, "and no further than the group"},
    {"bob", privilege::add_version, "core", false, "nor further than the user"},
    {"dee", privilege::get_tip, "world", true, "a group in a group in a group"},
    {"dee", privilege::get_nontip, "world", false, "with the outer group's rights"},
    {"cyd", privilege::lock_tip, "core", false, "not a member"},

    {"fay", privilege::promote, "", true, "the group that the limit names", "QA"},
    {"fay", privilege::promote, "", false, "another group", "Dev"},
    {"fay", privilege::get_tip, "", true, "a revision in that group", "", {1, 1}},
    {"fay", privilege::get_tip, "", false, "a revision outside it", "", {1, 2}},
};

class access_decision : public access_test {
protected:
    void SetUp() override { ASSERT_EQ(compile(site), VESK_OK); }

    static void expect_the_table()
    {
        for (const decision& each : decisions) {
            arc_context archive;
            archive.revision_count = 3;
            archive.access_list = each.access_list;
            // Revision 1.1 belongs to QA and 1.2 to Dev, so fay, whose GetTip is limited to QA,
            // may get the first and not the second.
            archive.groups = {{.name = "QA", .revision = {1, 1}},
                              {.name = "Dev", .revision = {1, 2}}};
            EXPECT_EQ(check_access(&archive, each.user, each.wanted, each.revision, each.group),
                      each.allowed)
                << each.user << ": " << each.why;
        }
        // Nothing in the text gives bob FileCopy, yet he holds it: a file privilege stays until a
        // restriction such as Developer's NoFileDelete removes it.
        EXPECT_FALSE(holds("bob", "FileDelete"));
        EXPECT_TRUE(holds("bob", "FileCopy"));
        EXPECT_TRUE(holds("dee", "FileDelete"));
    }
};

TEST_F(access_decision, follows_the_compiled_text)
{
    expect_the_table();
}

TEST_F(access_decision, is_the_same_after_a_rewrite)
{
    const std::string before = read_file(database);
    const int16_t handle = open_database();
    // The literal's own terminator follows the written NUL, and the two together end the list.
    ASSERT_EQ(VeskAccessDefineUser(handle, "hal", nullptr, "Reader\0", nullptr, 0), VESK_OK);
    close_database(handle);

    // Without this check the table could pass on a file that the close never rewrote.
    EXPECT_NE(read_file(database), before);
    EXPECT_TRUE(holds("hal", "GetTip"));
    expect_the_table();
}

TEST_F(access_decision, is_the_same_after_dumping_and_compiling_back)
{
    const std::string text = dump();
    EXPECT_THAT(text, Not(HasSubstr("secret")));
    // The text carries no password, so ann's must be taken over from the database that this
    // compile replaces.
    ASSERT_EQ(compile(text), VESK_OK);

    expect_the_table();
    EXPECT_EQ(dump(), text);
    EXPECT_EQ(VeskLogin("ann", "", nullptr), VESK_E_INVALID_PASSWORD) << "the password is kept";
}

TEST_F(access_decision, a_damaged_database_never_grants)
{
    const std::string sound = read_file(database);
    // bob lacks PutBranch in the sound file, so a yes could come only from the damage. Damage may
    // go unnoticed, but then the answer must still be no.
    const auto expect_refusal = [](const std::string& damaged, std::size_t where) {
        write_file(database, damaged);
        reset_access_rights();
        int16_t allowed = 0;
        const int code = VeskQueryUserAccess("bob", "PutBranch", &allowed, nullptr);
        EXPECT_TRUE(code == VESK_E_BAD_ACCESS_DB || (code == VESK_OK && !allowed)) << where;
        EXPECT_NE(VeskLogin("ann", "wrong", nullptr), VESK_OK) << where;
    };
    for (std::size_t at = 0; at < sound.size(); at += 7) {
        // Each round starts from a fresh copy, so that the flipped bits do not add up.
        std::string damaged = sound;
        damaged[at] ^= 0x11;
        expect_refusal(damaged, at);
        // A file cut between two records could pass for a shorter sound one, so only cuts inside a
        // record are tried.
        if (at % db_record_size != 0)
            expect_refusal(sound.substr(0, at), at);
    }
}

TEST_F(access_decision, without_a_database_only_an_access_list_refuses)
{
    ASSERT_EQ(VeskQueryConfiguration("", nullptr, 0, 0), VESK_OK);
    write_file("a.txt", "text\n");
    ASSERT_EQ(VeskCreateArchive(nullptr, "a.txt", "open", "", nullptr, 0), VESK_OK);
    ASSERT_EQ(VeskCreateArchive(nullptr, "b.txt", "closed", "ann", nullptr, 0), VESK_OK);

    int16_t allowed = 0;
    EXPECT_EQ(VeskQueryArchiveAccess("a.txv", "zed", "BreakLock", &allowed, nullptr), VESK_OK);
    EXPECT_TRUE(allowed);
    // The question before left allowed at 1, so the check below also shows that a refused question
    // clears it.
    EXPECT_EQ(VeskQueryArchiveAccess("b.txv", "ann", "GetTip", &allowed, nullptr),
              VESK_E_ACCESS_VIOLATION);
    EXPECT_FALSE(allowed);
}

TEST_F(access_decision, questions_name_one_privilege)
{
    int16_t allowed = 0;
    // Lock and Unlimited are built-in sets and Reader is the site's own. dee has no privilege list
    // to hold her back, so the error is about the question and not about her rights.
    for (const char* name : {"Unlimited", "Lock", "Reader", ""})
        EXPECT_EQ(VeskQueryUserAccess("dee", name, &allowed, nullptr), VESK_E_UNKNOWN_PRIVILEGE)
            << name;
}

TEST_F(access_decision, a_dump_needs_the_privilege_to_view)
{
    reconfigure("VCSID=bob\n");
    // Developer does not include ViewAccessDB. The refusal must come before the output file is
    // opened, or an empty dump would stay behind.
    EXPECT_EQ(VeskReadDB(database, "dump.txt", nullptr, 0), VESK_E_ACCESS_VIOLATION);
    EXPECT_FALSE(std::filesystem::exists("dump.txt"));
}

TEST(access_validity, the_last_date_never_expires)
{
    EXPECT_TRUE(validity{}.covers(end_of_time + 1));
    // An end just one step earlier does expire. The extra parentheses keep the macro from
    // splitting its argument at the comma inside the braces.
    EXPECT_FALSE((validity{0, end_of_time - 1}.covers(end_of_time)));
}

} // namespace
} // namespace vesk::test
