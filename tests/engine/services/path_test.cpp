/*
 * Checks the functions that work on path text alone and, in a scratch directory, those that ask
 * the file system. Both separators are accepted as input, and the expected texts pin down which
 * one each function writes. Full paths depend on the process's current directory, on a
 * current_directory_kept object while one exists, and on the drives that VESK_DRIVES maps, so the
 * tests set these up before they ask.
 */
#include "engine/services/files/path.h"

#include "engine/framework/callbacks.h"
#include "engine/services/files/file_system.h"
#include "engine/services/locale/characters.h"
#include "platform/paths.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

using ::testing::ElementsAre;
using text_pairs = std::initializer_list<std::pair<std::string_view, std::string_view>>;

struct paths : scratch_test {};

TEST_F(paths, split_into_directory_base_and_extension)
{
    // Only the last dot of the base counts, so c:foo.tar.gz gives gz; a dot in a directory or at
    // the start of a name begins no extension. The separator before the base is dropped unless it
    // is the root.
    const struct {
        std::string_view path, directory, base, extension;
    } cases[] = {
        {"foo", "", "foo", ""},          {"/foo.c", "/", "foo.c", "c"},
        {"c:/foo", "c:/", "foo", ""},    {"c:foo.tar.gz", "c:", "foo.tar.gz", "gz"},
        {"a.d\\b/c", "a.d\\b", "c", ""}, {"a/.profile", "a", ".profile", ""},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(path_dir(each.path), each.directory);
        EXPECT_EQ(path_base(each.path), each.base);
        EXPECT_EQ(path_ext(each.path), each.extension) << each.path;
    }
}

TEST_F(paths, normalising_resolves_dots_and_never_climbs_above_a_root)
{
    // a//./b. loses its empty element, its lone dot and the dot at its end, which leaves a\b. A ..
    // with nothing to take back stays, as in ..\..\a and x:.., while at a root it vanishes. Three
    // dots are an ordinary name.
    for (const auto& [path, normal] : text_pairs{{"a/b/../c", "a\\c"},
                                                 {"../../a", "..\\..\\a"},
                                                 {"a/..", "."},
                                                 {"/..", ""},
                                                 {"x:..", "x:.."},
                                                 {"x:a/..", "x:."},
                                                 {"x:", "x:"},
                                                 {"a//./b.", "a\\b"},
                                                 {"//server/a/../b", "//server\\b"},
                                                 {"a/.../b", "a\\...\\b"}})
        EXPECT_EQ(path_normalize(path), normal) << path;
}

TEST_F(paths, are_made_and_joined_from_parts)
{
    // An empty extension removes the old one, and leaving the argument out keeps it. A given
    // directory replaces the name's own, drive included.
    EXPECT_EQ(path_make(std::nullopt, "c:/src/foo.c", ""), "c:/src/foo");
    EXPECT_EQ(path_make(std::nullopt, "c:/src/foo.c"), "c:/src/foo.c");
    EXPECT_EQ(path_make("d:", "c:/src/foo.c"), "d:foo.c");
    EXPECT_EQ(path_make("/x\\y", ".profile", "old"), "/x/y/.profile.old");
    EXPECT_EQ(path_join("a", "b"), "a\\b");
    // A second part that begins with a separator needs none put in, and one with a drive or a
    // server stands alone.
    EXPECT_EQ(path_join("a", "/b"), "a/b");
    EXPECT_EQ(path_join("", "b"), "b");
    EXPECT_EQ(path_join("a", "c:b"), "c:b");
    EXPECT_EQ(path_join("a", "//server/b"), "//server/b");
}

// The library never changes directory. A call works in the one it began in; a call that the host
// makes from a callback works in the one current then, and the outer call then goes on in its own.
TEST_F(paths, keep_the_directory_that_the_call_began_in_whatever_the_host_does)
{
    std::filesystem::create_directory("sub");
    // The callback has to be a plain function pointer, so the lambda captures nothing and hands
    // its results out through statics.
    static std::string inner_full, inner_native;
    const auto move_down_and_call = []() -> int16_t {
        std::filesystem::current_path("sub");
        // Made after the move, so the inner call works in sub.
        const platform::current_directory_kept inner;
        inner_full = path_full("a.c");
        inner_native = platform::native_path("b/a.c");
        return 0;
    };
    callback_register(VESK_CB_YIELD, VESK_PROCEDURE(+move_down_and_call));
    {
        const platform::current_directory_kept kept;
        yield_to_host();
        EXPECT_EQ(inner_full, path_of("sub/a.c"));
        EXPECT_EQ(inner_native, path_of("sub/b/a.c"));
        // The process is now in sub, but kept still holds the directory from before the callback.
        EXPECT_EQ(path_full("a.c"), path_of("a.c"));
        EXPECT_EQ(platform::native_path("b\\a.c"), path_of("b/a.c"));
        EXPECT_EQ(platform::native_path("/b/a.c"), "/b/a.c");
    }
    // With kept gone the process's own directory counts again, and native_path leaves a relative
    // path as it is.
    EXPECT_EQ(path_full("a.c"), path_of("sub/a.c"));
    EXPECT_EQ(platform::native_path("a.c"), "a.c");
    std::filesystem::current_path(root);
}

TEST_F(paths, a_full_path_has_a_drive_only_when_one_is_named_or_current)
{
    EXPECT_EQ(path_full(""), root);
    EXPECT_EQ(path_full("a\\..\\b.c"), path_of("b.c"));
    set_environment("VESK_DRIVES", ("N=" + root.string()).c_str());
    EXPECT_EQ(path_full("n:a/b"), "N:\\a\\b");
    platform::change_drive('N');
    // This path is already rooted, so it only gains the current drive and keeps its slash; a
    // server path gains no drive.
    EXPECT_EQ(path_full("/a"), "N:/a");
    EXPECT_EQ(path_full("//server/a"), "//server/a");
}

// Only the engine's own path text follows its rules; the host's current directory is as it is.
TEST_F(paths, keep_the_names_of_the_current_directory_as_the_system_spells_them)
{
    // Each name is one that the path rules would alter, beside what they make of it: x. would lose
    // its dot, and the backslash in a\b would become a separator.
    for (const auto& [name, by_the_rules] :
         text_pairs{{"x.", "x"}, {"a\\b", "a/b"}, {"c\\.", "c"}, {"d.\\e.", "d/e"}}) {
        const std::string below = path_of(std::string(name) + "/sub");
        const std::string archive = path_of(std::string(name) + "/a.c_v");
        std::filesystem::create_directories(below);
        std::filesystem::current_path(below);
        write_file("../a.c", "text");

        EXPECT_EQ(path_full(""), below);
        EXPECT_EQ(path_full("a.c"), below + "/a.c");
        EXPECT_EQ(path_with_separators(path_full("a.c"), '/'), below + "/a.c");
        // Climbing out of sub leads to the oddly named directory. Its spelling must come through
        // whole, or the path would lead to another place than the file written above.
        EXPECT_EQ(suffix_name(std::nullopt, path_full("..\\a.c"), "??v___"), archive);
        EXPECT_EQ(platform::read_whole_file(path_make(std::nullopt, archive, "c")), "text");
        std::filesystem::current_path(root);
        // Given as path text instead, the same name does follow the rules.
        EXPECT_EQ(path_full(name), path_of(by_the_rules));
    }
}

TEST_F(paths, keep_the_names_of_the_current_directory_on_a_mapped_drive)
{
    set_environment("VESK_DRIVES", ("N=" + root.string()).c_str());
    platform::change_drive('N');
    std::filesystem::create_directories(root / "x." / "sub");
    std::filesystem::current_path(root / "x." / "sub");
    write_file("../a.c", "text");

    EXPECT_EQ(path_full("..\\a.c"), "N:\\x.\\a.c");
    EXPECT_EQ(platform::read_whole_file(path_full("..\\a.c")), "text");
    std::filesystem::current_path(root);
    EXPECT_EQ(path_full("x.\\a.c"), "N:\\x\\a.c");
}

TEST_F(paths, a_template_makes_the_extension)
{
    // Each ? keeps the extension's character at that place, and a missing one comes from the
    // second half of the template: c has no second character, so _ fills the gap and v follows,
    // giving c_v. The third place becomes v whatever was there, so html ends as htv.
    for (const auto& [name, made] : text_pairs{{"a", "a.__v"},
                                               {"a.c", "a.c_v"},
                                               {"a.cpp", "a.cpv"},
                                               {"a.html", "a.htv"},
                                               {".rc", ".rc.__v"}})
        EXPECT_EQ(suffix_name(std::nullopt, name, "??v___"), made);
    // Without a second half nothing fills the gap, and the result ends there, before the v.
    EXPECT_EQ(suffix_apply("a.c", "??v"), "c");
}

TEST_F(paths, a_star_matches_all_the_rest)
{
    EXPECT_TRUE(wild_match("ab?", "abc", letter_case::exact));
    EXPECT_FALSE(wild_match("ab?", "ab", letter_case::exact));
    EXPECT_FALSE(wild_match("ab", "abc", letter_case::exact));
    // The pattern's text behind the star is not looked at, and the star may match nothing.
    EXPECT_TRUE(wild_match("a*.c", "a", letter_case::exact));
    EXPECT_FALSE(wild_match("A*", "ab", letter_case::exact));
    EXPECT_TRUE(wild_match("A*", "ab", letter_case::ignored));
}

TEST_F(paths, the_second_byte_of_a_character_is_no_separator)
{
    nls_ctype_table table = built_in_characters;
    table[0x95].classes |= char_class::lead_byte;
    install_characters(table);
    // 0x95 and the backslash behind it form one character, so the base begins before them; a
    // search by single bytes would give .c.
    EXPECT_EQ(path_base("a\\\x95\\.c"), "\x95\\.c");
    EXPECT_EQ(path_make("/\x95\\", "b"), "/\x95\\/b");
    EXPECT_EQ(platform::native_path("a\\\x95\\.c"), "a/\x95\\.c");
}

TEST_F(paths, directories_are_made_listed_and_searched)
{
    EXPECT_TRUE(path_make_dirs("top\\.hidden/deep\\file"));
    EXPECT_TRUE(file_is_dir("top/.hidden/deep") && file_is_dir("q:") && !file_exists(""));
    write_file("top/b.c", "");
    write_file("top/dir.c/tool.bat", "");
    std::filesystem::create_symlink("b.c", "top/a.c");
    std::filesystem::create_symlink("..", "top/loop.c");
    EXPECT_FALSE(path_make_dirs("top/b.c/below/file"));

    // The link to a file is listed; the link to a directory and the directory dir.c are not,
    // though their names match. The flag decides whether the directory stays in front of the
    // names.
    EXPECT_THAT(file_list_matches("top/*.c", true), ElementsAre("top/a.c", "top/b.c"));
    EXPECT_THAT(file_list_matches("top\\?.*", false), ElementsAre("a.c", "b.c"));
    EXPECT_THAT(dir_list_subdirectories("top"), ElementsAre("top\\dir.c"));

    // A pipe or a device is no file, and a search goes on past it.
    ASSERT_EQ(run_program({"mkfifo", "top/pipe"}).exit_code, 0);
    EXPECT_TRUE(file_exists("top/b.c") && file_exists("top") && name_is_taken("top/pipe"));
    EXPECT_FALSE(file_exists("top/pipe") || file_exists("/dev/null") || file_exists("missing"));

    // The last element is never searched: only a file by that name answers.
    const struct {
        std::string_view name, list;
        std::optional<std::string> found;
    } searches[] = {
        {"b.c", "missing;top;", "top\\b.c"},
        {"b.c", "missing;top", std::nullopt},
        {"other", "top;top/b.c", "top/b.c"},
        {"other", "top/b.c;top", "top/b.c"},
        {"b.c", "top/pipe;/dev/null;top;", "top\\b.c"},
        {"other", "top;top/pipe", std::nullopt},
    };
    // In "missing;top;" the last element is the empty one, so top is searched as a directory; in
    // "missing;top" it is top itself, which is no file. An element that names a file answers
    // whatever name is asked for.
    for (const auto& [name, list, found] : searches)
        EXPECT_EQ(path_search_dirs(name, list), found) << list;

    const std::string directories[] = {"top", "top/dir.c"};
    const std::string_view extensions[] = {"exe", "bat"};
    EXPECT_EQ(file_search_list("tool", directories, extensions), "top\\dir.c\\tool.bat");
    EXPECT_EQ(file_search_list("tool", directories, {}), std::nullopt);
}

} // namespace
} // namespace vesk::test
