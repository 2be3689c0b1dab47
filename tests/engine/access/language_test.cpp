/*
 * Compiles access texts and checks the codes, files, messages, dumps and logins that result. Most
 * tests first put a good database in place, since a failing call is judged by what it leaves
 * unchanged. Two tests go below the language, to the bytes of the records and the calls of the
 * front ends. The login tests share a fixture that compiles its database before it changes the
 * configuration, and they ask VeskGetUserInfo who is acting.
 */
#include "platform/testing/file_faults.h"
#include "tests/engine/access/access_fixture.h"

#include <cerrno>

namespace vesk::test {
namespace {

using access_language = access_test;

TEST_F(access_language, a_faulty_text_leaves_the_old_database_and_shows_no_password)
{
    // Each line breaks one rule, such as a missing colon, an unknown component or an unreadable
    // date. The USER lines all carry hunter2, so one search of the messages at the end covers
    // them.
    const std::pair<const char*, int> faults[] = {
        {"PRIVILEGE : Get", VESK_E_BAD_PRIVILEGE},
        {"PRIVILEGE Own Get", VESK_E_BAD_PRIVILEGE},
        {"PRIVILEGE Own: Fly", VESK_E_UNKNOWN_PRIVILEGE},
        {"USER /hunter2", VESK_E_BAD_ACCESS_USER},
        {"USER bob/hunter2 (Fly)", VESK_E_UNKNOWN_PRIVILEGE},
        {"USER bob/hunter2 (Get) -x", VESK_E_BAD_ACCESS_USER},
        {"USER bob/hunter2 (Get) -d someday", VESK_E_BAD_DATE},
        {"GROUP (Get): ann", VESK_E_BAD_ACCESS_GROUP},
    };
    ASSERT_EQ(compile("USER ann\n"), VESK_OK);
    const std::string old = read_file(database);
    ASSERT_EQ(VeskRedirectOutput("said.txt", VESK_REDIRECT_OUTPUT | VESK_REDIRECT_ERROR), VESK_OK);

    for (const auto& [line, code] : faults) {
        // The good line for cyd comes first, so a compiler that wrote as it read would already
        // have changed the file when it met the bad line.
        EXPECT_EQ(compile(std::string("USER cyd\n") + line), code) << line;
        EXPECT_EQ(read_file(database), old) << line;
    }
    // An unknown keyword is skipped with a message and the rest still compiles. The message quotes
    // the line only up to the slash, which keeps the password after a misspelt USER out of it.
    EXPECT_EQ(compile("USRE bob/hunter2\nUSER ann\n"), VESK_OK);
    EXPECT_THAT(read_file("said.txt"), HasSubstr("Invalid line in site.txt: USRE bob/"));
    EXPECT_THAT(read_file("said.txt"), Not(HasSubstr("hunter2")));
}

TEST_F(access_language, a_first_compilation_that_fails_leaves_no_file)
{
    write_file("site.txt", "USER ann\n");
    // The text is written before the fault starts. The exact listing below would also show a
    // temporary file left behind.
    const platform::testing::intercepted_files full(platform::testing::failing("write", ENOSPC));
    EXPECT_NE(VeskMakeDB(database, "site.txt", nullptr), VESK_OK);
    EXPECT_THAT(list_files(), UnorderedElementsAre("site.txt", "vcs.cfg"));
}

TEST_F(access_language, a_damaged_database_is_compiled_over_unless_a_password_would_be_lost)
{
    write_file(database, "damaged");
    // bob has no password in the text, and the damaged file cannot tell whether he had one. Once
    // the text gives every user a password there is nothing to lose.
    EXPECT_EQ(compile("USER ann/one\nUSER bob\n"), VESK_E_BAD_ACCESS_DB);
    EXPECT_EQ(read_file(database), "damaged");
    EXPECT_EQ(compile("USER ann/one\nUSER bob/two\n"), VESK_OK);
    EXPECT_EQ(VeskLogin("bob", "two", nullptr), VESK_OK);
}

TEST_F(access_language, neither_text_nor_database_is_written_over_the_other)
{
    ASSERT_EQ(compile("USER ann/one\n"), VESK_OK);
    // The link has another name but leads to the same file, so comparing names would not be enough
    // to refuse this.
    std::filesystem::create_symlink(database, "link");
    EXPECT_EQ(VeskReadDB(database, "link", nullptr, 0), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskMakeDB("site.txt", "site.txt", nullptr), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskLogin("ann", "one", nullptr), VESK_OK);
    EXPECT_EQ(read_file("site.txt"), "USER ann/one\n");
}

// The database is read first, so that a missing one makes no empty output.
TEST_F(access_language, a_dump_that_fails_leaves_the_output_and_the_open_archives_alone)
{
    ASSERT_EQ(compile("USER ann\n"), VESK_OK);
    write_file("a.txt", "text\n");
    ASSERT_EQ(VeskCreateArchive(nullptr, "a.txt", "kept", "", nullptr, 0), VESK_OK);
    ARCHIVEHANDLE archive = VESK_NO_HANDLE;
    ASSERT_EQ(VeskOpenArchive("a.txv", nullptr, 0, nullptr, 0, 0, &archive), VESK_OK);
    std::filesystem::create_directory("folder");
    write_file("old.txt", "old\n");
    std::filesystem::permissions("old.txt", std::filesystem::perms::owner_read);

    // Three rows have a good database and an output that cannot be written: in a missing
    // directory, a directory itself, a read-only file. The last has a good output but no database,
    // so dump.txt must not appear.
    const std::tuple<const char*, const char*, int> failures[] = {
        {database, "none/dump.txt", VESK_E_FILE_NOT_FOUND},
        {database, "folder", VESK_E_FILE_NOT_FOUND},
        {database, "old.txt", VESK_E_FILE_NOT_FOUND},
        {"none.db", "dump.txt", VESK_E_ACCESS_DENIED},
    };
    for (const auto& [from, output, code] : failures)
        EXPECT_EQ(VeskReadDB(from, output, nullptr, 0), code) << output;
    EXPECT_EQ(VeskCloseArchive(archive), VESK_OK);
    EXPECT_FALSE(std::filesystem::exists("dump.txt"));
    EXPECT_EQ(read_file("old.txt"), "old\n");
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
}

TEST_F(access_language, a_dump_has_quotes_and_components_where_rights_depend_on_them)
{
    // The text already has the form of a dump, so it must come back byte for byte. The quotes keep
    // the slash in c/o from starting a password, and the doubled quote stands for one.
    const std::string text = "\nPRIVILEGE Boss: \\\n\tSUPERUSER"
                             "\nPRIVILEGE Team lead: \\\n\tUNLOCK \\\n\tSUPERUSER"
                             "\nPRIVILEGE Tester: \\\n\tPROMOTE \\\n\tNOFILECOPY: \\\n\t\tQA"
                             " \\\n\t\t\"#2\""
                             "\nUSER ann (Boss)\nUSER net\\bob (Tester, NoGet)"
                             "\nUSER \"c/o\"\"d\" (Get)"
                             "\nGROUP leads (\"Team lead\"): ann net\\bob\nUSER eve (Put )\n";
    ASSERT_EQ(compile(text), VESK_OK);
    EXPECT_EQ(dump(), text);

    ASSERT_EQ(compile("PRIVILEGE Boss: Get, SuperUser\nUSER ann (Boss)\n"), VESK_OK);
    EXPECT_EQ(dump(), "\nPRIVILEGE Boss: \\\n\tSUPERUSER\nUSER ann (Boss )\n");
}

TEST_F(access_language, the_file_is_whole_scrambled_records)
{
    ASSERT_EQ(compile("USER ann/hunter2\n"), VESK_OK);
    const std::string bytes = read_file(database);
    ASSERT_EQ(bytes.size() % VESK_DB_RECORD_SIZE, 0U);
    EXPECT_EQ(bytes[0], '\x01');
    EXPECT_THAT(bytes, Not(HasSubstr("hunter2")));

    for (std::size_t start = 0; start < bytes.size(); start += VESK_DB_RECORD_SIZE) {
        // Words are little-endian: bytes 01 02 give 0x01 | 0x02 << 8 = 0x0201. The casts keep a
        // negative char from filling the upper bits.
        const auto word_at = [&](std::size_t offset) {
            return std::uint8_t(bytes[start + offset]) | std::uint8_t(bytes[start + offset + 1])
                                                             << 8;
        };
        std::uint16_t sum = 0;
        // Sixteen words, at offsets 0 to 30, are added modulo 65536, so 0xFFFF + 2 gives 1. They
        // are summed as they lie in the file, still scrambled.
        for (std::size_t offset = 0; offset < 32; offset += 2)
            sum += word_at(offset);
        EXPECT_EQ(word_at(32), sum);
        EXPECT_EQ(compute_checksum(&bytes[start]), sum);
    }
}

TEST_F(access_language, front_ends_read_it_record_by_record)
{
    write_file("site.txt", "USER ann/hunter2 (Get)\nGROUP all: ann\n");
    ASSERT_EQ(make_db("site.txt", database, 0), VESK_OK);
    ASSERT_EQ(read_db(database, "raw.txt", 1, 0, 1, 1), VESK_OK);
    const std::string raw = read_file("raw.txt");
    EXPECT_THAT(raw, HasSubstr("\"ann\"\n"));
    EXPECT_THAT(raw, Not(HasSubstr("hunter2")));

    std::string first = read_file(database).substr(0, VESK_DB_RECORD_SIZE);
    std::string record(VESK_DB_RECORD_SIZE, '\0');
    const int16_t file = vcs_vsopen(database, VESK_SOPEN_READ);
    // db_read hands over the bytes as the file has them. A second db_crypt with the same key
    // undoes the first.
    ASSERT_EQ(db_read(file, record.data(), nullptr, 0), VESK_DB_RECORD_SIZE);
    EXPECT_EQ(record, first);
    db_crypt(first.data(), "key", 3);
    EXPECT_NE(record, first);
    db_crypt(first.data(), "key", 3);
    EXPECT_EQ(record, first);

    constexpr int16_t get_tip = 4;
    constexpr int16_t put_trunk = 6;
    // ann holds Get alone, and the group is given no privileges, so only the first question is
    // answered with 1.
    EXPECT_EQ(check_access(VESK_NO_HANDLE, "ann", get_tip, nullptr, nullptr, 0, 0), 1);
    EXPECT_EQ(check_access(VESK_NO_HANDLE, "ann", put_trunk, nullptr, nullptr, 0, 0), 0);
}

class login : public access_test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(compile("USER ann\nGROUP early: ann\nUSER bob/hunter2\n"
                          "USER eve/pass (Get) -d 1/1/1990*1/1/1991\n"),
                  VESK_OK);
        reconfigure("LOGIN=VLOGIN,VCSID\n");
    }

    static std::string acting_user()
    {
        // Starts out empty, so a call that writes no name reads as no user.
        char user[64] = "";
        char source[64];
        VeskGetUserInfo(user, sizeof user, source, sizeof source, nullptr);
        return user;
    }
};

TEST_F(login, acts_until_another_one_fails)
{
    const std::tuple<const char*, const char*, int> refusals[] = {
        {"bob", "hunter", VESK_E_INVALID_PASSWORD}, {"bob", "HUNTER2", VESK_E_INVALID_PASSWORD},
        {"bob", nullptr, VESK_E_INVALID_PASSWORD},  {"eve", "pass", VESK_E_USER_EXPIRED},
        {"zed", "", VESK_E_UNKNOWN_USER},           {nullptr, "", VESK_E_INVALID_PARAMETER},
    };
    for (const auto& [user, password, code] : refusals) {
        // bob logs in anew each round, so that every refusal has a login to end. After it the
        // acting user is ann again, who never logged in here.
        ASSERT_EQ(VeskLogin("bob", "hunter2", nullptr), VESK_OK);
        EXPECT_EQ(acting_user(), "bob");
        EXPECT_EQ(VeskLogin(user, password, nullptr), code);
        EXPECT_EQ(acting_user(), "ann");
    }
}

TEST_F(login, lets_nobody_in_whose_password_was_cut_off)
{
    ASSERT_EQ(compile("USER bob/hunter2 (Get)\n"), VESK_OK);
    // Whole records are cut off, so the size alone does not betray the damage. An entry that lost
    // its password must not pass for one that needs none, which the empty password would open.
    std::filesystem::resize_file(database,
                                 std::filesystem::file_size(database) - 2 * VESK_DB_RECORD_SIZE);
    EXPECT_EQ(VeskLogin("bob", "", nullptr), VESK_E_BAD_ACCESS_DB);
}

TEST_F(login, needs_a_database)
{
    int16_t found = 0;
    EXPECT_EQ(VeskIsUserInDatabase("bob", &found), VESK_OK);
    EXPECT_TRUE(found);
    EXPECT_EQ(VeskIsUserInDatabase("early", &found), VESK_OK);
    EXPECT_FALSE(found);

    std::filesystem::remove(database);
    // A configured database whose file is gone gives another code than having no database
    // configured.
    EXPECT_EQ(VeskLogin("bob", "hunter2", nullptr), VESK_E_CANT_OPEN_ACCESSDB);
    ASSERT_EQ(VeskQueryConfiguration("", nullptr, 0, 0), VESK_OK);
    EXPECT_EQ(VeskLogin("bob", "hunter2", nullptr), VESK_E_NO_ACCESS_DB);
}

TEST_F(login, leaves_no_password_in_the_trace)
{
    ASSERT_EQ(
        VeskDiagnosticEnable("trace.txt", VESK_TRACE_WRITE, VESK_TRACE_CALLS | VESK_TRACE_ACCESS),
        VESK_OK);
    ASSERT_EQ(VeskLogin("bob", "hunter2", nullptr), VESK_OK);
    const int16_t handle = open_database();
    ASSERT_EQ(VeskAccessDefineUser(handle, "cyd", "hunter3", nullptr, nullptr, 0), VESK_OK);
    ASSERT_EQ(VeskDiagnosticEnable(nullptr, VESK_TRACE_CLOSE, 0), VESK_OK);

    EXPECT_THAT(read_file("trace.txt"), HasSubstr("User name: bob"));
    // Both passwords begin with hunter, so one search covers the login and the definition.
    EXPECT_THAT(read_file("trace.txt"), Not(HasSubstr("hunter")));
}

} // namespace
} // namespace vesk::test
