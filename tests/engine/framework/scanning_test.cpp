#include "engine/framework/text/scanning.h"

#include "engine/framework/text/name_list.h"
#include "engine/services/dates/date.h"
#include "tests/support/double_byte.h"
#include "tests/support/scratch.h"
#include "veskapi.h"

namespace vesk::test {
namespace {

TEST(name_list, blanks_count_behind_a_name_but_not_in_front)
{
    EXPECT_EQ(::name_in_list("ann", "bob, \tann", 0), 1);
    EXPECT_EQ(::name_in_list("ann", "bob,ann ,carl", 0), 0);
    EXPECT_EQ(::name_in_list("ann", "an,anne,,", 0), 0);
    EXPECT_EQ(::name_in_list("ANN", "ann", 0), 0);
    EXPECT_EQ(::name_in_list("ANN", "ann", 1), 1);
    EXPECT_EQ(::name_in_list("ann", "", 0), 1);
    EXPECT_EQ(::name_in_list("ann", nullptr, 0), 0);

    use_double_byte_characters();
    EXPECT_EQ(::name_in_list("ann", (wide(',') + "ann").c_str(), 0), 0);
    EXPECT_EQ(::elem_len((wide(',') + "a,b").c_str()), 3);
}

TEST(name_list, elements_can_be_patterns_or_prefixes)
{
    EXPECT_TRUE(name_in_wild_list("src/main.c", "lib/*, s?c/*", letter_case::exact, false));
    EXPECT_FALSE(name_in_wild_list("src/main.c", "lib/*, src", letter_case::exact, false));
    EXPECT_TRUE(name_in_wild_list("src/main.c", "lib/*, SRC", letter_case::ignored, true));
    EXPECT_FALSE(name_in_wild_list("src/main.c", "lib,", letter_case::exact, true));
    EXPECT_TRUE(name_in_wild_list("src/main.c", "", letter_case::exact, false));
}

TEST(name_list, removing_a_name_leaves_no_stray_comma)
{
    const std::string_view cases[][2] = {
        {"ann, bob, carl", "ann, carl"},
        {"bob,  ann", "ann"},
        {"ann,bob", "ann"},
        {"ann, bob", "ann"},
        {"bob,ann,", "ann"},
        {"BOB,bob", "bob"},
        {"ann,bobby", "ann,bobby"},
        {"bob", ""},
        {"", ""},
    };
    for (const auto& [before, after] : cases) {
        std::string list(before);
        EXPECT_EQ(remove_from_list("bob", list, letter_case::ignored), before != after) << before;
        EXPECT_EQ(list, after);
    }
}

TEST(keyword_names, a_name_must_be_whole_and_closed)
{
    const auto matched = [](std::string_view text) {
        const VESK_KEYWORD* found = ::key_match(text.data(), text.size());
        return found ? found->name + std::to_string(found->number) + (found->has_history ? "+" : "")
                     : "none";
    };
    const std::string_view cases[][2] = {
        {"Header$", "Header0"},   {"Revision: 1", "Revision1"},
        {"Date$", "Date2"},       {"Author$", "Author3"},
        {"Logfile$", "Logfile4"}, {"Archive:", "Archive4"},
        {"Log:", "Log5+"},        {"Workfile$", "Workfile6"},
        {"Modtime$", "Modtime7"}, {"Logo$", "none"},
        {"log$", "none"},         {"$Log$", "none"},
        {{"Log$", 3}, "none"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(matched(text), expected) << text;

    key_end_char = '@';
    EXPECT_EQ(matched("Log@") + matched("Log$"), "Log5+none");
}

TEST(keyword_names, a_field_ends_behind_its_content_or_with_the_line)
{
    const auto field_length = [](std::string_view text) {
        ::key_match("Log:", 4);
        return ::key_end(text.data(), text.size());
    };
    EXPECT_EQ(field_length(" 1.2 $ $"), 6);
    EXPECT_EQ(field_length("  $ a\r\n"), 5);
    EXPECT_EQ(field_length(" 1."), 0);
    EXPECT_EQ(::key_end(" $", 2), 2); // goes on with the same field

    use_double_byte_characters();
    EXPECT_EQ(field_length(wide('$') + "$"), 3);
}

TEST(scanning, unquotes_values_and_replaces_escapes)
{
    use_double_byte_characters();
    const std::string cases[][3] = {
        // the text; its value up to the end; its value up to white space
        {R"('it\'s "x"' more)", R"(it's "x")", R"(it's "x")"},
        {R"( "a b)", R"( "a b)", "a b"},
        {"a b", "a b", "a"},
        {R"(a\0x41b\0X9z)", "aAb\tz", "aAb\tz"},
        {R"(\n\r\t\\n)", "\n\r\t\\n", "\n\r\t\\n"},
        {R"(\q\'\0xg\)", R"(\q\'\0xg)", R"(\q\'\0xg)"},
        {wide('\\') + "n", wide('\\') + "n", wide('\\') + "n"},
    };
    for (const auto& [text, whole, first] : cases) {
        EXPECT_EQ(scan_unquote(text, unquoted_end::end_of_text), whole);
        EXPECT_EQ(scan_unquote(text, unquoted_end::white_space), first);
    }
}

TEST(scanning, finds_tokens_and_values)
{
    use_double_byte_characters();
    EXPECT_EQ(scan_token_len("a" + wide('=') + "=b"), 3U);
    EXPECT_EQ(scan_skip_equals(" \t= = a"), "= a");
    EXPECT_EQ(get_suffix_template("?" + wide('a') + "?v___x"), "??v___");
    EXPECT_EQ(get_suffix_template("ab/c"), "ab");
}

TEST(scanning, classifies_the_characters_of_file_names)
{
    std::string by_class[4];
    for (int16_t byte = ' '; byte < 0x7F; ++byte)
        if (!nls_isalnum(static_cast<char>(byte)))
            by_class[::is_file_or_path_char(byte)] += static_cast<char>(byte);
    EXPECT_THAT(by_class,
                ::testing::ElementsAre(" \"():;<>|", "!#$%&'*+,-=?@[]^_`{}~", "/\\", "."));
    EXPECT_EQ(::is_file_or_path_char(0x7F), 0);
    EXPECT_EQ(::is_file_or_path_char(200), 3);
}

TEST(scanning, gives_the_journal_its_numbers)
{
    EXPECT_EQ(::date_val(date_pack({1999, 12, 31, 23, 59, 59})), 991231U);
    EXPECT_EQ(::time_val(date_pack({1999, 12, 31, 23, 59, 59})), 235958U);
    EXPECT_EQ(::date_val(date_pack({2001, 2, 3, 0, 0, 0})), 1010203U);
}

} // namespace
} // namespace vesk::test
