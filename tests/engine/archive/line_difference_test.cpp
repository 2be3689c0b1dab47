/*
 * Compares the scripts written for two texts with fixed bytes and with pairing_model, and applies
 * them to the reference to see whether the target comes back. delta goes through delta_make, while
 * full_script runs diff_files with all passes, adjusts the runs if asked and then writes the
 * script. Both leave their result in the shared field counts, so a test has to look at it before
 * the next call. The last test covers the table that moves to a scratch file when it grows.
 */
#include "engine/archive/diff/comparison.h"
#include "engine/archive/diff/delta_make.h"
#include "engine/archive/storage/delta_script.h"
#include "engine/framework/text/columns.h"
#include "tests/engine/archive/pairing_model.h"
#include "tests/engine/archive/text_fixture.h"
#include "tests/support/random_text.h"

namespace vesk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::IsEmpty;

class line_difference : public text_test {
protected:
    std::string delta(std::string_view reference, std::string_view target,
                      std::uint16_t record_length = 0, std::string_view mask = "")
    {
        return written_by([&](xio_handle output) {
            counts = delta_make(output, range_of(reference), range_of(target), record_length,
                                colmask_parse(mask));
        });
    }

    std::string full_script(std::string_view reference, std::string_view target, bool adjust,
                            const comparison_rules& rules = {})
    {
        return written_by([&](xio_handle output) {
            comparison texts =
                diff_files(range_of(reference), range_of(target), rules, matching::all_passes);
            if (adjust)
                diff_adjust_runs(texts);
            counts = diff_write_script(texts, output);
        });
    }

    std::string applied(std::string_view reference, std::string_view script)
    {
        const text_range commands = range_of(script);
        return written_by([&](xio_handle output) {
            delta_apply(range_of(reference),
                        {{commands.file, "script"}, commands.start, commands.end()}, output);
        });
    }

    // adjust_runs changes the model, so the plain script has to be compared before it. Applying
    // the scripts as well shows that the agreed bytes do rebuild the target.
    void check_against_model(const std::string& reference, const std::string& target)
    {
        const std::string stored = delta(reference, target);
        ASSERT_EQ(stored, pairing_model(reference, target, false).script());
        ASSERT_EQ(applied(reference, stored), target);

        pairing_model model(reference, target, true);
        ASSERT_EQ(full_script(reference, target, false), model.script());
        model.adjust_runs();
        ASSERT_EQ(full_script(reference, target, true), model.script());
        ASSERT_EQ(applied(reference, model.script()), target);
    }

    line_counts counts;
};

TEST_F(line_difference, writes_these_scripts_and_counts)
{
    // An s command gives a byte offset and a line number in the reference: 0004 0002 is the third
    // line, which starts at byte 4. The last s gives the size and line count of the whole
    // reference.
    EXPECT_EQ(delta("a\nb\nc\n", "a\nx\nc\n"),
              hex("73 0000 0000  63 0002 0001  69 0002 0001 780A  73 0004 0002  63 0002 0001"
                  "73 0006 0003  65"));
    // The counts are lines deleted, inserted and moved.
    EXPECT_THAT(counts, FieldsAre(1, 1, 0));

    EXPECT_EQ(delta("x\nx\nx\n", "x\nx\nx\n"), hex("73 0000 0000  63 0006 0003  73 0006 0003  65"));
    EXPECT_THAT(counts, FieldsAre(0, 0, 0));

    EXPECT_EQ(delta("", ""), hex("73 0000 0000  65"));
    // 1300 is 0514 in hex. Without line ends the text is cut into pieces of 512, 512 and 276
    // bytes, hence three lines.
    EXPECT_EQ(delta(std::string(1300, 'x'), ""), hex("73 0514 0003  65"));
    EXPECT_THAT(counts, FieldsAre(3, 0, 0));

    // Only h is new. b and c now follow d, e and f, and count as moved rather than as deleted and
    // inserted.
    delta("a\nb\nc\nd\ne\nf\ng\n", "a\nd\ne\nf\nb\nc\ng\nh\n");
    EXPECT_THAT(counts, FieldsAre(0, 1, 2));
}

TEST_F(line_difference, agrees_with_the_model_on_awkward_texts)
{
    for (unsigned seed = 0; seed < 400; ++seed) {
        const auto [reference, target] = text_generator(seed).awkward_pair();
        // An ASSERT inside the helper leaves only the helper; this wrapper ends the loop as well.
        ASSERT_NO_FATAL_FAILURE(check_against_model(reference, target)) << "seed " << seed;
    }
}

TEST_F(line_difference, agrees_with_the_model_when_the_lines_need_a_second_round)
{
    text_generator generator(1);
    const auto reference = generator.lines(900, 2000);
    check_against_model(joined(reference), joined(generator.edited(reference, 2000)));
}

TEST_F(line_difference, keeps_lines_whole_across_its_buffers)
{
    std::string reference;
    // With up to 599 dots some lines exceed 512 bytes, and each fifth ends in a lone carriage
    // return. The target begins near offset 90,000, so the four-byte form of numbers is used too.
    for (int line = 0; line < 700; ++line)
        reference +=
            std::to_string(line) + std::string(line * 7 % 600, '.') + (line % 5 ? "\r\n" : "\r");
    check_against_model(reference,
                        "new\n" + reference.substr(90'000) + reference.substr(0, 80'000));
}

TEST_F(line_difference, the_diagnostic_bit_reverses_the_forward_pass)
{
    const std::string reference = "x\ny\nx\ny\nold\nend\n";
    const std::string target = "new\ny\nx\ny\nx\nnew\nend\n";
    const std::string backward_only = delta(reference, target);
    // Makes sure that the passes matter here: by the model's rules the backward walk pairs only
    // "end", while the search for the nearest line also pairs the x and y lines. Otherwise the
    // equality below would show nothing.
    ASSERT_NE(full_script(reference, target, false), backward_only);
    diag = VESK_DIAG_FORWARD_PASS;
    EXPECT_EQ(full_script(reference, target, false), backward_only);
}

TEST_F(line_difference, splits_records_without_regard_to_line_ends)
{
    // In pieces of 3 bytes the reference is "a\nb", "cd\n", "ef" and the target "d\ne", "a\nb",
    // "X", so one piece is copied and two are inserted.
    EXPECT_EQ(delta("a\nbcd\nef", "d\nea\nbX", 3),
              hex("69 0003 0001 640A65  73 0000 0000  63 0003 0001  69 0001 0001 58"
                  "73 0008 0003  65"));
}

TEST_F(line_difference, ignores_masked_columns_but_not_the_later_pieces_of_a_long_line)
{
    const std::string reference = "000100 MOVE\n000200 STOP\n";
    // The first six columns do not count, so the MOVE line is copied with its old number. The
    // digits of the inserted ADD line become blanks, but the letters of REMARK stay.
    EXPECT_EQ(applied(reference, delta(reference, "000500 MOVE\n000600 ADD\nREMARK\n", 0, "cobol")),
              "000100 MOVE\n       ADD\nREMARK\n");

    // After 512 bytes the line goes on with 90 sevens. Masking columns 1 and 2 of that piece too
    // would lose two of them.
    const std::string long_line = "  " + std::string(600, '7') + '\n';
    EXPECT_EQ(applied("", delta("", long_line, 0, "1-2")), long_line);
}

TEST_F(line_difference, ignoring_white_space_pairs_lines_of_any_indentation)
{
    const std::string reference = "if\n\tthen \r\na b\n";
    // Copied lines bring the white space of the reference along. "a  b" is inserted since spacing
    // inside a line still counts, the second "then" since its only counterpart is taken.
    const std::string script =
        full_script(reference, "  if\nthen\n  a  b\n then\n", false, {.ignore_white = true});
    EXPECT_EQ(applied(reference, script), "if\n\tthen \r\n  a  b\n then\n");
}

TEST_F(line_difference, a_stored_delta_keeps_what_follows_a_ctrl_z)
{
    const std::string text = "a\nb" + hex("1A") + "c\n";
    configure("CTRLZ");
    EXPECT_EQ(applied("a\n", delta("a\n", text)), text);
}

TEST_F(line_difference, a_table_keeps_what_does_not_fit_in_memory_in_a_scratch_file)
{
    // Lets the scratch file outlive the table under a name that list_files can show.
    diag = VESK_DIAG_NAMED_TEMP | VESK_DIAG_KEEP_TEMP;
    constexpr std::uint32_t beyond_memory = 2048 * 1024;
    const auto fill_and_read = [](std::uint32_t far) {
        paged_table<std::uint8_t> table("table");
        table.edit(5) = 1;
        table.edit(far + 5) = 2;
        // Returns to the start after the write far away, where 5 must still hold 1. Elements that
        // were not set read as 0.
        table.edit(6) = 3;
        return std::vector<int>{table[5], table[far + 5], table[far + 6], table[2 * far + 5],
                                table[6]};
    };
    EXPECT_THAT(fill_and_read(1024), ElementsAre(1, 2, 0, 0, 3));
    EXPECT_THAT(list_files(), IsEmpty());
    EXPECT_THAT(fill_and_read(beyond_memory), ElementsAre(1, 2, 0, 0, 3));
    EXPECT_THAT(list_files(), ElementsAre("table"));
}

} // namespace
} // namespace vesk::test
