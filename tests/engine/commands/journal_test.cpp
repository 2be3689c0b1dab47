// Writing the journal, and listing it.
#include "engine/commands/journal/journal.h"
#include "platform/testing/written_pipe.h"
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

// The arguments of one listing, defaulted so that a test names just the filters it is about. A
// null filter holds nothing back, and null journals stand for the configured one. Designated
// initializers must keep to the order of these fields.
struct listing {
    const char* journals = "j.vcs";
    const char* dates = nullptr;
    const char* archives = nullptr;
    const char* users = nullptr;
    const char* commands = nullptr;
    VESK_FLAGS options = 0;
};

class journal : public engine_test {
protected:
    // Checks the result code and hands back the text of list.txt. Without VESK_JOURNAL_APPEND a
    // later call replaces what an earlier one left there.
    static std::string listed(const listing& asked, int expected = VESK_OK)
    {
        EXPECT_EQ(VeskListJournal(asked.journals, asked.dates, asked.archives, asked.users,
                                  asked.commands, "list.txt", asked.options),
                  expected);
        return read_file("list.txt");
    }
};

// The date has seven digits because its years count from 1900: 1 January 2000 is 1000101.
const std::string by_ann = ", ann, [0-9]{7}, [0-9]{6}, ";

TEST_F(journal, has_a_line_for_each_change)
{
    configure("JOURNAL\n");
    ASSERT_EQ(VeskCreateArchive(nullptr, "b.c", "About.", nullptr, nullptr, 0), VESK_OK);
    ASSERT_EQ(put("a.c", "one\n", {.version = "v"}), VESK_OK);
    EXPECT_EQ(get("a.c"), "one\n");
    add_revision("a.c", "two\n", nullptr,
                 {.version = "v", .options = VESK_PUT_YES | VESK_PUT_KEEP_LOCKED});

    const std::string line = path_of("a.c_v") + by_ann;
    // MatchesRegex has to match the whole file, so a surplus entry fails as surely as a missing
    // one.
    EXPECT_THAT(read_file("journal.vcs"),
                MatchesRegex(path_of("b.c_v") + by_ann + "vcs -i\r\n" + line +
                             "put \\(created\\)\r\n" + line + "put -r1.1 -vv\r\n" + line +
                             "get -l1.1\r\n" + line + "put -r1.2 -l\r\n"));
    // The star leaves the start of the date range open. The last put kept its lock, so 1.2 is
    // outstanding and no longer the 1.1 of the get before it.
    EXPECT_EQ(listed({.journals = nullptr, .dates = "*12/31/2035", .options = VESK_JOURNAL_LOCKS}),
              path_of("a.c_v") + " ann 1.2\n");
}

TEST_F(journal, lies_where_the_setting_says)
{
    write_file("logs/.keep", "");
    // A setting without a folder lands beside the archive in src, a folder gets a journal.vcs
    // inside it, and a path to a file is used as it stands.
    const std::pair<std::string, const char*> places[] = {{"", "src/journal.vcs"},
                                                          {"logs", "logs/journal.vcs"},
                                                          {"logs/all.log", "logs/all.log"},
                                                          {"own.log", "src/own.log"}};
    for (const auto& [setting, file] : places) {
        configure("VCSDIR .*\nJOURNAL " + setting + '\n');
        // The file name doubles as the revision's text, so each round checks in something new.
        add_revision("src/a.c", file);
        EXPECT_THAT(list_files(), Contains(file));
        EXPECT_THAT(listed({.journals = nullptr}), HasSubstr("put -r"));
    }

    configure("JOURNAL logs/journal.vcs\n");
    // The loop left a file of this name, which must go before a folder can take its place. The
    // journal.vcs then looked for inside that folder is a folder too, so it cannot be opened for
    // writing.
    std::filesystem::remove("logs/journal.vcs");
    std::filesystem::create_directories("logs/journal.vcs/journal.vcs");
    output();
    add_revision("src/a.c", "the command goes on");
    EXPECT_THAT(output(), HasSubstr("cannot access journal file \"logs/journal.vcs/journal.vcs\""));

    // So does it past a pipe that nobody reads, at once.
    using platform::testing::written_pipe;
    // A blocking open of a pipe for writing waits for a reader, so a journal opened that way would
    // hang the test here.
    written_pipe unread("logs/pipe.log", written_pipe::reader::absent);
    configure("JOURNAL logs/pipe.log\n");
    add_revision("src/a.c", "and on");
    EXPECT_THAT(output(), HasSubstr("cannot access journal file \"logs/pipe.log\""));
    EXPECT_EQ(unread.received(), "");
}

TEST_F(journal, keeps_every_entry_one_readable_line)
{
    configure("JOURNAL ./j.vcs\n");
    // The path contains the comma and space that also separate fields. CR and LF each turn into a
    // space, which gives "two  lines".
    write_journal("/my files, old/a.c_v", "vcs -m", "two\r\nlines");
    write_journal('/' + std::string(300, 'd') + "/c.c_v", "vcs -m", "lost");
    ASSERT_EQ(put("b.c", "one\n",
                  {.version = std::string(250, 'v').c_str(), .options = VESK_PUT_KEEP_LOCKED}),
              VESK_OK);

    EXPECT_THAT(listed({.archives = "a.c", .users = "ann"}),
                MatchesRegex("/my files, old/a.c_v" + by_ann + "vcs -mtwo  lines\n"));
    const std::string long_label = listed({.archives = "b.c", .commands = "put -r"});
    // The + is a regex quantifier, so this accepts a label cut to whatever length; the size below
    // pins it. The -l behind the label has to survive the cut, since the lock listing reads it.
    EXPECT_THAT(long_label, MatchesRegex(path_of("b.c_v") + by_ann + "put -r1.1 -vv+ -l\n"));
    const std::string long_path = listed({.archives = "c.c"});
    EXPECT_THAT(long_path, MatchesRegex("d+/c.c_v" + by_ann + "vcs -m\n"));
    // The size includes the line end. For the path that makes 161 d's, 6 for "/c.c_v", 24 for
    // user, date and time with their separators, 6 for "vcs -m" and 1.
    EXPECT_EQ(long_label.size(), 198u);
    EXPECT_EQ(long_path.size(), 198u);
}

TEST_F(journal, lists_the_entries_that_pass_every_filter)
{
    const std::string lines[] = {"X:\\P\\FOO.C_V, ann, 991231, 235958, get -l1.3\n",
                                 "/q/bar.h_v, bob, 1000101, 000000, put -r1.4\n",
                                 "a,b.txv carl, 1010203 120000 VDEL -r1.1\n"};
    // The indent and the blank line neither show in the listing nor make it fail.
    write_file("j.vcs", "  " + lines[0] + " \r\n" + lines[1] + lines[2]);
    // The digits are indexes into lines. Ranges include their ends, so "*1/1/2000" takes 1000101,
    // and a reversed range is empty without being an error. Archives and commands match in either
    // case, but the user "ANN" does not find ann.
    const std::pair<listing, std::string_view> cases[] = {
        {{}, "012"},
        {{.dates = "*"}, "012"},
        {{.dates = "12/31/1999"}, "0"},
        {{.dates = "*1/1/2000"}, "01"},
        {{.dates = "1/1/2000*"}, "12"},
        {{.dates = "2/3/2001*12/31/1999"}, ""},
        {{.archives = "*.c"}, "0"},
        {{.archives = "bar.h, X:/P/*.*"}, "01"},
        {{.archives = "/q(bar.h)"}, "1"},
        {{.archives = "p/foo.c_v, other/bar.h_v"}, "0"},
        {{.users = "carl, ann"}, "02"},
        {{.users = "ANN"}, ""},
        {{.commands = "vd,PUT"}, "12"},
        {{.users = "ann", .commands = "put"}, ""},
    };
    for (int row = 0; const auto& [asked, wanted] : cases) {
        SCOPED_TRACE(row++);
        std::string expected;
        for (const char index : wanted)
            expected += lines[index - '0'];
        EXPECT_EQ(listed(asked), expected);
    }
}

TEST_F(journal, works_out_the_outstanding_locks)
{
    std::string text;
    // A put without -l ends ann's lock on a, and the "-l" inside the label no-lock does not renew
    // it. Eve's -u2.1:bob releases bob's lock, not one of her own. On c the lock moves to 1.2, and
    // what follows -m is message text, so its -u changes nothing. The -l of vdel takes no lock.
    const std::pair<const char*, const char*> entries[] = {
        {"a, ann", "get -l1.3"},  {"a, bob", "get -gdev2  -l1.1"},   {"b, ann", "vcs -l2.0"},
        {"b, bob", "get -l2.1"},  {"a, ann", "put -r1.4 -vno-lock"}, {"b, eve", "vcs -u2.1:bob"},
        {"c, ann", "get -l1.1"},  {"c, ann", "put -r1.2 -l"},        {"c, ann", "vcs -mfix -u -l"},
        {"d, ann", "vdel -l1.1"},
    };
    for (const auto& [names, command] : entries)
        text += std::string(names) + ", 991231, 120000, " + command + "\r\n";
    write_file("j.vcs", text);

    EXPECT_EQ(listed({.options = VESK_JOURNAL_LOCKS}), "a bob 1.1\nb ann 2.0\nc ann 1.2\n");
    // The filters apply to the new entries alone: the three lines already in list.txt stay, and
    // bob's is added behind them.
    EXPECT_EQ(
        listed(
            {.archives = "a", .users = "bob", .options = VESK_JOURNAL_LOCKS | VESK_JOURNAL_APPEND}),
        "a bob 1.1\nb ann 2.0\nc ann 1.2\na bob 1.1\n");
}

TEST_F(journal, reports_what_it_cannot_list)
{
    write_file("1.vcs", "a, ann, 991231, 120000, get -l1.3\n\nbroken\nb, ann, 1, 1, get -l1.1\n");
    write_file("2.vcs", "c, ann, 991231, 120000, get -l1.1\n");
    // The date is 2^32 + 991231, so a reader that wrapped at 32 bits would take it for a valid
    // 991231.
    write_file("3.vcs", "d, ann, 4295958527, 120000, get -l1.1\n"); // beyond 32 bits
    output();
    EXPECT_EQ(listed({.journals = "*.vcs", .options = VESK_JOURNAL_LOCKS}, VESK_E_BAD_JOURNAL_FILE),
              "a ann 1.3\nc ann 1.1\n");
    const std::string said = output();
    EXPECT_THAT(said, HasSubstr("format error in line 3 of journal file \"1.vcs\".\n"));
    EXPECT_THAT(said, HasSubstr("format error in line 1 of journal file \"3.vcs\".\n"));

    // No j.vcs exists in this test. A journal named outright but missing has another result than a
    // pattern or a configuration that yields none.
    listed({}, VESK_E_FILE_NOT_FOUND);
    listed({.journals = nullptr}, VESK_E_NO_JOURNAL_FILES);
    listed({.journals = "*.log"}, VESK_E_NO_JOURNAL_FILES);
    listed({.dates = "never"}, VESK_E_BAD_DATE);
    listed({.dates = "*1/1/2040"}, VESK_E_BAD_DATE);
    listed({.archives = "a.c, s*/b.c"}, VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskListJournal("2.vcs", "", "", "", "", "no/such/file", 0), VESK_E_BAD_REDIRECT);
}

} // namespace
} // namespace vesk::test
