/*
 * Searches a small tree of empty files by name pattern and checks the order of the names, the
 * buffer limits and the handle numbers. A search gets its handle and its first name together, goes
 * on until VESK_E_NO_MORE_FILES and keeps the handle until it is ended. found() runs that whole
 * course in one call.
 */
#include "tests/engine/framework/config_fixture.h"

namespace vesk::test {
namespace {

class archive_search : public config_test {
protected:
    archive_search()
    {
        for (const char* name :
             {"a/one.c_v", "a/one.c", "a/sub/two.h_v", "a/sub/deep/three.c_v", "a/tail/four.c_v",
              "a/.hidden/no.c_v", "b/five.c_v", "b/sub/no.c_v", "here.c_v", "here.asv", "here.c"})
            write_file(name, "");
    }

    // Returns the names in the order found, each followed by a blank, or the error code as text if
    // the first call fails.
    std::string found(const char* pattern)
    {
        std::string names;
        int code = VeskFindFirstArchive(&search, pattern, name, sizeof name);
        if (code != 0)
            return std::to_string(code);
        for (; code == 0; code = VeskFindNextArchive(search, name, sizeof name))
            names.append(name).append(" ");
        EXPECT_EQ(code, VESK_E_NO_MORE_FILES);
        EXPECT_EQ(VeskFindNextArchive(search, nullptr, 0), VESK_E_NO_MORE_FILES);
        EXPECT_EQ(VeskEndArchiveSearch(search), 0);
        return names;
    }

    VESKSEARCHHANDLE search = 99;
    char name[64];
};

TEST_F(archive_search, names_come_in_the_order_of_the_directories)
{
    EXPECT_EQ(found(nullptr), "here.asv here.c_v ");
    // The star takes in the directories below a, except .hidden, while b without one leaves b/sub
    // out.
    ASSERT_EQ(read("VCSDIR b;a/*"), 0);
    EXPECT_EQ(found("*.c_v"), "b/five.c_v a/one.c_v a/sub/deep/three.c_v a/tail/four.c_v ");
    EXPECT_EQ(found(nullptr),
              "b/five.c_v a/one.c_v a/sub/two.h_v a/sub/deep/three.c_v a/tail/four.c_v ");
    EXPECT_EQ(found("*.c"), "here.c ");
    EXPECT_EQ(found("*.asv"), "here.asv ");
    EXPECT_EQ(found("b\\sub\\*.c_v"), "b/sub/no.c_v ");
    EXPECT_EQ(found("*.x_v"), "55");

    ASSERT_EQ(read("VCSDIR a*;b\nFIRSTMATCH"), 0);
    // b/five.c_v matches too, but FIRSTMATCH ends the search with the first directory that has a
    // match.
    EXPECT_EQ(found("f*.c_v"), "a/tail/four.c_v ");
}

TEST_F(archive_search, a_name_that_does_not_fit_comes_again)
{
    // The names here have 8 characters, so with the terminator 9 bytes are just enough. A refused
    // first call leaves search as it was.
    EXPECT_EQ(VeskFindFirstArchive(&search, nullptr, name, 8), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(search, 99);
    EXPECT_EQ(VeskEndArchiveSearch(0), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskFindFirstArchive(nullptr, nullptr, name, 9), VESK_E_INVALID_PARAMETER);

    ASSERT_EQ(VeskFindFirstArchive(&search, nullptr, name, 9), 0);
    // Neither refusal moves the search on, so the same name comes with the next good call.
    EXPECT_EQ(VeskFindNextArchive(search, name, 8), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(VeskFindNextArchive(search, nullptr, 9), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskFindNextArchive(search, name, 9), 0);
    EXPECT_STREQ(name, "here.c_v");
}

TEST_F(archive_search, a_new_search_takes_the_highest_free_handle)
{
    const auto begin = [&] {
        EXPECT_EQ(VeskFindFirstArchive(&search, nullptr, name, sizeof name), 0);
        return search;
    };
    for (const int expected : {0, 1, 2})
        EXPECT_EQ(begin(), expected);
    EXPECT_EQ(VeskEndArchiveSearch(1), 0);
    EXPECT_EQ(VeskEndArchiveSearch(0), 0);
    EXPECT_EQ(VeskEndArchiveSearch(0), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskFindNextArchive(3, name, sizeof name), VESK_E_INVALID_PARAMETER);
    // Handles 1 and 0 are free again and the higher goes first. With none left, the next new
    // number is 3.
    for (const int expected : {1, 0, 3})
        EXPECT_EQ(begin(), expected);
}

TEST_F(archive_search, front_ends_get_a_list_of_their_own)
{
    ASSERT_EQ(read(""), 0);
    std::string names;
    for (name_node* node = vcs_expand("a", "one.*", 0, 0); node;) {
        names.append(node->name).append(" ");
        // node moves on before the old one is freed, since its next could not be read afterwards.
        std::free(std::exchange(node, node->next));
    }
    EXPECT_EQ(names, "one.c one.c_v ");
    EXPECT_EQ(vcs_expand(nullptr, "*.none", 1, 1), nullptr);
}

} // namespace
} // namespace vesk::test
