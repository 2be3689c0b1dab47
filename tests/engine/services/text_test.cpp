/*
 * Pins the text, byte and keyed-table helpers to exact results, with no engine or files behind
 * them. The text checks turn on double-byte characters where needed; there wide(c) is the byte
 * 0x81 followed by c, so a search or case change that works byte by byte hits the second half of a
 * character and gives a wrong answer. The number checks sit on the limits of each type, and the
 * byte checks spell out the stored form.
 */
#include "engine/services/text/text.h"

#include "engine/services/text/bytes.h"
#include "engine/services/text/keytab.h"
#include "tests/support/double_byte.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

using ::testing::ElementsAre;

TEST(text, searches_never_match_the_second_byte_of_a_character)
{
    // The bytes are 81 5C 61 5C 81 5C, so a backslash stands at 1, 3 and 5, but only the one at 3
    // is a character of its own. The first checks need single-byte mode and therefore come before
    // the switch.
    const std::string text = wide('\\') + "a\\" + wide('\\');
    EXPECT_EQ(mbs_chr(text, '\\'), 1U);
    EXPECT_EQ(mbs_rchr(text, '\\'), 5U);
    EXPECT_EQ(mbs_str(text, "\\a"), 1U);
    EXPECT_EQ(mbs_str("", ""), npos);
    EXPECT_EQ(mbs_byte_type(text, 1), byte_type::single);

    use_double_byte_characters();
    EXPECT_EQ(mbs_chr(text, '\\'), 3U);
    EXPECT_EQ(mbs_rchr(text, '\\'), 3U);
    EXPECT_EQ(mbs_str(text, "\\a"), npos);
    EXPECT_EQ(mbs_pbrk(text, "/\\"), 3U);
    // The span covers the wide backslash (2 bytes) and the "a" (1), then stops at the plain
    // backslash, which is not in the set although its byte occurs there.
    EXPECT_EQ(mbs_spn(text, "a" + wide('\\')), 3U);
    EXPECT_EQ(mbs_cspn(text, wide('a')), text.size());
    EXPECT_FALSE(mbs_ends_with(text, '\\'));
}

TEST(text, tells_the_bytes_of_a_character_by_walking_from_the_start)
{
    use_double_byte_characters();
    // All three bytes could lead. The first takes the second as its trail, and the third has
    // nothing after it, so it counts as single. Looking at one byte alone could not tell them
    // apart.
    const std::string text(3, lead_byte);
    EXPECT_EQ(mbs_byte_type(text, 0), byte_type::lead);
    EXPECT_EQ(mbs_byte_type(text, 1), byte_type::trail);
    EXPECT_EQ(mbs_byte_type(text, 2), byte_type::single);
    EXPECT_EQ(mbs_tochar(wide('a')), 0x8161U);
}

TEST(text, changes_keep_double_byte_characters_whole)
{
    use_double_byte_characters();
    EXPECT_EQ(mbs_upr("a" + wide('a')), "A" + wide('a'));
    EXPECT_EQ(mbs_lwr("A" + wide('A')), "a" + wide('A'));
    EXPECT_EQ(mbs_rev("a" + wide('b') + "c"), "c" + wide('b') + "a");
    // A cut at 2 bytes would leave a lone lead byte, so the whole character goes and one byte
    // remains.
    EXPECT_EQ(text_cut("a" + wide('b'), 2), "a");
    // Stripping ends at the third slash from the right, because that one is the second byte of a
    // character.
    EXPECT_EQ(text_strip_trailing(wide('/') + "//", "/"), wide('/'));
    EXPECT_EQ(text_strip_trailing("//", "/"), "");
}

TEST(text, compares_without_case_except_in_double_byte_characters)
{
    use_double_byte_characters();
    EXPECT_EQ(mbs_icmp("abc", "ABD"), -1);
    EXPECT_EQ(mbs_icmp("ab", "AB"), 0);
    EXPECT_EQ(mbs_icmp("abc", "AB"), 1);
    // "A" is 0x41 and "_" is 0x5F, so the letter sorts first; in lower case it would be 0x61 and
    // sort last.
    EXPECT_EQ(mbs_icmp("a", "_"), -1); // by the upper-case forms
    // Bytes compare as unsigned: 0xE9 is 233, not a negative number below "z".
    EXPECT_EQ(mbs_icmp("\xE9", "z"), 1);
    EXPECT_EQ(mbs_icmp(wide('a'), wide('A')), 1);
    EXPECT_EQ(mbs_nicmp(wide('a') + "bx", wide('a') + "By", 2), 0);
    // The limit counts characters, not bytes: the third one is x against y. Three bytes would
    // reach only b against B, and the result would be 0.
    EXPECT_EQ(mbs_nicmp(wide('a') + "bx", wide('a') + "By", 3), -1);

    EXPECT_TRUE(same_word("Ab" + wide('c'), "aB" + wide('c')));
    EXPECT_FALSE(same_word(wide('c'), wide('C')));
    EXPECT_FALSE(text_equal("Ab", "aB", letter_case::exact));
    EXPECT_TRUE(text_nequal("abc", "abd", 2, letter_case::exact));
    // The shorter text ends within the limit, which makes the two unequal; it does not match as a
    // prefix.
    EXPECT_FALSE(text_nequal("ab", "abd", 3, letter_case::ignored));
}

TEST(text, splits_into_tokens_and_fields)
{
    // Each call moves rest past the token it returns. Runs of separators count as one and give no
    // empty tokens, whereas split_fields below keeps empty fields: four separators make five
    // fields.
    std::string_view rest = ",,a, b,,";
    EXPECT_EQ(mbs_tok(rest, ", "), "a");
    EXPECT_EQ(mbs_tok(rest, ", "), "b");
    EXPECT_EQ(mbs_tok(rest, ", "), std::nullopt);
    EXPECT_THAT(split_fields(";a;;b;", ';'), ElementsAre("", "a", "", "b", ""));
}

TEST(text, replaces_only_the_first_occurrence)
{
    std::string text = "a-b-c";
    EXPECT_TRUE(text_replace_first(text, "-", ""));
    EXPECT_FALSE(text_replace_first(text, "x", "y"));
    EXPECT_EQ(text, "ab-c");
}

TEST(text, parses_numbers_and_leaves_the_cursor_behind_them)
{
    std::string_view cursor = " \t1Fz";
    EXPECT_EQ(parse_hex(cursor), 31U);
    EXPECT_EQ(cursor, "z");
    cursor = " 4294967295 x";
    EXPECT_EQ(parse_dec(cursor), 4294967295U);
    // No digit follows, so the answer is 0, yet the blank before "x" has still been skipped.
    EXPECT_EQ(parse_dec(cursor), 0U);
    EXPECT_EQ(cursor, "x");
    EXPECT_EQ(leading_number(" -12x"), -12);
    EXPECT_EQ(leading_number("+7"), 7);
}

TEST(text, refuses_a_number_too_large_for_its_field_rather_than_wrap_it)
{
    // An empty optional means that the number is refused. parse_dec stops at a minus sign before
    // any digit, hence the 0 for negative texts. The signed limits are lopsided: -32768 fits into
    // 16 bits, 32768 does not.
    const struct {
        std::string_view text;
        std::optional<std::uint32_t> unsigned_32; // by parse_dec, which takes no sign
        std::optional<std::int16_t> signed_16;
        std::optional<std::int64_t> signed_64;
    } cases[] = {
        {"4294967296", std::nullopt, std::nullopt, 4294967296},
        {"32768", 32768, std::nullopt, 32768},
        {"-32768", 0, -32768, -32768},
        {"-32769", 0, std::nullopt, -32769},
        {"9223372036854775807", std::nullopt, std::nullopt, INT64_MAX},
        {"-9223372036854775808", 0, std::nullopt, INT64_MIN},
        {"9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& [text, unsigned_32, signed_16, signed_64] : cases) {
        std::string_view cursor = text;
        EXPECT_EQ(parse_dec(cursor), unsigned_32) << text;
        EXPECT_EQ(leading_number<std::int16_t>(text), signed_16) << text;
        EXPECT_EQ(leading_number<std::int64_t>(text), signed_64) << text;
    }
    // Nine hex digits exceed 32 bits. The cursor still passes all of them, so a caller does not
    // read the leftover digits as another number.
    std::string_view cursor = "1ffffffffx";
    EXPECT_EQ(parse_hex(cursor), std::nullopt);
    EXPECT_EQ(cursor, "x");
    EXPECT_EQ(leading_number<std::uint16_t>("-1"), std::nullopt);
}

TEST(bytes, stores_numbers_with_the_low_byte_first)
{
    std::string bytes(4, '\0');
    put_le32(bytes.data(), 0xF1E2D3C4);
    append_le16(bytes, 0x80FF);
    EXPECT_EQ(bytes, hex("C4 D3 E2 F1 FF 80"));
    // Reads E2 F1 FF 80 from the middle of the text; bytes above 0x7F must not spread their sign
    // into the higher ones.
    EXPECT_EQ(get_le32(&bytes[2]), 0x80FFF1E2);
}

TEST(bytes, scrambles_as_stored_files_expect)
{
    std::string bytes = hex("00 0F F0");
    xor_key(bytes, "");
    // The key repeats: 00^11 = 11, 0F^22 = 2D, and the third byte meets 11 again, F0^11 = E1.
    xor_key(bytes, hex("11 22"));
    EXPECT_EQ(bytes, hex("11 2D E1"));

    bytes = "aab";
    xor_chain_encode(bytes);
    // Each byte is XORed with the plain byte before it, and the first with the start value: a^a =
    // 00, a^b = 03. Decoding must therefore go forward, using bytes it has already restored.
    EXPECT_EQ(bytes, static_cast<char>('a' ^ build_settings::xor_chain_start) + hex("00 03"));
    xor_chain_decode(bytes);
    EXPECT_EQ(bytes, "aab");
}

TEST(keytab, keeps_its_entries_in_place_while_it_grows)
{
    EXPECT_EQ(keytab_hash("ab"), 0xA0);
    // The byte counts as signed, so 0x80 is -128, or 0xFF80 in 16 bits.
    EXPECT_EQ(keytab_hash("\x80"), 0xFF80);

    keytab<int> table(5, 2);
    // get adds a missing key. The address must stay valid while the table grows, since callers may
    // hold on to an entry.
    const int* first = &table.get("0");
    for (int key = 1; key < 24; ++key) {
        EXPECT_EQ(table.buckets(), 8U);
        table.get(std::to_string(key)) = key;
    }
    // The 24th entry brings 8 buckets to three entries each, above the 2 asked for, and the table
    // doubles.
    EXPECT_EQ(table.buckets(), 16U);
    EXPECT_EQ(&table.get("0"), first);

    EXPECT_TRUE(table.remove("2"));
    EXPECT_FALSE(table.remove("2"));
    table.purge([](const auto& entry) { return entry.payload % 2 == 1; });
    // Of 24 entries, "2" is removed and the 12 odd ones are purged, which leaves 11.
    EXPECT_EQ(table.count(), 11U);
    EXPECT_EQ(table.find("21"), nullptr);
    EXPECT_EQ(table.get("22"), 22);
}

} // namespace
} // namespace vesk::test
