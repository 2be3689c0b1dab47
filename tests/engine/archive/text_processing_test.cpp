// Keywords, sequence columns, and the test for an unchanged text.
#include "engine/archive/text/keywords.h"
#include "engine/archive/text/range_io.h"
#include "engine/archive/text/sequence_columns.h"
#include "engine/archive/text/text_compare.h"
#include "engine/framework/text/columns.h"
#include "engine/services/dates/time_format.h"
#include "engine/services/locale/characters.h"
#include "tests/engine/archive/text_fixture.h"

namespace vesk::test {
namespace {

using ::testing::MatchesRegex;

using text_cases = std::initializer_list<std::pair<std::string, std::string>>;

// Expands short texts against one fixed set of keyword values, which a test may change before it
// calls expanded().
class keywords : public text_test {
protected:
    std::string expanded(std::string_view text, expansion_options options = {.expand = true})
    {
        return written_by([&](xio_handle output) {
            found_any = key_expand_handle(range_of(text), output, info, options);
        });
    }

    // The base class has already created its scratch file when members are initialised, so
    // range_of() can be called here. The date and the history below are built from this member and
    // must stay after it.
    kw_info info{.archive = "/v/a.c_v",
                 .workfile = "a.c",
                 .revision = "1.3",
                 .author = "ann",
                 .checkin_time = date_pack({1995, 1, 5, 9, 3, 6}),
                 .workfile_time = date_pack({1994, 12, 24, 18, 0, 0}),
                 .description = range_of("First.\r\n\r\nSecond.\r\n"),
                 .comment_prefix = " * ",
                 .newline = "\n"};
    const std::string date = date_text_locale(info.checkin_time);
    // The description's lines end in CR LF, but the history is expected with the newline set in
    // info, and its blank line still carries the prefix.
    const std::string history =
        " * \n *    Rev 1.3   " + date + "   ann\n * First.\n * \n * Second.\n";
    bool found_any = false;
};

TEST_F(keywords, get_their_values)
{
    // A double colon keeps the width of the old value: the 5 characters in "$Revision:: 1.2 $"
    // leave room for three blanks and "1.", and 300 dots become "ann" padded to 300. A closing
    // sign is used up, so after "$$Workfile:$" the word Date has no opening sign. An unclosed
    // value ends at its line end. After $Log$ neither $Date$ nor a second $Log$ is expanded, and
    // the history follows the line that holds the first.
    for (const auto& [text, wanted] :
         text_cases{{"$Revision$ and more $", "$Revision:   1.3  $ and more $"},
                    {"$Revision: 1.2 $$Author$", "$Revision:   1.3  $$Author:   ann  $"},
                    {"$$Workfile:$Date$", "$$Workfile:   a.c  $Date$"},
                    {"$Header$", "$Header:   /v/a.c_v   1.3   " + date + "   ann  $"},
                    {"$Logfile$ $Archive$", "$Logfile:   /v/a.c_v  $ $Archive:   /v/a.c_v  $"},
                    {"$Date$", "$Date:   " + date + "  $"},
                    {"$Modtime$", "$Modtime:   " + date_text_locale(info.workfile_time) + "  $"},
                    {"$Revision:: 1.2 $", "$Revision::   1.$"},
                    {"$Author::" + std::string(300, '.') + "$",
                     "$Author::   ann" + std::string(294, ' ') + "$"},
                    {"$Author: unclosed\r\n$", "$Author:   ann  \r\n$"},
                    {"/* $Log$ $Date$\nx $Log$\n",
                     "/* $Log:   /v/a.c_v  $ $Date$\n" + history + "x $Log$\n"},
                    {"$Log$", "$Log:   /v/a.c_v  $\r\n" + history}}) {
        EXPECT_EQ(expanded(text), wanted);
        EXPECT_TRUE(found_any) << text;
    }

    // Case counts, the name must match as a whole directly after the sign, and a closing sign is
    // needed.
    const std::string plain = "$revision$ $Revisions$ $ Date$ $Date";
    EXPECT_EQ(expanded(plain), plain);
    EXPECT_FALSE(found_any);
    EXPECT_EQ(expanded("$Date$\n", {}), "$Date$\n");

    info.strip = true;
    EXPECT_EQ(expanded("$Revision: 1.2 $ x"), "$Revision$ x");
}

TEST_F(keywords, and_line_ends_are_the_same_wherever_a_buffer_ends)
{
    const std::string text = "\r\n$Revision$ and\r$Author:: old value $\n\r\r\n$Log$\r\nend";
    // A lone CR, a lone LF and a CR LF pair each become one CR LF, so the LF, CR, CR LF in the
    // middle makes three line ends. The inserted history keeps its own newline.
    const std::string wanted = "\r\n$Revision:   1.3  $ and\r\n$Author::   ann     $\r\n\r\n\r\n"
                               "$Log:   /v/a.c_v  $\r\n" +
                               history + "end";
    for (std::size_t inside = 0; inside <= text.size(); ++inside) {
        // The filler places the end of the first buffer after exactly this many bytes of the text,
        // so the loop tries a split at each position.
        const std::string filler(range_reader::buffer_limit - inside, '.');
        ASSERT_EQ(
            expanded(filler + text, {.translate = true, .expand = true}).substr(filler.size()),
            wanted)
            << inside;
    }
}

TEST_F(keywords, use_the_exported_characters_and_never_split_a_double_byte_one)
{
    key_start_char = key_end_char = '@';
    key_val_char = '=';
    nls_ctype_table table = built_in_characters;
    // The byte after 0x81 now belongs to the same character. The first @ therefore opens no
    // keyword, and the one inside the old value does not close it.
    table[0x81].classes |= char_class::lead_byte;
    install_characters(table);

    const std::string text = "\x81@Author@ @Author= \x81@ @.";
    for (std::size_t inside = 0; inside <= text.size(); ++inside) {
        const std::string filler(range_reader::buffer_limit - inside, '.');
        ASSERT_EQ(expanded(filler + text).substr(filler.size()), "\x81@Author@ @Author=   ann  @.")
            << inside;
    }
}

TEST_F(keywords, write_a_history_of_whole_records_through_the_mask)
{
    // Lines are padded or cut to 19 characters plus the line end. The revision line has 15 before
    // the date, which leaves room for 4 of it. The mask blanks column 2, so the star of the prefix
    // disappears from the history too.
    info.record_length = 20;
    info.comment_prefix = "C*";
    info.column_mask = colmask_parse("2");
    info.archive = "a";
    EXPECT_EQ(expanded("C*$Log$     \n"), "C $Log:   a  $     \n"
                                          "C                  \n"
                                          "C    Rev 1.3   " +
                                              date.substr(0, 4) +
                                              "\n"
                                              "C First.           \n"
                                              "C                  \n"
                                              "C Second.          \n");
}

TEST_F(keywords, a_check_out_fills_in_what_the_host_leaves_open_and_keeps_sequence_numbers)
{
    configure("COLUMNMASK .cbl cobol\nRENUMBER .cbl cobol\nEXPANDKEYWORDS .cbl\nTRANSLATE .cbl");
    add_revision("a.cbl", "123456 $Revision$ $Author$ $Workfile$\n");
    // The request sets only the author; revision and workfile are filled in by the check-out.
    const KEYWORDINFO request{.author = "someone"};
    ASSERT_EQ(check_out("a.cbl", {.keywords = &request}), VESK_OK);
    // The dots stand for the dollar signs, which have a meaning of their own in a pattern. The old
    // 123456 comes back as 000010.
    EXPECT_THAT(
        read_file("a.cbl"),
        MatchesRegex("000010 .Revision:   1.1  . .Author:   someone  . .Workfile:   a.cbl  .\r\n"));
}

using sequence_columns = text_test;

TEST_F(sequence_columns, are_named_by_ranges)
{
    // A 9 marks the first column of a numeric range and X the other masked columns; blanks are
    // left alone. Here 6, 66 and 8 columns make 80.
    EXPECT_EQ(colmask_parse("cobol"), "9XXXXX" + std::string(66, ' ') + "XXXXXXXX");
    EXPECT_EQ(colmask_parse("2\t4 - 5(NUMERIC)"), " X 9X");
    EXPECT_EQ(colmask_parse("0-0"), "");
    EXPECT_EQ(colmask_parse("32767").size(), 32767U);
    EXPECT_EQ(renumber_parse("1-6 from 2147483647 by 0"), (renumber_rec{1, 6, 2147483647, 0}));

    // A number too large for its field is refused, never taken for a smaller one.
    for (const char* mask : {"0-4", "1-32768", "1-4294967297", "65537-65538"})
        EXPECT_EQ(attempt([&] { colmask_parse(mask); }), VESK_E_CFG_COLUMNMASK) << mask;
    // Cut to 32 bits, 4294967297 would pass as 1 and 4294967306 as 10.
    for (const char* rule : {"1-6 to 9", "4294967297-2", "1-6 from 2147483648", "1-6 by 4294967306",
                             "1-6 f 99999999999999999999"})
        EXPECT_EQ(attempt([&] { renumber_parse(rule); }), VESK_E_CFG_RENUMBER) << rule;
}

TEST_F(sequence_columns, are_masked_in_pieces_of_any_size)
{
    const std::string mask = colmask_parse("1-3(numeric), 6-7");
    const std::string text = "123456789\r\nA23456789\n12\n";
    column_masker masker(mask, 0);
    std::string masked;
    // Fed byte by byte, the masker cannot judge columns 1 to 3 until it has seen them or the line
    // ends. The A keeps the second line's numeric range as it is, while columns 6 and 7 are
    // blanked regardless.
    for (const char byte : text)
        masked += masker.colmask_apply({&byte, 1});
    EXPECT_EQ(masked, "   45  89\r\nA2345  89\n  \n");
    // With records of 4 bytes a line feed ends nothing; the one in the first record is blanked
    // along with its range.
    EXPECT_EQ(column_masker(mask, 4).colmask_apply("1\n34A2341234"), "   4A234   4");
}

TEST_F(sequence_columns, are_numbered_where_they_are_blank)
{
    const auto numbered = [&](std::string_view text, const char* rule,
                              std::uint16_t record_length = 0) {
        return written_by([&](xio_handle output) {
            renumber_text(range_of(text), output, renumber_parse(rule), record_length);
        });
    };
    // After 95 the next number, 100, does not fit two columns, so the numbering stays at 99.
    EXPECT_EQ(numbered("  a\n  b\n  c\n  d", "1-2 from 90 by 5"), "90a\n95b\n99c\n99d");
    // Lines that are too short or already filled keep their text but still use up a number, so d
    // gets 040, not 020.
    EXPECT_EQ(numbered("a   \r\nb \r\nc 7 \nd   \n", "2-4"), "a010\r\nb \r\nc 7 \nd040\n");
    EXPECT_EQ(numbered("a  b  c ", "2-3", 3), "a10b20c ");
    EXPECT_EQ(numbered(std::string(30, ' '), "1-30 f 2000000000"),
              std::string(20, '0') + "2000000000");
    // However long the line is, it takes one number, at its start.
    EXPECT_EQ(numbered(std::string(600, ' '), "1-2"), "10" + std::string(598, ' '));
}

using text_compare = text_test;

TEST_F(text_compare, finds_only_the_differences_that_count)
{
    const std::string mask = colmask_parse("1-2(numeric)");
    const comparison_rules exact, nowhite{.ignore_white = true}, masked{.column_mask = mask},
        trimmed{.column_mask = mask, .ignore_white = true};
    const std::string big(200'000, '1');
    // Ignoring white space makes runs of blanks equal and drops blank lines, but "a b" still
    // differs from "ab", and a line break is not a blank. With a mask as well, the numbers go
    // first, so a line holding just 30 counts as blank, while blanks inside a line do count.
    const struct {
        const comparison_rules& rules;
        std::string left, right;
        bool same;
    } cases[] = {
        {exact, "", "", true},
        {exact, big + "a", big + "a", true},
        {exact, big + "a", big + "b", false},
        {exact, "a\n", "a\r\n", false},
        {nowhite, "a b\nc", "\n  a \t b \r\n\n\tc \n", true},
        {nowhite, "a b", "ab", false},
        {nowhite, "a b", "a\nb", false},
        {nowhite, "a\n", "a\nb", false},
        {masked, "10 a\n20 b\n", "30 a\n40 b\n", true},
        {masked, "X0 a\n", "X1 a\n", false},
        {masked, "10 a\n", "10  a\n", false},
        {masked, big.substr(0, 512) + "1\n", big.substr(0, 512) + "2\n", false},
        {trimmed, "10 a\n", "20  a \r\n30\n", true},
        {trimmed, "10 a b\n", "10 a  b\n", false},
    };
    for (const auto& [rules, left, right, same] : cases) {
        EXPECT_EQ(same_text(range_of(left), range_of(right), rules), same) << left.substr(0, 20);
        // The answer must not depend on which text comes first.
        EXPECT_EQ(same_text(range_of(right), range_of(left), rules), same) << left.substr(0, 20);
    }
}

} // namespace
} // namespace vesk::test
