#include "engine/services/dates/time_format.h"
#include "engine/services/files/file_system.h"
#include "engine/services/text/bytes.h"
#include "platform/testing/file_faults.h"
#include "tests/support/engine.h"
#include "tests/support/random_text.h"

#include <cerrno>
#include <cstdio>

namespace vesk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr ARCHIVEHANDLE by_name = VESK_NO_HANDLE;

std::vector<std::string> stages;

std::int16_t note_stage(std::int16_t percent, const char* stage)
{
    stages.push_back(std::to_string(percent) + ' ' + stage);
    return 0;
}

// One line for each letter.
std::string letters(std::string_view text)
{
    std::string lines;
    for (const char letter : text)
        lines += {letter, '\n'};
    return lines;
}

class compare : public engine_test {
protected:
    static void write_texts(std::string_view first, std::string_view second)
    {
        write_file("old", first);
        write_file("new", second);
    }

    static std::string written(int code)
    {
        return code == VESK_OK ? read_file("out") : "<result " + std::to_string(code) + ">";
    }

    // Without the two headings.
    static std::string report(int context, VESK_FLAGS options = 0, int tab_width = 0)
    {
        const std::string text =
            written(VeskReportDifferences(by_name, "old", nullptr, "new", nullptr, "out", tab_width,
                                          context, 0, nullptr, options));
        return text.substr(text.find('\n', text.find('\n') + 1) + 1);
    }

    static std::string delta(int type, const char* config_file = nullptr,
                             const char* mask = nullptr)
    {
        return written(VeskGenDeltaFile(by_name, "old", nullptr, "new", nullptr, type, config_file,
                                        "out", 0, mask, 0));
    }

    // The answer, or the result code below zero.
    static int test(const char* file1, const char* revision1, const char* file2,
                    const char* revision2 = nullptr, VESK_FLAGS options = 0,
                    ARCHIVEHANDLE handle = by_name)
    {
        std::int16_t answer = -1;
        const int code = VeskTestDifferences(handle, file1, revision1, file2, revision2, &answer, 0,
                                             nullptr, options);
        return code == VESK_OK ? answer : -code;
    }
};

TEST_F(compare, reports_groups_of_changes_with_their_context)
{
    write_texts(letters("abcdefghijk"), letters("abXdefghjkY"));
    EXPECT_EQ(report(1), "===================\n"
                         "       2       2  |b\n"
                         "+              3  |X\n"
                         "-      3          |c\n"
                         "       4       4  |d\n"
                         "===================\n"
                         "       8       8  |h\n"
                         "-      9          |i\n"
                         "      10       9  |j\n"
                         "      11      10  |k\n"
                         "+             11  |Y\n"
                         "===================\n");

    write_texts(letters("abcdefg"), letters("AbCdeFg"));
    EXPECT_EQ(report(0, VESK_DIFF_BRIEF), "=\n+A\n-a\n b\n+C\n-c\n=\n+F\n-f\n=\n");
}

TEST_F(compare, reports_moved_lines_as_the_options_say)
{
    write_texts(letters("abcde"), letters("bcdae"));
    EXPECT_EQ(report(0), "===================\n> (    1)      4  |a\n===================\n");
    EXPECT_THAT(report(0, VESK_DIFF_SHOW_MOVED), HasSubstr("=\n<      1  (    4) |a\n="));
    EXPECT_EQ(report(9, VESK_DIFF_BRIEF | VESK_DIFF_SHOW_MOVED), "=\n<a\n b\n c\n d\n>a\n e\n=\n");
    EXPECT_EQ(report(9, VESK_DIFF_BRIEF | VESK_DIFF_REALIGN), "=\n-a\n b\n c\n d\n+a\n e\n=\n");
}

TEST_F(compare, reports_each_line_readably_and_with_its_own_white_space)
{
    write_texts("", "a\tb\x1A\tc\r\nd\re");
    EXPECT_EQ(report(0, VESK_DIFF_BRIEF, 4), "=\n+a   b^Z c\n+d\n+e\n=\n");
    EXPECT_THAT(report(0, VESK_DIFF_BRIEF), HasSubstr("+a\tb^Z\tc\n"));

    write_texts("  a\n", "a \n    a\n");
    EXPECT_EQ(report(1, VESK_DIFF_BRIEF | VESK_DIFF_IGNORE_WHITE), "=\n+a \n   a\n=\n");

    write_texts(std::string(70'000, '\n'), "x\n" + std::string(70'000, '\n') + "y\n");
    EXPECT_THAT(report(0), EndsWith("+          70002  |y\n===================\n"));
}

TEST_F(compare, heads_a_report_with_its_texts_and_is_silent_about_equal_ones)
{
    add_revision("a.c", "one\n");
    write_file("a.c", "two\n");
    const packed_datetime time = date_pack({1999, 12, 31, 23, 59, 58});
    file_set_mtime("a.c", time);
    output();
    ASSERT_EQ(VeskReportDifferences(by_name, nullptr, "1.1", "a.c", nullptr, nullptr, 0, 0, 0,
                                    nullptr, 0),
              VESK_OK);
    const std::string text = output();
    EXPECT_THAT(text, StartsWith("   a.c_v Rev 1.1 ("));
    EXPECT_THAT(text, HasSubstr(")\n           a.c (" + date_text_locale(time) + ")\n====="));

    write_texts("a b\n", " a  b\n");
    write_file("out", "earlier\n");
    report(0, VESK_DIFF_IGNORE_WHITE | VESK_DIFF_APPEND);
    EXPECT_EQ(read_file("out"), "earlier\n");
    EXPECT_EQ(output(), "Files are identical (ignoring whitespace)\n");
    report(0, VESK_DIFF_APPEND);
    EXPECT_THAT(read_file("out"), StartsWith("earlier\n   old ("));
    EXPECT_EQ(report(0, VESK_DIFF_IGNORE_WHITE), "");
}

TEST_F(compare, finds_its_texts_in_files_folders_and_archives)
{
    add_revision("a.c", "one\n", nullptr, {.version = "first"});
    add_revision("a.c", "two\n");
    write_file("a.c", "one\n");
    write_file("folder/a.c", "two\n");
    write_file("plain", " one \n");

    EXPECT_EQ(test("a.c", "first", nullptr), VESK_TEXTS_SAME);
    EXPECT_EQ(test("a.c", "1.1", nullptr, "1.2"), VESK_TEXTS_DIFFER);
    EXPECT_EQ(test("a.c_v", nullptr, "a.c", "-"), VESK_TEXTS_DIFFER);
    EXPECT_EQ(test("folder", nullptr, "a.c_v"), VESK_TEXTS_SAME);
    EXPECT_EQ(test("a.c", nullptr, "folder"), VESK_TEXTS_DIFFER);
    EXPECT_EQ(test("a.c_v(folder/a.c)", "1.2", nullptr), VESK_TEXTS_SAME);
    EXPECT_EQ(test("a.c", nullptr, "plain", nullptr, VESK_DIFF_IGNORE_WHITE), VESK_TEXTS_SAME);

    EXPECT_EQ(test(nullptr, "1.1", ""), -VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(test("folder", nullptr, "."), -VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(test("a.c", nullptr, nullptr), -VESK_E_EXPECTING_FILENAME);
    EXPECT_EQ(test("a.c", nullptr, "missing"), -VESK_E_FILE_NOT_FOUND);
    EXPECT_EQ(test("a.c", nullptr, "plain", "1.1"), -VESK_E_ARCHIVE_NOT_FOUND);
    EXPECT_EQ(test("a.c", "1.7", nullptr), -VESK_E_NO_REVISION);
}

TEST_F(compare, reads_through_a_handle_that_is_open_for_update_and_leaves_it_usable)
{
    configure("NOCHECKLOCK");
    add_revision("a.c", "one\n");
    const ARCHIVEHANDLE handle = open_for_update("a.c");
    ASSERT_EQ(put("a.c", "two\n", {.handle = handle}), VESK_OK);
    EXPECT_EQ(test(nullptr, "1.1", nullptr, "1.2", 0, handle), VESK_TEXTS_DIFFER);
    EXPECT_EQ(test(nullptr, "1.1", nullptr, "1.9", 0, handle), -VESK_E_NO_REVISION);
    EXPECT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(get("a.c"), "two\n");

    ARCHIVEHANDLE reader = by_name;
    ASSERT_EQ(VeskOpenArchive("a.c", nullptr, 0, nullptr, 0, 0, &reader), VESK_OK);
    EXPECT_EQ(test(nullptr, "1.1", nullptr, "1.2", 0, reader), -VESK_E_BAD_ARCHIVE_HANDLE);
}

TEST_F(compare, takes_the_column_mask_of_the_archive_or_the_file_type)
{
    configure("COLUMNMASK .cbl 1-2");
    add_revision("a.cbl", "10 a\n");
    write_file("b.cbl", "20 a\n");
    write_file("plain", "30 a\n");
    EXPECT_EQ(test("plain", nullptr, "b.cbl"), VESK_TEXTS_SAME);
    configure("");
    EXPECT_EQ(test("plain", nullptr, "b.cbl"), VESK_TEXTS_DIFFER);
    EXPECT_EQ(test("plain", nullptr, "a.cbv"), VESK_TEXTS_SAME);
}

TEST_F(compare, writes_these_decks)
{
    write_texts(letters("abcdefgh"), "//job\n" + letters("acdXY") + "-z\ng\n");
    EXPECT_EQ(delta(VESK_DELTA_PANVALET),
              "++C 0\r\n$/job\n++D 2,2\r\n++C 5,6\r\nX\nY\n-z\n++D 8,8\r\n");
    EXPECT_EQ(delta(VESK_DELTA_LIBRARIAN),
              "-INS FIRST\r\n/%job\n-DEL 2\r\n-REP 5,6\r\nX\nY\n=z\n-DEL 8\r\n");
    EXPECT_EQ(delta(VESK_DELTA_CONFIGURED), delta(VESK_DELTA_SCRIPT));
    EXPECT_EQ(delta(5), "<result 7>");

    write_file("deck.cfg", "DELTA INSERT \"I %s+1 %c %n\"\nDELTA REPLACE \"R %e-1 %d\"\n");
    EXPECT_EQ(delta(VESK_DELTA_CONFIG_FILE, "deck.cfg"), "I 1 1 %n\r\n//job\nR 5 %d\r\nX\nY\n-z\n");

    write_texts("000100 a\n000200 b\n000300 c\n", "000100 a\n000150 x\n000200 b\n");
    configure("DELTA SEQ cobol");
    EXPECT_EQ(delta(VESK_DELTA_LIBRARIAN, nullptr, "1-6"), "-INS 100\r\n       x\n-DEL 300\r\n");
    configure("DELTA SEQ 6-1");
    EXPECT_EQ(delta(VESK_DELTA_LIBRARIAN), "<result 7>");

    // The widest field that a sequence number always fits in, and one wider.
    write_texts("100000000000000001 a\n900000000000000002 b\n", "100000000000000001 a\n");
    configure("DELTA SEQ 1-18");
    EXPECT_EQ(delta(VESK_DELTA_LIBRARIAN), "-DEL 900000000000000002\r\n");
    configure("DELTA SEQ 1-19");
    EXPECT_EQ(delta(VESK_DELTA_LIBRARIAN), "<result 7>");
}

TEST_F(compare, refuses_a_line_that_a_deck_cannot_hold)
{
    write_texts("", "=x\n");
    EXPECT_EQ(delta(VESK_DELTA_LIBRARIAN), "<result 1>");
    EXPECT_EQ(delta(VESK_DELTA_PANVALET), "++C 0\r\n=x\n");
    write_texts("", "$+x\n");
    EXPECT_EQ(delta(VESK_DELTA_PANVALET), "<result 1>");
}

// Reads the commands of all three decks: one number inserts behind that line unless it deletes it.
std::string apply_deck(const std::vector<std::string>& text, std::string_view deck)
{
    std::string result;
    int copied = 0;
    for (const std::string& card : lines_of(deck)) {
        if (!card.ends_with("\r\n")) {
            result += card;
            continue;
        }
        int first = 0, last = 0;
        const int numbers = std::sscanf(card.c_str(), "%*s %d,%d", &first, &last);
        const bool inserts = numbers < 2 && !card.starts_with("-DEL");
        while (copied < first - !inserts)
            result += text.at(copied++);
        copied = std::max(first, last);
    }
    return result + joined({text.begin() + copied, text.end()});
}

TEST_F(compare, every_deck_turns_the_first_text_into_the_second)
{
    configure("DELTA INSERT \"add %s\"\nDELTA DELETE \"cut %s,%e\"\nDELTA REPLACE \"put %s,%e\"");
    for (unsigned seed = 0; seed < 60; ++seed) {
        text_generator generator(seed);
        const auto first = generator.lines(generator.below(40), 3 + seed);
        const std::string second = joined(generator.edited(first, 3 + seed));
        write_texts(joined(first), second);
        for (const int type : {VESK_DELTA_PANVALET, VESK_DELTA_LIBRARIAN, VESK_DELTA_CONFIGURED})
            ASSERT_EQ(apply_deck(first, delta(type)), second)
                << "seed " << seed << ", type " << type;
    }
}

class gui_delta : public compare {
protected:
    int generate(const char* file1, const char* revision1, const char* file2, const char* revision2,
                 int first_size = size)
    {
        return VeskGenGuiDelta(by_name, file1, revision1, file2, revision2, 0, nullptr, "ops",
                               first, first_size, second, size, inserted, size,
                               VESK_PROCEDURE(note_stage), 0);
    }

    static std::string operations()
    {
        const std::string records = read_file("ops");
        std::string listed;
        for (std::size_t at = 0; at < records.size(); at += sizeof(gui_delta_rec)) {
            listed += static_cast<char>(get_le16(&records[at]));
            for (const int field : {2, 6, 10})
                listed += std::to_string(get_le32(&records[at + field])) + ' ';
        }
        return listed;
    }

    static constexpr int size = 300;
    char first[size] = "?";
    char second[size] = "?";
    char inserted[size] = "?";
};

TEST_F(gui_delta, hands_over_both_revisions_and_what_was_inserted)
{
    add_revision("a.c", letters("abc"));
    add_revision("a.c", letters("XYbcZ"));
    write_file("delta.tmp", "mine");
    ASSERT_EQ(generate("a.c", "1.1", nullptr, "1.2"), VESK_OK);

    EXPECT_EQ(operations(), "i4 2 0 s2 1 0 c4 2 0 i2 1 4 s6 3 0 e0 0 0 ");
    EXPECT_EQ(read_file(first), letters("abc"));
    EXPECT_EQ(read_file(second), letters("XYbcZ"));
    EXPECT_EQ(read_file(inserted), letters("XYZ"));
    EXPECT_EQ(read_file("delta.tmp"), "mine");
    EXPECT_EQ(list_files().size(), 6U);
    EXPECT_THAT(stages,
                ElementsAre("20 get_revision(1)", "40 get_revision(2)", "52 read_file(1)",
                            "64 read_file(2)", "76 match_backward", "88 match_forward",
                            "100 match_non_unique", "100 output_script", "100 bldDeltaFiles"));

    stages.clear();
    write_texts("a\n", "b\n");
    report(0);
    EXPECT_EQ(stages.at(0), "20 read_file(1)");
}

TEST_F(gui_delta, of_equal_files_is_one_record_even_when_a_name_does_not_fit)
{
    write_texts("a\n", "a\n");
    EXPECT_EQ(generate("old", nullptr, "new", nullptr, 0), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(operations(), "e0 0 0 ");
    EXPECT_STREQ(second, "");
    EXPECT_EQ(read_file(inserted), "");
}

TEST_F(gui_delta, does_not_replace_a_read_only_file)
{
    add_revision("a.c", "one\n");
    write_texts("a\n", "b\n");
    ASSERT_EQ(std::rename("a.c_v", "ops"), 0);
    const auto before = folder_state();
    EXPECT_EQ(generate("old", nullptr, "new", nullptr), VESK_E_ACCESS_DENIED);
    EXPECT_EQ(folder_state(), before);
}

TEST_F(gui_delta, leaves_nothing_behind_when_a_write_fails)
{
    add_revision("a.c", "one\n");
    write_file("new", "two\n");
    const auto before = folder_state();
    for (int failing = 1;; ++failing) {
        int writes = 0;
        const platform::testing::intercepted_files full_disk([&](const auto& call) {
            return call.name == "write" && ++writes == failing ? ENOSPC : 0;
        });
        const int code = generate("a.c", "1.1", "new", nullptr);
        if (writes < failing) {
            EXPECT_GT(writes, 2);
            break;
        }
        ASSERT_EQ(code, VESK_E_WRITE_FAILED) << failing;
        ASSERT_EQ(folder_state(), before) << failing;
    }
}

TEST_F(compare, says_so_when_its_output_cannot_be_opened_or_written)
{
    write_texts("a\n", "b\n");
    const auto report_to = [](const char* file, VESK_FLAGS options = 0) {
        return VeskReportDifferences(by_name, "old", nullptr, "new", nullptr, file, 0, 0, 0,
                                     nullptr, options);
    };
    EXPECT_EQ(report_to("no/folder"), VESK_E_BAD_REDIRECT);
    EXPECT_EQ(report_to("no/folder", VESK_DIFF_APPEND), VESK_E_BAD_REDIRECT);
    EXPECT_EQ(report_to("/dev/full"), VESK_E_WRITE_FAILED);
    EXPECT_EQ(report_to("/dev/full", VESK_DIFF_APPEND), VESK_E_WRITE_FAILED);
    ASSERT_EQ(VeskRedirectOutput("/dev/full", VESK_REDIRECT_OUTPUT), VESK_OK);
    EXPECT_EQ(report_to(nullptr), VESK_E_WRITE_FAILED);
}

TEST_F(compare, serves_a_front_end_with_its_own_stream)
{
    add_revision("a.c", letters("abcdefgh"));
    write_file("new", letters("abcdefgX"));
    const dif_operand revision{"a.c", "1.1"};
    const dif_operand file{"new"};
    std::FILE* stream = std::fopen("out", "w");
    char* names[2] = {};
    EXPECT_EQ(vcs_dif({.first = &revision,
                       .second = &file,
                       .brief = 1,
                       .context = -1,
                       .stream = stream,
                       .first_text_file = &names[0],
                       .second_text_file = &names[1]}),
              VESK_OK);
    std::fclose(stream);

    EXPECT_THAT(read_file("out"), EndsWith("=\n a\n b\n c\n d\n e\n f\n g\n+X\n-h\n=\n"));
    ASSERT_NE(names[0], nullptr);
    EXPECT_EQ(read_file(names[0]), letters("abcdefgh"));
    EXPECT_EQ(names[1], nullptr);
    std::free(names[0]);
}

} // namespace
} // namespace vesk::test
