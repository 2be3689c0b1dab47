/*
 * Exports small archives as SQL text or delimited rows and holds the output against exact
 * spellings. The first test goes further and loads the statements into a SQLite database, whose
 * answers must match what was checked in. The fixture tests start from an archive in a scratch
 * directory, send it through VeskExport or the step by step calls, and read back the out.* files.
 * The sql_text tests call the row and date writers directly, without an archive. A style is a
 * sql_files value, mostly a copy of plain_sql with a few fields changed.
 */
#include "engine/commands/export/date_picture.h"
#include "engine/commands/export/statements.h"
#include "platform/testing/file_faults.h"
#include "tests/support/engine.h"

#include <cerrno>

namespace vesk::test {
namespace {

using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;
using ::testing::Not;
using ::testing::StartsWith;

constexpr sql_files plain_sql{
    .definitions_file = "tables.sql",
    .data_file = "out.sql",
    .kind = VESK_SQL_STATEMENTS,
    .long_text_limit = 1500,
    .date_picture = "yyyy-mm-dd",
    .terminator = ";",
    .separator = ",",
    .separator_replacement = ",",
    .quote = "'",
    .quote_replacement = "''",
    .line_feed_replacement = "\n",
    .break_marker = "",
    .break_marker_replacement = "",
    .line_width = 60000,
};

// The kind of the style is not passed on, so through this call the options alone decide between
// statements and delimited files. Changing the kind matters to tests that hand a sql_files
// straight to DDLGen, FilesOpen or row_text.
int export_sql(const char* archives, VESK_FLAGS options = 0, const sql_files& as = plain_sql)
{
    return VeskExport(nullptr, nullptr, nullptr, as.definitions_file, as.data_file, as.date_picture,
                      as.quote, as.quote_replacement, as.separator, as.separator_replacement,
                      as.break_marker, as.break_marker_replacement, as.line_feed_replacement,
                      as.terminator, as.long_text_limit, as.line_width, archives, options);
}

std::string sqlite(const std::string& command)
{
    // With -bail the shell stops at the first failing statement and exits with an error, so a
    // broken script cannot pass by way of the statements behind it.
    const auto answer = run_program({"sqlite3", "-bail", "test.db", command});
    EXPECT_EQ(answer.exit_code, 0) << command;
    return answer.output;
}

// SQLite changes a table through a view only by way of triggers.
void make_views_writable()
{
    std::string triggers;
    for (const sql::table& each : sql::tables) {
        const std::string name(each.name);
        std::string values;
        for (const sql::column& column : each.columns)
            values += (values.empty() ? "new." : ",new.") + std::string(column.name);
        // For a table called Logs this makes iLogs and dLogs, which pass a change of the view
        // VarnCVLogs on to the table VarnCTLogs. The delete goes by ArchiveID, so one deleted view
        // row takes along the other rows of the same archive.
        triggers += "CREATE TRIGGER i" + name + " INSTEAD OF INSERT ON VarnCV" + name +
                    " BEGIN INSERT INTO VarnCT" + name + " VALUES (" + values + "); END;" +
                    "CREATE TRIGGER d" + name + " INSTEAD OF DELETE ON VarnCV" + name +
                    " BEGIN DELETE FROM VarnCT" + name + " WHERE ArchiveID = old.ArchiveID; END;";
    }
    sqlite(triggers);
}

// Puts records in front of the end record of the header, the last section of the file.
void add_header_records(const char* archive, const std::string& records)
{
    std::string bytes = read_file(archive);
    bytes.insert(bytes.size() - 12, records);
    // Two big-endian numbers near the end shrink by the length of the new records: with 12 bytes
    // inserted, a low half of FFD0 becomes FFC4. Just the low 16 bits are rewritten and no borrow
    // reaches the bytes in front, so the records have to stay short.
    for (const std::size_t low_byte : {bytes.size() - 5, bytes.size() - 1}) {
        const int offset = (static_cast<unsigned char>(bytes[low_byte - 1]) << 8 |
                            static_cast<unsigned char>(bytes[low_byte])) -
                           static_cast<int>(records.size());
        bytes[low_byte - 1] = static_cast<char>(offset >> 8);
        bytes[low_byte] = static_cast<char>(offset);
    }
    write_file(archive, bytes);
}

class sql_export : public engine_test {
protected:
    static void make_history()
    {
        add_revision("a.c", "one\n");
        add_revision("a.c", "one\ntwo\n");
        add_revision("a.c", "one\nside\n", "1.1");
        add_revision("a.c", "one\nside\nmore\n", "1.1.1.0");
    }
};

TEST_F(sql_export, loads_twice_into_a_database_that_gives_the_values_back)
{
    // Holds the quote, the separator, the terminator, a line break and a comment start. Unescaped,
    // it would end its literal and drop a table during the load.
    const std::string hostile = "O'Brien, \"x\"');\nDROP TABLE VarnCTRevs; --";
    make_history();
    ASSERT_EQ(put("it's.c", "x\n",
                  {.description = hostile.c_str(),
                   .archive_description = hostile.c_str(),
                   .version = "v');--"}),
              0);
    ASSERT_EQ(VeskAssignVersion(VESK_NO_HANDLE, "a.c_v", "tip", "1.1.1.*", 0), 0);
    ASSERT_EQ(lock("a.c", "1.2"), 0);
    add_header_records("a.c_v", hex("5E 00 09 03 51 41 00 04 00 01 00 01"));

    ASSERT_EQ(export_sql("*.c_v", VESK_EXPORT_DEFINITIONS | VESK_EXPORT_DELETE), 0);
    sqlite(".read tables.sql");
    // The triggers need the views that tables.sql has just created, and have to stand before
    // out.sql inserts through those views.
    make_views_writable();
    sqlite(".read out.sql");
    // The second load brings the same archives again. Its DELETE statements have to clear the
    // first load, or the queries below would find the rows doubled.
    ASSERT_EQ(export_sql("*.c_v", VESK_EXPORT_DELETE), 0);
    sqlite(".read out.sql");

    EXPECT_EQ(sqlite("SELECT Workfile, ArchiveOwner, RevisionCount, Secure, CheckLock, "
                     "GenerateDelta, Description FROM VarnCVLogs"),
              "a.c|ann|4|N|Y|Y|A file.\nit's.c|ann|1|N|Y|Y|" + hostile + "\n");
    EXPECT_EQ(sqlite("SELECT RevisionNote FROM VarnCVRevs NATURAL JOIN VarnCVLogs WHERE Workfile = "
                     "'it''s.c'"),
              hostile + "\n");
    // Four revisions of a.c and the single one of it's.c; ten rows here would mean that the second
    // load had added to the first.
    EXPECT_EQ(sqlite("SELECT Revision, Author FROM VarnCVRevs ORDER BY 1"),
              "1.1|ann\n1.1|ann\n1.1.1.0|ann\n1.1.1.1|ann\n1.2|ann\n");
    EXPECT_EQ(sqlite("SELECT Deleted, Inserted, Moved FROM VarnCVRevs WHERE Revision = '1.1.1.1'"),
              "0|1|0\n");
    // A floating label is stored with its branch, 1.1.1, and a fixed one with its revision.
    EXPECT_EQ(sqlite("SELECT Revision, Version, Floating FROM VarnCVVers"),
              "1.1.1|tip|Y\n1.1|v');--|N\n");
    EXPECT_EQ(sqlite("SELECT Revision, RevToPut, Locker FROM VarnCVLoks"), "1.2|1.3|ann\n");
    EXPECT_EQ(sqlite("SELECT Revision, Branch FROM VarnCVBrns"), "1.1|1.1.1\n");
    EXPECT_EQ(sqlite("SELECT Revision, GroupName FROM VarnCVGrps"), "1.1|QA\n");

    // No archive matches, yet the definitions are still written. Dropping and creating the tables
    // anew leaves them empty.
    ASSERT_EQ(export_sql("none*", VESK_EXPORT_DEFINITIONS | VESK_EXPORT_DROP), 0);
    sqlite(".read tables.sql");
    EXPECT_EQ(sqlite("SELECT count(*) FROM VarnCVRevs"), "0\n");
}

TEST_F(sql_export, spells_definitions_and_deletions)
{
    sql_files style = plain_sql;
    style.break_marker = "\\";
    // The null date type falls back to TIMESTAMP, while LONG becomes the type of ArchiveID.
    ASSERT_EQ(DDLGen(&style, 1, nullptr, "TEXT", "LONG"), 0);
    const std::string text = read_file("tables.sql");
    EXPECT_THAT(text, StartsWith("DROP VIEW VarnCVLogs;\nDROP TABLE VarnCTLogs;\n\nDROP VIEW"));
    EXPECT_THAT(text, HasSubstr("VarnCTGrps;\n\n\nCREATE TABLE VarnCTLogs (\\\n  ArchiveID LONG "
                                "NOT NULL,\\\n  Archive CHAR(240),\\\n"));
    EXPECT_THAT(text, HasSubstr("RevisionCount SMALLINT,\\\n  LastModified TIMESTAMP,\\\n"));
    EXPECT_THAT(text, HasSubstr("  GroupName CHAR(64) );\n\n\nCREATE VIEW VarnCVLogs AS"));
    EXPECT_THAT(text, EndsWith("CREATE VIEW VarnCVGrps AS SELECT\\\n  ArchiveID,\\\n  "
                               "Revision,\\\n  GroupName\\\n FROM VarnCTGrps;\n\n"));

    // The text up to the comma fills 23 columns, so the doubled quote would end in column 25. It
    // moves to the next line as a whole, because half of it would close the literal.
    style.line_width = 24;
    EXPECT_EQ(sql::delete_statement(style, sql::table_of(sql::table_id::locks), "a,'b"),
              "DELETE FROM VarnCVLoks\\\n  WHERE ArchiveID = (SELECT ArchiveID FROM VarnCVLogs\\\n"
              "    WHERE Archive = 'a,\\\n''b');\n");
}

TEST(sql_text, values_are_escaped_cut_and_wrapped)
{
    sql_files style = plain_sql;
    const auto row = [&](std::string_view name) {
        const sql::value values[] = {-7, name};
        return sql::row_text(style, sql::table_of(sql::table_id::access), values);
    };
    const std::string almost_full(63, 'x');
    // Name holds 64 characters. The value is cut to 63 x and the quote before escaping, so the
    // quote is still doubled and the literal may be longer than 64.
    EXPECT_EQ(row(almost_full + "'tail"),
              "INSERT INTO VarnCVAccs VALUES (-7,'" + almost_full + "''');\n");

    style.kind = VESK_SQL_DELIMITED;
    style.separator_replacement = "<c>";
    style.line_feed_replacement = "<n>";
    style.break_marker = "&&";
    style.break_marker_replacement = "<m>";
    // The pair \r\n counts as one line feed. Of the three ampersands the first two form the break
    // marker and are replaced, and the last stays.
    EXPECT_EQ(row("a,b\r\n&&&"), "-7,'a<c>b<n><m>&'\n");
    // The marker is not counted in the width. The first line has 9 characters and <c> would make
    // 12, so it breaks there; the second has exactly 11 and still gets the marker behind it.
    style.line_width = 11;
    EXPECT_EQ(row("abcde,fghijklm"), "-7,'abcde&&\n<c>fghijklm&&\n'\n");
    // Nothing fits into a width of 0, so a break comes before each piece, even the first. Pieces
    // such as -7 stay whole and the writer still comes to an end.
    style.line_width = 0;
    EXPECT_EQ(row("a"), "&&\n-7&&\n,&&\n'&&\na&&\n'\n");
}

TEST(sql_text, dates_follow_their_picture)
{
    const packed_datetime date = date_pack({2005, 3, 7, 14, 5, 30});
    // Letter case does not matter. The first month field takes the month and a later mm the
    // minutes; yy counts from 1900, so 2005 gives 105; a run of letters that fits no free field is
    // copied as it stands.
    const std::pair<const char*, const char*> cases[] = {
        {"dd-mmm-yyyy hh:mm:ss", "07-Mar-2005 14:05:30"},
        {"Mm/DD/yy", "03/07/105"},
        {"mmmmmmmm mmm mm", "March mmm 05"},
        {"d m yyy hhh mm", "d m yyy hhh 03"},
    };
    for (const auto& [picture, text] : cases)
        EXPECT_EQ(sql::date_by_picture(date, picture), text);
    // A date of zero means no date and must not come out as a real day.
    EXPECT_EQ(sql::date_by_picture(0, "yyyy yy mmm dd"), "0000 00 xxx 00");
}

TEST_F(sql_export, writes_a_file_for_each_table_and_appends_without_headings)
{
    add_revision("a.c", "one\n");
    // An access list, a lock without detail, and a detail record that stands alone.
    add_header_records("a.c_v",
                       hex("56 00 07 06 78 2C 2C 20 79 00  52 00 08 02 62 00 04 00 01 00 00"
                           "5D 00 11 00 02 63 00 01 04 00 01 00 00 02 04 00 01 00 01 FF"));
    ASSERT_EQ(export_sql("a.c", VESK_EXPORT_HEADED | VESK_EXPORT_DELETE), 0);
    // The empty name in the middle and the blank in front of y are kept as they are.
    EXPECT_THAT(read_file("out.acc"),
                MatchesRegex("ArchiveID,Name\n[-0-9]+,'x'\n[-0-9]+,''\n[-0-9]+,' y'\n"));
    EXPECT_THAT(read_file("out.lok"),
                MatchesRegex("[^\n]*\n[-0-9]+,'1.0','','b'\n[-0-9]+,'1.0','1.1','c'\n"));
    // The other tables find their ArchiveID through VarnCVLogs, as delete_statement shows, so
    // their rows go first and those of VarnCVLogs last.
    EXPECT_THAT(read_file("out.sql"), StartsWith("DELETE FROM VarnCVGrps\n"));

    ASSERT_EQ(export_sql("a.c", VESK_EXPORT_HEADED | VESK_EXPORT_APPEND | VESK_EXPORT_DEFINITIONS),
              0);
    // One heading and two equal rows: the appending run adds its row below the first and leaves
    // the heading out.
    EXPECT_THAT(read_file("out.rev"),
                MatchesRegex("ArchiveID,[^\n]*\n([-0-9]+,'1.1','ann',[^\n]*,'A change.'\n){2}"));
    EXPECT_FALSE(std::filesystem::exists("tables.sql"));
}

TEST_F(sql_export, front_ends_export_step_by_step_and_remove_the_files)
{
    add_revision("a.c", "one\n");
    write_file("plain", "This is no archive, however long it is.");
    const auto before = list_files();
    sql_files files = plain_sql;
    files.kind = VESK_SQL_DELIMITED;
    files.delete_first = 1;
    // Rows have nowhere to go before FilesOpen, so this is refused although the archive is good.
    EXPECT_EQ(LogDataAdd(&files, "a.c_v"), VESK_E_INVALID_PARAMETER);
    ASSERT_EQ(DDLGen(&files, 0, "D", "T", "I"), 0);
    ASSERT_EQ(FilesOpen(&files), 0);
    EXPECT_EQ(LogDataAdd(&files, "missing"), 1);
    EXPECT_EQ(LogDataAdd(&files, "plain"), VESK_E_BAD_ARCHIVE);
    EXPECT_EQ(LogDataAdd(&files, "a.c_v"), 0);
    // The pattern has to match the whole file, which also shows that the two refused names left no
    // row behind.
    EXPECT_THAT(read_file("out.log"), MatchesRegex("[-0-9]+,'a.c_v','a.c','ann',1,[^\n]*\n"));
    EXPECT_THAT(read_file("out.sql"), EndsWith("VarnCVLogs\n  WHERE Archive = 'a.c_v';\n\n"));
    EXPECT_EQ(FilesDelete(&files), 0);
    // FilesDelete has to remove tables.sql from DDLGen as well as the out.* files, and nothing
    // that was there before.
    EXPECT_EQ(list_files(), before);
}

TEST_F(sql_export, a_refused_user_gets_no_statement_at_all)
{
    add_revision("a.c", "one\n");
    write_file("users", "USER limited (UNLIMITED, NOVIEWARCHIVEREV)\n");
    ASSERT_EQ(VeskMakeDB("db", "users", nullptr), 0);
    configure("ACCESSDB db\nVCSID limited\n");
    output();
    EXPECT_EQ(export_sql("a.c_v", VESK_EXPORT_DELETE), VESK_E_ACCESS_VIOLATION);
    EXPECT_THAT(output(), EndsWith("Viewing archive information not allowed by \"limited\"\n"));
    // Not even the requested DELETE is written, since loading it would take away rows that the
    // export does not replace.
    EXPECT_EQ(read_file("out.sql"), "");
}

TEST_F(sql_export, a_damaged_trailer_is_reported_and_the_other_archives_follow)
{
    make_history();
    add_revision("b.c", "one\n");
    std::string bytes = read_file("a.c_v");
    bytes[42 - 9] = 9; // the type of the first section, which is reached last
    write_file("a.c_v", bytes);
    EXPECT_EQ(export_sql("*.c_v"), VESK_E_BAD_ARCHIVE);
    // Rows written before the damage is met stay in the output, so the returned code is what tells
    // that a.c_v is incomplete.
    EXPECT_THAT(read_file("out.sql"), HasSubstr("'1.1.1.1'"));
    EXPECT_THAT(read_file("out.sql"), HasSubstr("'b.c'"));
    EXPECT_THAT(read_file("out.sql"), Not(HasSubstr("VarnCVBrns")));
}

TEST_F(sql_export, unusable_outputs_are_reported)
{
    add_revision("a.c", "one\n");
    const std::string archive = read_file("a.c_v");
    sql_files style = plain_sql;
    style.data_file = "a.c_v";
    EXPECT_EQ(export_sql("a.c_v", 0, style), VESK_E_ACCESS_DENIED);
    // The data file is the archive itself, so the refusal has to come before the output is opened
    // and emptied.
    EXPECT_EQ(read_file("a.c_v"), archive);
    style.quote = nullptr;
    EXPECT_EQ(export_sql("a.c_v", 0, style), VESK_E_INVALID_PARAMETER);

    // A full disk may show itself only when the file is closed, so that answer counts as much as
    // the one from a write.
    for (const std::string_view refused : {"write", "close"}) {
        const platform::testing::intercepted_files full(
            [&](const platform::testing::file_call& call) {
                return call.name == refused && call.path.ends_with("out.sql") ? ENOSPC : 0;
            });
        EXPECT_EQ(export_sql("a.c_v"), VESK_E_WRITE_FAILED) << refused;
    }
}

} // namespace
} // namespace vesk::test
