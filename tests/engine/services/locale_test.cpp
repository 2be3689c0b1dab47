/*
 * Drives nls_setlocale with real .TAB character tables and .ENV setting files, which each test
 * writes into its scratch directory. The helper set turns the outcome into one string: the names
 * now in force for the flagged categories, or "<failed>". What was really installed is then read
 * back through current_locale and the nls_ character functions. The locale set by one call stays
 * for the next, so the steps within a test depend on their order.
 */
#include "engine/services/locale/locale.h"

#include "engine/services/dates/time_format.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/bytes.h"
#include "tests/support/double_byte.h"
#include "tests/support/scratch.h"

#include <cctype>

namespace vesk::test {
namespace {

using namespace locale_category;
using locale_category::time;
using ::testing::ElementsAre;

class locale : public scratch_test {
protected:
    locale() { set_environment("VESK_HOME", root.c_str()); }

    static std::string set(unsigned categories, std::optional<std::string_view> names)
    {
        return nls_setlocale("Vesk", "1.0", categories, names).value_or("<failed>");
    }

    // The built-in table with a lead byte and a pair of accented letters.
    static std::string table_file(unsigned char lead_byte = 0x81)
    {
        nls_ctype_table table = built_in_characters;
        table[lead_byte].classes = char_class::lead_byte;
        table[0xE9] = {char_class::lower, '\xC9', '\xE9'};
        std::string file = hex("43 98 23 23");
        // After the four head bytes come 256 entries of four bytes each, the class bits low byte
        // first and then the two case forms, which makes 1028 bytes.
        for (const character_entry& entry : table) {
            append_le16(file, entry.classes);
            file += {entry.upper, entry.lower};
        }
        return file;
    }
};

TEST_F(locale, the_built_in_characters_are_those_of_ascii)
{
    for (int code = 0; code < 256; ++code) {
        const auto byte = static_cast<char>(code);
        const auto has = [&](int bit) { return (entry_of(byte).classes & bit) != 0; };
        EXPECT_THAT(std::vector<bool>({nls_isalpha(byte), nls_isdigit(byte), nls_isxdigit(byte),
                                       nls_isspace(byte), nls_isgraph(byte), nls_isalnum(byte),
                                       nls_isprint(byte), has(char_class::punctuation),
                                       has(char_class::control), nls_isleadbyte(byte)}),
                    ElementsAre(std::isalpha(code), std::isdigit(code), std::isxdigit(code),
                                std::isspace(code), std::isgraph(code), std::isalnum(code),
                                std::isprint(code), std::ispunct(code), std::iscntrl(code), false))
            << code;
        EXPECT_EQ(nls_toupper(byte), static_cast<char>(std::toupper(code)));
        EXPECT_EQ(nls_tolower(byte), static_cast<char>(std::tolower(code)));
    }
}

TEST_F(locale, a_character_table_holds_until_the_name_changes)
{
    write_file("jp.TAB", table_file());
    ASSERT_EQ(set(character_type, "jp"), "jp");
    write_file("jp.TAB", "damaged");
    // The name jp is already set, so the damaged file does no harm and the table from the first
    // call stays in use.
    ASSERT_EQ(set(collation | character_type, "jp"), "jp jp");
    EXPECT_TRUE(nls_has_dbcs());
    EXPECT_TRUE(nls_isalpha('\xE9'));
    EXPECT_EQ(nls_toupper('\xE9'), '\xC9');

    ASSERT_EQ(set(character_type, "C"), "C");
    EXPECT_FALSE(nls_has_dbcs());
    EXPECT_FALSE(nls_isalpha('\xE9'));
}

TEST_F(locale, refuses_a_table_in_which_an_ascii_character_is_a_lead_byte)
{
    write_file("jp.TAB", table_file(0x7F));
    EXPECT_EQ(set(character_type, "jp"), "<failed>");
    // 0x80 is the first code beyond ASCII, so it may be a lead byte where 0x7F may not.
    write_file("jp.TAB", table_file(0x80));
    EXPECT_EQ(set(character_type, "jp"), "jp");
}

TEST_F(locale, reads_the_settings_of_the_flagged_categories)
{
    // The later NLDATIM replaces the earlier one, the lower-case nltime is not taken for NLTIME,
    // and the 0x1A byte ends the last value.
    write_file("nl.ENV", "# comment\r\n\r\n  \t# another\n"
                         "NLSDAY = zo:ma\r\n"
                         "AMPMSTR=vm:nm:more\n"
                         "NLDATIM = replaced\n"
                         "NLDATIM\t=\t%a %x %p \n"
                         "NLDATE = %d-%m-%Y\n"
                         "nltime = %H\n"
                         "CUR_SYM = # nothing\n"
                         "FRAC_DIG = 2\n"
                         "INT_FRAC = 300\n" // beyond its byte, so it stays as built in
                         "N_CS_PRE = 99999999999999999999999\n"
                         "DEC_PNT = ,\n"
                         "YESSTR = ja:j\x1A");
    ASSERT_EQ(set(monetary | time | messages, "nl"), "nl nl nl");

    const nls_locale& now = current_locale();
    EXPECT_THAT(now.time.short_days, ElementsAre("zo", "ma", "", "", "", "", ""));
    EXPECT_EQ(now.time.time_format, "");
    // 5 February 2001 is a Monday, so %a takes the second day name, ma; %x goes through NLDATE to
    // 05-02-2001, and 13 hours picks the second half-day name, nm. The blank after %p belongs to
    // the value and stays.
    EXPECT_EQ(date_text_locale(date_pack({2001, 2, 5, 13, 0, 0})), "ma 05-02-2001 nm ");
    EXPECT_EQ(now.monetary.symbol, "");
    EXPECT_EQ(now.monetary.fraction_digits, 2);
    EXPECT_EQ(now.monetary.international_fraction_digits, nls_monetary::unspecified);
    EXPECT_EQ(now.monetary.negative_symbol_first, nls_monetary::unspecified);
    EXPECT_EQ(now.monetary.positive_symbol_first, 0);
    // DEC_PNT is in the file, but numeric was not among the flagged categories, so its setting is
    // left alone.
    EXPECT_EQ(now.numeric.decimal_point, ".");
    EXPECT_THAT(now.answers.yes, ElementsAre("ja", "j", ""));

    ASSERT_EQ(set(time, "C"), "C");
    // now is a reference to the locale in force, so it shows a change made after it was taken.
    EXPECT_EQ(now.time.short_days[0], "Sun");
    EXPECT_EQ(set(all, std::nullopt), "C C nl C C nl");
}

TEST_F(locale, one_bad_category_changes_none)
{
    write_file("good.TAB", table_file());
    write_file("good.ENV", "DEC_PNT = ,");
    // One byte less than the 1028 of a whole table.
    write_file("short.TAB", table_file().substr(0, 1027));
    write_file("magic.TAB", "X" + table_file().substr(1));
    write_file("line.ENV", "DEC_PNT # = ,");

    // Each entry holds one name per flagged category, except the last, which has two names for
    // three categories. Where only the third name is bad, the two good ones must not take effect
    // either.
    for (const char* names : {"short good good", "magic good good", "good good line",
                              "good good missing", "good good"}) {
        EXPECT_EQ(set(character_type | numeric | time, names), "<failed>") << names;
        EXPECT_EQ(set(all, std::nullopt), "C C C C C C");
        EXPECT_FALSE(nls_has_dbcs());
        EXPECT_EQ(current_locale().numeric.decimal_point, ".");
    }
    EXPECT_EQ(set(collation, "missing"), "<failed>");
}

TEST_F(locale, an_empty_name_comes_from_the_most_specific_source)
{
    for (const std::string name : {"fallback", "ini", "lang", "own"})
        write_file(name + ".ENV", "");
    // With no source at all the result is C; each step then adds a stronger source while the
    // weaker ones stay in place.
    EXPECT_EQ(set(time, ""), "C");
    env_put("LC_DEFAULT", "fallback");
    EXPECT_EQ(set(time, ""), "fallback");
    write_file("vesk.ini", "[TLVN_INTERNATIONAL]\nLOCALE=ini\n");
    EXPECT_EQ(set(time, ""), "ini");
    env_put("LANG", "lang");
    env_put("LC_TIME", "own");
    EXPECT_EQ(set(numeric | time, ""), "lang own");
}

TEST_F(locale, looks_in_the_product_directory_then_here_then_along_the_path)
{
    write_file("vesk.ini", "[PRODUCT_LOCATION]\nVesk_1.0_WIN=" + path_of("product") + "\n");
    env_put("LOCPATH", "nowhere;second");
    // The order runs from the weakest place to the strongest. The files of earlier turns stay, so
    // a new one is found only because its directory is looked at first, and DEC_PNT carries the
    // directory to tell which file was read.
    for (const std::string directory : {"second", ".", "product"}) {
        write_file(directory + "/x.ENV", "DEC_PNT=" + directory);
        ASSERT_EQ(set(numeric, "x"), "x");
        EXPECT_EQ(current_locale().numeric.decimal_point, directory);
        set(numeric, "C");
    }
}

TEST_F(locale, a_pipe_in_place_of_a_locale_file_fails_at_once)
{
    env_put("LANG", "piped");
    const struct {
        unsigned category;
        const char* file;
        std::string content;
    } cases[] = {{character_type, "piped.TAB", table_file()}, {time, "piped.ENV", "NLTIME=%H\n"}};
    for (const auto& [category, file, content] : cases) {
        const platform::testing::served_pipe pipe(file, content);
        EXPECT_EQ(set(category, ""), "<failed>") << file;
        EXPECT_EQ(set(all, std::nullopt), "C C C C C C");
    }
}

TEST_F(locale, time_formats_that_name_each_other_come_to_an_end)
{
    // %c stands for NLDATIM and %x for NLDATE, so each level of expansion doubles the text and
    // never reaches a bottom. The result is empty, not a part of the expansion.
    write_file("ring.ENV", "NLDATIM=%x%x\nNLDATE=%c%c\n");
    ASSERT_EQ(set(time, "ring"), "ring");
    EXPECT_EQ(date_text_locale(end_of_time), "");
}

} // namespace
} // namespace vesk::test
