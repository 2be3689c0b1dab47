/*
 * Checks a reader that turns files into logical lines while obeying conditional directives and,
 * separately, an evaluator of expressions. Files are pushed and popped like a stack, and getline
 * reads the innermost one. The conditionals object is shared by the files on the stack, so a
 * condition opened in an included file has to be gone before that file can be popped. The fixture
 * decides conditions with simple_condition, so the reader's tests do not rest on eval_expr.
 */
#include "engine/services/reader/expression.h"
#include "engine/services/reader/text_reader.h"
#include "engine/services/text/text.h"
#include "tests/support/double_byte.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

// A condition holds when it has a "1" in it, and is an error with a "?".
std::optional<bool> simple_condition(std::string_view text)
{
    return text.find('?') == npos ? std::optional(text.find('1') != npos) : std::nullopt;
}

class reader : public scratch_test {
protected:
    void open(const char* name, std::string_view content)
    {
        write_file(name, content);
        ASSERT_EQ(lines.push(name), reader_status::ok);
    }

    // What is left of the innermost file, with "|" behind each line.
    std::string rest()
    {
        std::string all;
        // getline gives nothing both at the end and on an error, so the tests look at the status
        // as well.
        while (const auto line = lines.getline())
            all += *line + '|';
        return all;
    }

    void close()
    {
        // pop fails while this file has a condition open, so all conditions are dropped first.
        conditionals.restore(0);
        ASSERT_EQ(lines.pop(), reader_status::ok);
    }

    // Declared before lines, which is given a pointer to it, so that it is made first and
    // destroyed last.
    reader_cond conditionals{{'%', " \t", " \t"}, simple_condition};
    text_reader lines{{'\\', ctrl_z, "\r\n", true}, &conditionals};
};

TEST_F(reader, delivers_logical_lines)
{
    use_double_byte_characters();
    const std::string long_line(100'000, 'x');
    // A continued line takes the next one as it is, so "a ", " b" and "c" become "a  bc" with both
    // blanks. If the file ends before the line is complete, the whole of it is dropped, be it text
    // or a directive, and the status stays ok.
    const std::string cases[][2] = {
        {"", ""},
        {"a\r\n\nb\r\r\nlast", "a||b|last|"},
        {"a \\\r\n b\\\nc\nd\n", "a  bc|d|"},
        {"a\nunfinished\\\n", "a|"},
        {"a\n%if 1 \\\n", "a|"},
        {"a\n%else\\", "a|"},
        {"a\nb\x1A"
         "c\nd\n",
         "a|b|"},
        {wide('\\') + "\nb\n", wide('\\') + "|b|"},
        {long_line + "\nb", long_line + "|b|"},
    };
    for (const auto& [content, expected] : cases) {
        open("f", content);
        EXPECT_EQ(rest(), expected) << content;
        EXPECT_EQ(lines.status(), reader_status::ok) << content;
        EXPECT_EQ(lines.pop(), reader_status::ok) << content;
    }
}

TEST_F(reader, delivers_only_the_branch_that_is_taken)
{
    // Words may be shortened: a bare % opens a condition whose empty text is false, %e then counts
    // as else, so c is delivered, and %endi closes it. Directives are also obeyed between the
    // parts of a continued line: the a before the %if 0 block is joined with the c behind it,
    // giving ac.
    const std::string_view cases[][2] = {
        {"%if 1\na\n%elseif 1\nb\n%else\nc\n%endif\nd", "a|d|"},
        {"%if 0\na\n%elseif 0\nb\n%elseif 1\nc\n%elseif 1\nd\n%else\ne\n%end", "c|"},
        {"%if 0\n%if 1\na\n%elseif 1\nb\n%else\nc\n%end\nd\n%else\ne\n%end", "e|"},
        {" \t% IF(0)\na\n%el\nb\n%en\n% \n%e\nc\n%endi", "b|c|"},
        {"%iffy\n%endif2\nx %if 0", "%iffy|%endif2|x %if 0|"},
        {"%if 0\n%elseif \\\n1\na\n%end", "a|"},
        {"a\\\n%if 0\nb\n%end\nc", "ac|"},
    };
    for (const auto& [content, expected] : cases) {
        open("f", content);
        EXPECT_EQ(rest(), expected) << content;
        EXPECT_EQ(lines.status(), reader_status::ok) << content;
        EXPECT_EQ(lines.pop(), reader_status::ok) << content;
    }
}

TEST_F(reader, stops_at_a_directive_that_fails)
{
    // Every failing directive begins on the third line. The %elseif that runs on into a fourth is
    // still counted from its start, and "%if ?" fails although it lies in a branch that is
    // skipped.
    const std::pair<std::string, cond_error> cases[] = {
        {"\n\n%else", cond_error::misplaced_else},
        {"%if 1\n%else\n%else", cond_error::misplaced_else},
        {"\n\n%elseif \\\n1", cond_error::misplaced_elseif},
        {"%if 0\n%else\n%elseif 1", cond_error::misplaced_elseif},
        {"%if 1\n%end\n%end", cond_error::misplaced_end},
        {"%if 0\n\n%if ?", cond_error::bad_condition},
    };
    for (const auto& [content, error] : cases) {
        open("f", content + "\nunread\n");
        EXPECT_EQ(rest().find("unread"), npos) << content;
        EXPECT_EQ(lines.status(), reader_status::directive_failed) << content;
        EXPECT_EQ(lines.directive_error(), error) << content;
        EXPECT_EQ(lines.line_number(), 3) << content;
        close();
    }
}

TEST_F(reader, resumes_the_including_file_and_knows_where_lines_begin)
{
    open("outer", "%if 1\na\\\nb\nc\n%end\n");
    EXPECT_EQ(lines.getline(), "ab");
    EXPECT_EQ(lines.line_number(), 2);

    open("inner", "x\n%if 0\n");
    EXPECT_EQ(lines.push("OUTER"), reader_status::already_reading);
    EXPECT_EQ(rest(), "x|");
    EXPECT_EQ(lines.pop(), reader_status::directive_failed);
    EXPECT_EQ(lines.directive_error(), cond_error::left_open);
    // Two conditions are open, one per file, so 3 cannot be restored; 1 drops the inner file's and
    // keeps the outer's, and the pop that failed before now succeeds.
    EXPECT_FALSE(conditionals.restore(3));
    EXPECT_TRUE(conditionals.restore(1));
    EXPECT_EQ(lines.pop(), reader_status::ok);

    EXPECT_EQ(lines.getline(), "c");
    EXPECT_EQ(lines.line_number(), 4);
    // All 18 bytes of outer and all 8 of inner: the count already includes the %end line, though c
    // is the last line delivered.
    EXPECT_EQ(lines.bytes_read(), 26U);
}

TEST_F(reader, opens_nothing_but_ordinary_files)
{
    const platform::testing::served_pipe pipe("pipe", "text\n");
    for (const char* name : {"missing", ".", "/dev/null", "pipe"})
        EXPECT_EQ(lines.push(name), reader_status::cant_open) << name;
    EXPECT_EQ(lines.getline(), std::nullopt);
    EXPECT_EQ(lines.status(), reader_status::no_file);
    EXPECT_EQ(lines.pop(), reader_status::no_file);
}

// The value, or the error's number below zero. The only function is "%f", which gives 5.
int evaluated(std::string_view text)
{
    const auto call = [](std::string_view& cursor) {
        return take_if(cursor, 'f') ? std::optional<std::int16_t>(5) : std::nullopt;
    };
    const auto value = eval_expr(text, '%', call);
    return value ? *value : -value.error();
}

// Neither wrapped nor cut to 16 bits.
TEST(expression, compares_integers_in_32_bits)
{
    // Cut to signed 16 bits, 40000 would be -25536 and so less than 7, and 65536 would equal 0.
    const std::pair<const char*, int> cases[] = {
        {"40000 = 40000", 1},   {"20261229 > 20260101", 1}, {"2147483647 > 32767", 1},
        {"40000 < 7", 0},       {"65536 = 0", 0},           {"65536", 65536},
        {"99999 = '99999'", 1},
    };
    for (const auto& [text, value] : cases)
        EXPECT_EQ(evaluated(text), value) << text;
}

TEST(expression, follows_precedence_and_the_kinds_of_its_operands)
{
    // & binds more tightly than ^, and ^ more tightly than |: 1 | 1 ^ 1 is 1 | 0, while from left
    // to right it would end as 1 ^ 1, which is 0. 2 & 1 holds because both sides are true, though
    // they share no bit. 10 < 9x is compared as text, since 9x is no number.
    for (const char* text : {"1 | 0 & 0",  "1 | 1 ^ 1",   "1 ^ 1 && 0",  "! 0 = 1",
                             "!!7",        "0 = 1 < 0",   "2 & 1",       "2 = 2 = 1",
                             "'007' == 7", "\"\" = 0",    "abc = 'abc'", "a.b/c = \"a.b/c\"",
                             "a <> A",     "1 != 2",      "10 < 'x9'",   "10 < 9x",
                             "2 <= 2",     "2 >= 2",      "32767 > 0",   "z < '\xE9'",
                             "%f>4",       "'a b' = 'a b"})
        EXPECT_EQ(evaluated(text), 1) << text;
    // 10 < 9 has two numbers and is false, while as text it would hold. 3 > 2 > 1 goes from left
    // to right and becomes 1 > 1.
    for (const char* text :
         {"(1 || 0) & 0", "1 ^^ 2", "10 < 9", "3 > 2 > 1", "!word", "''", "1 >= 2"})
        EXPECT_EQ(evaluated(text), 0) << text;
    EXPECT_EQ(evaluated(" ((word)) "), 4);
}

TEST(expression, says_what_is_wrong)
{
    const auto repeated = [](std::string_view piece, int times) {
        return join(std::vector(times, std::string(piece)), "");
    };
    // A hundred operands still fit and one more does not; of open parentheses a hundred are
    // already too many. 4294967297 would wrap to 1 in 32 bits and match, so it has to be refused.
    const std::pair<std::string, result> cases[] = {
        {"-1", eval_error::bad_token},
        {"%g", eval_error::bad_token},
        {"2147483648 > 0", eval_error::bad_token},
        {"1 = '4294967297'", eval_error::bad_token},
        {"1 2", eval_error::operands_left_over},
        {repeated("1 ", 100), eval_error::operands_left_over},
        {"", eval_error::missing_operand},
        {"()", eval_error::missing_operand},
        {"& 1", eval_error::missing_operand},
        {"!", eval_error::missing_operand},
        {"(1", eval_error::unbalanced},
        {"1))", eval_error::unbalanced},
        {repeated("(", 99) + "1", eval_error::unbalanced},
        {repeated("(", 100), eval_error::too_complex},
        {repeated("1 ", 101), eval_error::too_complex},
    };
    for (const auto& [text, error] : cases)
        EXPECT_EQ(evaluated(text), -error) << text;
}

} // namespace
} // namespace vesk::test
