#include "engine/commands/report/report.h"

#include "engine/commands/handles/archive_lists.h"
#include "engine/services/text/text.h"
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

using ::testing::EndsWith;

struct log_arguments {
    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    const char* archive = "a.c_v";
    const char* revision = nullptr;
    const char* version = nullptr;
    const char* owners = nullptr;
    const char* authors = nullptr;
    const char* lockers = nullptr;
    const char* group = nullptr;
    const char* dates = nullptr;
    const char* file = nullptr;
    VESK_FLAGS options = 0;
};

int write_log(const log_arguments& given)
{
    return VeskLog(given.handle, given.archive, given.revision, given.version, given.owners,
                   given.authors, given.lockers, given.group, given.dates, given.file,
                   given.options);
}

// The numbers of the revisions that a report shows, each followed by a blank.
std::string numbers_in(std::string_view report)
{
    std::string numbers;
    for (const std::string_view line : split_fields(report, '\n'))
        if (skip_white(line).starts_with("Rev 1"))
            numbers.append(skip_white(line).substr(4)) += ' ';
    return numbers;
}

class archive_report : public engine_test {
protected:
    // 1.0 to 1.2 on the trunk; from 1.1 two branches, the first with a branch of its own.
    void make_history()
    {
        configure("MULTILOCK\nOWNER carl\n");
        add_revision("a.c", "one\n", nullptr, {.revision = "1.0"});
        add_revision("a.c", "one\ntwo\nthree\n", nullptr, {.version = "old"});
        add_revision("a.c", "one\ntwo\n", nullptr, {.version = "new"});
        add_revision("a.c", "fix\n", "1.1", {.description = "First.\nSecond."});
        add_revision("a.c", "fix\nmore\n", "1.1.1.0");
        add_revision("a.c", "other\n", "1.1");
        add_revision("a.c", "deep\n", "1.1.1.0");
        ASSERT_EQ(
            VeskAssignVersion(VESK_NO_HANDLE, "a.c_v", "fix", "1.1.1.0", VESK_VERSION_FLOATING), 0);
        ASSERT_EQ(lock("a.c", "1.1.1.1", "bob"), 0);
        configure("MULTILOCK\nPROMOTE DEV QA\nPROMOTE QA DONE\n");
        ASSERT_EQ(VeskAssignPromoGroup(VESK_NO_HANDLE, "a.c_v", "QA", "1.0", 0), 0);
        ASSERT_EQ(VeskLockRevisionGroup(VESK_NO_HANDLE, "a.c_v", "1.2", "ann", "DEV", 0), 0);
        output();
    }

    // What was written, with "<date>" for each time of today, and then a result other than 0.
    std::string report(const log_arguments& arguments)
    {
        output();
        const int code = write_log(arguments);
        const std::string written = output();
        std::string text;
        for (std::string_view rest = written; !rest.empty();) {
            std::string_view line = take_line(rest);
            const std::size_t date_size = std::string_view("01 Jan 2000 00:00:00\n").size();
            if (line.size() > date_size && line.end()[-4] == ':' && line.end()[-7] == ':')
                text.append(line.substr(0, line.size() - date_size)) += "<date>\n";
            else
                text += line;
        }
        return code == 0 ? text : text + "<result " + std::to_string(code) + ">";
    }
};

TEST_F(archive_report, the_full_report_is_exact)
{
    make_history();
    configure("MULTILOCK\n");
    ASSERT_EQ(lock("a.c", "1.2", "bob"), 0);
    EXPECT_EQ(report({.revision = "1.1*1.2+", .authors = "ann"}), R"(Archive:          a.c_v
Workfile:         a.c
Archive created:  <date>
Owner:            carl
Last trunk rev:   1.2
Locks:            bob : 1.1.1.1 for 1.1.1.2
                  ann : 1.2 for 1.3 (DEV)
                  bob : 1.2 for 1.2.1.0
Groups:           QA : 1.0
                  DEV : 1.2
Rev count:        7
Attributes:
   WRITEPROTECT
   CHECKLOCK
   NOEXCLUSIVELOCK
   EXPANDKEYWORDS
   TRANSLATE
   NOCOMPRESSDELTA
   NOCOMPRESSWORKIMAGE
   GENERATEDELTA
   COMMENTPREFIX = " * "
   NEWLINE = "\r\n"
Version labels:
   "old" = 1.1
   "new" = 1.2
   "fix" = 1.1.1.*
Description:
A file.

-----------------------------------
Rev 1.2
Locked by:      ann
                bob
Checked in:     <date>
Last modified:  <date>
Author id: ann     lines deleted/added/moved: 1/0/0
A change.
-----------------------------------
Rev 1.1
Checked in:     <date>
Last modified:  <date>
Author id: ann     lines deleted/added/moved: 0/2/0
Branches:  1.1.2  1.1.1
A change.
-----------------------------------
    Rev 1.1.2.0
    Checked in:     <date>
    Last modified:  <date>
    Author id: ann     lines deleted/added/moved: 3/1/0
    A change.
-----------------------------------
    Rev 1.1.1.1
    Locked by:      bob
    Checked in:     <date>
    Last modified:  <date>
    Author id: ann     lines deleted/added/moved: 0/1/0
    A change.
-----------------------------------
    Rev 1.1.1.0
    Checked in:     <date>
    Last modified:  <date>
    Author id: ann     lines deleted/added/moved: 3/1/0
    Branches:  1.1.1.0.1
    First.
    Second.
-----------------------------------
        Rev 1.1.1.0.1.0
        Checked in:     <date>
        Last modified:  <date>
        Author id: ann     lines deleted/added/moved: 1/1/0
        A change.
===================================

)");
}

TEST_F(archive_report, an_empty_archive_shows_its_attributes_and_no_revisions)
{
    configure("NOWRITEPROTECT\nNOCHECKLOCK\nEXCLUSIVELOCK\nNOEXPANDKEYWORDS\nNOTRANSLATE\n"
              "COMPRESSDELTA\nCOMPRESSWORKIMAGE\nNOGENERATEDELTA\nRECORDLENGTH .dat = 80\n"
              "COMMENTPREFIX .dat = \"*\\t\\0xe9\"\nNEWLINE .dat = \"\\n\"\n"
              "COLUMNMASK .dat = 1-6\nRENUMBER .dat = 73-80 from 100 by 5\n");
    ASSERT_EQ(VeskCreateArchive(nullptr, "e.dat", "Cards.", nullptr, nullptr, 0), 0);
    EXPECT_EQ(report({.archive = "e.dav"}), "Archive:          e.dav\n"
                                            "Workfile:         e.dat\n"
                                            "Archive created:  <date>\n"
                                            "Owner:            ann\n"
                                            "Last trunk rev:   <none>\n"
                                            "Locks:            \n"
                                            "Groups:           \n"
                                            R"(Rev count:        0
Attributes:
   NOWRITEPROTECT
   NOCHECKLOCK
   EXCLUSIVELOCK
   NOEXPANDKEYWORDS
   NOTRANSLATE
   COMPRESSDELTA
   COMPRESSWORKIMAGE
   NOGENERATEDELTA
   COMMENTPREFIX = "*\t\0xe9"
   NEWLINE = "\n"
   RECORDLENGTH = 80
   COLUMNMASK = "1-6"
   RENUMBER 73-80 From 100 by 5
Version labels:
Description:
Cards.

===================================

)");
    EXPECT_EQ(report({.archive = "e.dav", .options = VESK_LOG_NEWEST}), "e.dav : <none>\n");
    EXPECT_EQ(report({.archive = "e.dav", .group = "QA"}), "<result 18>");
}

TEST_F(archive_report, ranges_and_filters_select_the_revisions)
{
    make_history();
    const std::string all = "1.2 1.1 1.1.2.0 1.1.1.1 1.1.1.0 1.1.1.0.1.0 1.0 ";
    const std::pair<log_arguments, std::string> cases[] = {
        {{}, all},
        {{.revision = ""}, "1.2 "},
        {{.revision = "*"}, "1.2 1.1 1.0 "},
        {{.revision = "1.1.1"}, "1.1.1.1 1.1.1.0 "},
        {{.revision = "1.1.1.0+"}, "1.1.1.0 1.1.1.0.1.0 "},
        {{.revision = "1.0", .version = "old"}, "1.0 "},
        {{.revision = "", .version = "old", .group = "QA"}, "1.1 "},
        {{.group = "QA"}, "1.0 "},
        {{.owners = "dave, carl"}, all},
        {{.authors = "bob"}, ""},
        {{.lockers = ""}, "1.2 1.1.1.1 "},
        {{.lockers = "bob"}, "1.1.1.1 "},
        {{.dates = "1990*"}, all},
        {{.dates = "1/1/2036*1990"}, all},
        {{.dates = "*1990"}, ""},
        {{.options = VESK_LOG_HEADER}, ""},
    };
    for (const auto& [arguments, expected] : cases) {
        const std::string text = report(arguments);
        EXPECT_EQ(numbers_in(text), expected) << text;
        EXPECT_THAT(text, EndsWith("=\n\n"));
    }
    EXPECT_EQ(report({.owners = "bob"}), "");
    add_revision("unlocked.c", "text\n");
    EXPECT_EQ(report({.archive = "unlocked.c_v", .lockers = ""}), "");
}

TEST_F(archive_report, the_brief_report_can_do_without_indentation)
{
    make_history();
    EXPECT_EQ(report({.revision = "1.1.2", .options = VESK_LOG_BRIEF | VESK_LOG_NO_INDENT}),
              R"(a.c_v(a.c)
-----------------------------------
Rev 1.1.2.0
Checked in:     <date>
Last modified:  <date>
Author id: ann     lines deleted/added/moved: 3/1/0
A change.
===================================

)");
}

TEST_F(archive_report, branches_can_follow_the_whole_trunk)
{
    make_history();
    std::string text;
    const auto collect = [&](std::string_view piece) { text += piece; };
    report_stream out(collect);
    const auto work = [&](arc_context& archive) {
        return report_archive(archive, {.order = branch_order::after_trunk}, out);
    };
    ASSERT_EQ(with_archive(VESK_NO_HANDLE, "a.c_v", {}, work), 0);
    EXPECT_EQ(numbers_in(text), "1.2 1.1 1.0 1.1.2.0 1.1.1.1 1.1.1.0 1.1.1.0.1.0 ");
}

TEST_F(archive_report, the_listings_give_a_line_to_each_item)
{
    make_history();
    const std::pair<log_arguments, std::string> cases[] = {
        {{.options = VESK_LOG_LOCKS},
         "a.c_v - bob : 1.1.1.1 for 1.1.1.2\na.c_v - ann : 1.2 for 1.3 (DEV)\n"},
        {{.lockers = "bob", .options = VESK_LOG_LOCKS}, "a.c_v - bob : 1.1.1.1 for 1.1.1.2\n"},
        {{.options = VESK_LOG_GROUPS}, "a.c_v - QA : 1.0\na.c_v - DEV : 1.2\n"},
        {{.group = "DONE, QA", .options = VESK_LOG_GROUPS}, "a.c_v - QA : 1.0\n"},
        {{.options = VESK_LOG_LABELS},
         "a.c_v - old : 1.1\na.c_v - new : 1.2\na.c_v - fix : 1.1.1.*\n"},
        {{.version = "fix", .options = VESK_LOG_LABELS}, "a.c_v - fix : 1.1.1.*\n"},
        {{.version = "none", .options = VESK_LOG_LABELS}, ""},
        {{.options = VESK_LOG_NEWEST}, "a.c_v : 1.2\n"},
        {{.version = "fix", .options = VESK_LOG_NEWEST}, "a.c_v : 1.1.1.1\n"},
        {{.version = "none", .options = VESK_LOG_NEWEST}, "a.c_v : <none>\n"},
        {{.options = VESK_LOG_NOT_LATEST}, "a.c_v - latest=1.2\n"},
        {{.revision = "1.1.1.0", .options = VESK_LOG_NOT_LATEST}, "a.c_v - latest=1.1.1.1\n"},
        {{.revision = "\\old", .options = VESK_LOG_NOT_LATEST}, "a.c_v - old=1.1, latest=1.2\n"},
        {{.group = "QA", .options = VESK_LOG_NOT_LATEST}, "a.c_v - QA=1.0, latest=1.2\n"},
        {{.version = "new", .options = VESK_LOG_NOT_LATEST}, ""},
        {{.version = "fix", .options = VESK_LOG_NOT_LATEST}, ""},
    };
    for (const auto& [arguments, expected] : cases)
        EXPECT_EQ(report(arguments), expected);
}

TEST_F(archive_report, each_kind_needs_the_right_to_what_it_shows)
{
    make_history();
    const auto refused_part = [&](const std::string& rights, VESK_FLAGS kind) {
        configure("");
        write_file("users", "USER limited (UNLIMITED, " + rights + ")\n");
        std::filesystem::remove("db");
        EXPECT_EQ(VeskMakeDB("db", "users", nullptr), 0);
        configure("ACCESSDB db\nVCSID limited\n");
        const std::string text = report({.options = kind});
        return text.ends_with("<result 13>") ? text : "";
    };
    const auto refusal = [](const std::string& part) {
        return "Vesk API: access violation - archive \"a.c_v\"\nViewing " + part +
               " information not allowed by \"limited\"\n<result 13>";
    };
    const std::string neither = "NOVIEWARCHIVEHEADER, NOVIEWARCHIVEREV";
    EXPECT_EQ(refused_part(neither, 0), refusal("header or revision"));
    EXPECT_EQ(refused_part(neither, VESK_LOG_BRIEF), refusal("revision"));
    EXPECT_EQ(refused_part(neither, VESK_LOG_LOCKS), refusal("header"));
    EXPECT_EQ(refused_part(neither, VESK_LOG_NOT_LATEST), "");
    EXPECT_EQ(refused_part("NOVIEWARCHIVEREV", VESK_LOG_HEADER), "");
    EXPECT_EQ(refused_part("NOVIEWARCHIVEHEADER", VESK_LOG_BRIEF), "");

    EXPECT_EQ(refused_part("NOVIEWARCHIVEREV", 0), refusal("revision"));
    ASSERT_EQ(VeskCreateArchive(nullptr, "b.c", "Shared.", "bob,limited", nullptr, 0), 0);
    EXPECT_THAT(report({.archive = "b.c_v", .options = VESK_LOG_HEADER}),
                ::testing::HasSubstr("\nAccess list:      bob,limited\n"));
}

TEST_F(archive_report, goes_on_after_an_archive_that_fails_and_answers_that_failure)
{
    add_revision("a.c", "text\n");
    add_revision("b.c", "text\n", nullptr, {.version = "only"});
    EXPECT_EQ(write_log({.archive = "*.c_v", .version = "only", .file = "log"}), VESK_E_NO_VERSION);
    EXPECT_EQ(numbers_in(read_file("log")), "1.1 ");
    EXPECT_EQ(write_log({.archive = "*.none"}), VESK_OK);
    EXPECT_EQ(write_log({.archive = "none.c_v"}), VESK_E_ARCHIVE_NOT_FOUND);
}

TEST_F(archive_report, a_file_is_replaced_or_appended_to_and_refusals_leave_it)
{
    add_revision("a.c", "text\n");
    write_file("log", "earlier\n");
    const ARCHIVEHANDLE handle = open_for_update("a.c_v");
    EXPECT_EQ(write_log({.handle = handle, .file = "log", .options = VESK_LOG_NEWEST}), 0);
    EXPECT_EQ(VeskCloseArchive(handle), 0);
    EXPECT_EQ(write_log({.file = "log", .options = VESK_LOG_NEWEST | VESK_LOG_APPEND}), 0);

    EXPECT_EQ(write_log({.file = "log", .options = VESK_LOG_BRIEF | VESK_LOG_LOCKS}),
              VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(write_log({.dates = "2/30/94", .file = "log"}), VESK_E_BAD_DATE);
    const std::string line = path_of("a.c_v") + " : 1.1\n";
    EXPECT_EQ(read_file("log"), line + line);

    EXPECT_EQ(write_log({.file = "nowhere/log"}), VESK_E_BAD_REDIRECT);
    EXPECT_EQ(write_log({.file = "/dev/full", .options = VESK_LOG_APPEND}), VESK_E_WRITE_FAILED);
}

} // namespace
} // namespace vesk::test
