/*
 * Reads command words from the command line, files and texts, and checks their order and spelling.
 * The sources form a stack: `push_args` puts a new one before the rest, `get_args` makes `cmdp`
 * point at the one with the next word, and `cmdp` is null once all are used up. `take()` consumes
 * one word, `rest()` drains what is left, and `in_file()` pushes a fresh file and drains it.
 */
#include "tests/engine/framework/config_fixture.h"
#include "tests/support/double_byte.h"

#include <cstdio>

namespace vesk::test {
namespace {

class arguments : public config_test {
protected:
    void start(std::initializer_list<const char*> given)
    {
        vector_ = {"program"};
        vector_.insert(vector_.end(), given);
        init_args(static_cast<int16_t>(vector_.size()), const_cast<char**>(vector_.data()));
    }

    static const char* take(bool expand = false, bool assign = false)
    {
        if (!get_args(expand, assign))
            return nullptr;
        // `get_args` only makes a word available; lowering `count` and advancing `next` is what
        // consumes it.
        --cmdp->count;
        return *cmdp->next++;
    }

    // Like a front end, it holds on to each argument until all have been read.
    static std::vector<std::string> rest(bool expand = false)
    {
        std::vector<const char*> taken;
        while (const char* argument = take(expand))
            taken.push_back(argument);
        return {taken.begin(), taken.end()};
    }

    static std::vector<std::string> in_file(std::string_view content, bool expand = false)
    {
        write_file("list", content);
        EXPECT_EQ(push_args("list", VESK_ARGS_FILE), 0);
        return rest(expand);
    }

private:
    std::vector<const char*> vector_;
};

TEST_F(arguments, a_file_is_read_by_logical_lines)
{
    // The backslash before `\r\n` joins `c` and `d`, the one before `\n` makes `de` of two lines,
    // and the one at the end of the file is dropped.
    EXPECT_THAT(in_file("a b\r\n\n \nc \\\r\nd\\\ne\nlast\\"),
                ElementsAre("a", "b", "c", "de", "last"));
    EXPECT_THAT(in_file("a\nb\x1A c\nd"), ElementsAre("a", "b"));
    use_double_byte_characters();
    EXPECT_THAT(in_file(wide('\\') + "\n" + wide('\\') + "'b'"),
                ElementsAre(wide('\\'), wide('\\') + "b"));
}

TEST_F(arguments, quotes_and_backslashes_make_words)
{
    // Outside quotes `\\` stays two backslashes, but inside them it becomes one. A backslash
    // before another letter is kept in both places, and an open quote runs to the end of the line.
    EXPECT_THAT(
        in_file(R"('a b' c\'d 'e\'f' a\b ab'c d'e "" "x\\y\z'" \\ 'open end)"),
        ElementsAre("a b", "c'd", "e'f", "a\\b", "abc de", "", "x\\y\\z'", "\\\\", "open end"));
}

TEST_F(arguments, a_line_may_have_more_words_than_the_count_can_hold)
{
    std::string line;
    for (int word = 0; word < 70'000; ++word)
        line += "w ";
    const auto words = in_file(line + "last");
    ASSERT_EQ(words.size(), 70'001U);
    EXPECT_EQ(words.back(), "last");
}

TEST_F(arguments, each_source_resumes_where_it_was_interrupted)
{
    write_file("outer", "o1 o2\no3\n");
    write_file("inner", "i1\n");
    start({"v1", "v2"});
    EXPECT_STREQ(take(), "v1");
    push_args("outer", VESK_ARGS_FILE);
    EXPECT_STREQ(take(), "o1");
    EXPECT_STREQ(cmdp->file_name, "outer");
    EXPECT_STREQ(cmdp->words[1], "o2");
    push_args("inner", VESK_ARGS_FILE);
    // A text that expands to nothing answers -1 and does not get in the way of `inner`, whose `i1`
    // comes next.
    EXPECT_EQ(push_args("$(NOTHING)", VESK_ARGS_TEXT), -1);
    EXPECT_THAT(rest(), ElementsAre("i1", "o2", "o3", "v2"));
    EXPECT_EQ(cmdp, nullptr);
}

TEST_F(arguments, a_file_without_a_name_is_the_standard_input)
{
    write_file("typed", "a \\\nb\nc\x1A\nd\n");
    ASSERT_NE(std::freopen("typed", "r", stdin), nullptr);
    push_args("", VESK_ARGS_FILE);
    EXPECT_THAT(rest(), ElementsAre("a", "b", "c"));
}

TEST_F(arguments, a_file_is_looked_for_as_a_group_and_in_the_archive_directories)
{
    write_file("archives/files.grp", "archived");
    ASSERT_EQ(read("VCSDIR archives\n"), 0);
    // A name with a directory is not sought in the archive directories, `files.txt` does not
    // become `files.grp`, and a directory is no file.
    for (const char* missing : {"./files", "files.txt", "archives"})
        EXPECT_EQ(push_args(missing, VESK_ARGS_FILE), VESK_E_FILE_NOT_FOUND) << missing;
    EXPECT_EQ(cmdp, nullptr);

    // Each push comes before the next file is written, so the same name finds a nearer match every
    // time. The last one pushed is read first.
    push_args("files", VESK_ARGS_FILE);
    write_file("files.grp", "group");
    push_args("files", VESK_ARGS_FILE);
    write_file("files", "exact");
    push_args("files", VESK_ARGS_FILE);
    EXPECT_THAT(rest(), ElementsAre("exact", "group", "archived"));
}

TEST_F(arguments, aliases_are_expanded_on_request)
{
    ASSERT_EQ(VeskAddAlias("X", "one 'two too'"), 0);
    start({"$(X)", "$(NOTHING)", "a $(X)", "last"});
    // An argument that is just a reference is split into words or vanishes; one with text before
    // the reference stays whole.
    EXPECT_THAT(rest(true), ElementsAre("one", "two too", "a $(X)", "last"));
    start({"$(X)"});
    EXPECT_THAT(rest(), ElementsAre("$(X)"));
    EXPECT_THAT(in_file("a $(X)", true), ElementsAre("a", "one", "two too"));
    EXPECT_THAT(in_file("a $(X)"), ElementsAre("a", "$(X)"));
}

TEST_F(arguments, leading_assignments_define_aliases)
{
    ASSERT_EQ(VeskAddAlias("A", "old"), 0);
    start({"A=1", "_b2 = 2", "$(A)$(_b2)", "1A=2", "a.b=3", "C=4"});
    // One call defines `A` as 1 and `_b2` as 2, then returns the first argument that is no
    // assignment, already expanded with them.
    EXPECT_STREQ(take(true, true), "12");
    EXPECT_STREQ(take(true, true), "1A=2");
    EXPECT_STREQ(take(true, true), "a.b=3");
    EXPECT_STREQ(take(true, false), "C=4");
    EXPECT_EQ(alias("C"), "<none>");
}

TEST_F(arguments, stepping_back_stays_within_the_source_and_drops_a_text)
{
    unget_args();
    start({"v1"});
    take();
    unget_args();
    push_args("t1 t2", VESK_ARGS_TEXT);
    take();
    // Stepping back in a text discards all of it, so neither `t1` nor `t2` is read below.
    unget_args();

    write_file("list", "f1 f2");
    push_args("list", VESK_ARGS_FILE);
    take();
    unget_args();
    unget_args();
    EXPECT_THAT(rest(), ElementsAre("f1", "f2", "v1"));
}

} // namespace
} // namespace vesk::test
