// Archive names, reference directories and file types.
#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/naming/naming.h"
#include "platform/paths.h"
#include "tests/engine/framework/config_fixture.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vesk::test {
namespace {

// Adds small archives and a table check of `compute_files` to the configuration fixture. An
// outcome is either the archive and the workfile with a blank between, or an error number in
// decimal, so success and refusal fit one text.
class naming : public config_test {
protected:
    // An archive whose header holds nothing but the workfile's name.
    static void write_archive(const char* path, const std::string& workfile)
    {
        // The cast keeps the low eight bits, which the negative values below rely on.
        const auto byte = [](std::size_t value) {
            return std::string(1, static_cast<char>(value));
        };
        const std::size_t size = workfile.size();
        const std::string header =
            hex("48 00") + byte(size + 2) + byte(size + 1) + workfile + hex("00 40 0000");
        // For `a.c` the header has 11 bytes, so the computed bytes are -20, hexadecimal EC, and
        // -11, hexadecimal F5. The FF bytes ahead of them are fixed, so the stored name has to be
        // short enough for one byte to carry the difference.
        write_file(path, hex("E1 0016 15") + "Quillbar VCS logfile" +
                             hex("00 41 0002 0001 40 0000 01 00000000 FFFFFFDF") + header +
                             hex("04 FFFFFF") + byte(-header.size() - 9) + hex("FFFFFF") +
                             byte(-header.size()));
    }

    struct name_case {
        const char* first;
        const char* second;
        int flags;
        std::string outcome;
    };

    static void expect_pairs(std::initializer_list<name_case> cases)
    {
        for (const auto& [first, second, flags, outcome] : cases) {
            // Null at first, so that `free` does no harm where a refused call has set neither.
            char *archive = nullptr, *workfile = nullptr;
            const int code = ::compute_files(first, second, &archive, &workfile, flags);
            // The code is looked at first, because a null pointer must not be made into a string.
            EXPECT_EQ(code ? refused(code) : std::string(archive) + ' ' + workfile, outcome)
                << first << ", " << second << ", " << flags;
            std::free(archive);
            std::free(workfile);
        }
    }

    static std::string refused(int code) { return std::to_string(code); }

    static constexpr int has_work = VESK_NAME_WORKFILE_EXISTS;
    static constexpr int has_archive = VESK_NAME_ARCHIVE_EXISTS;
    static constexpr int into = VESK_NAME_INTO_DIRECTORY;
};

TEST_F(naming, one_or_two_names_make_a_pair)
{
    // The stored name differs from `old.c`, so the outcome shows whether the workfile came from
    // the header or from the name of the archive.
    write_archive("arc/old.c_v", "stored.c");
    // Has the name of an archive but not the contents, and must be refused like one that is
    // absent.
    write_file("plain.c_v", "no archive");
    write_file("out/there.c", "");
    // In the template `?` takes a letter of the file's own suffix, and the last three places fill
    // in for missing letters: `new.h` gives h, _ and x. By the default one `Makefile` ends in
    // `.__v`.
    ASSERT_EQ(read("ARCHIVESUFFIX .h +??x___"), 0);
    expect_pairs({
        {"new.c", "", 0, "new.c_v new.c"},
        {"", "out\\new.h", 0, "out/new.h_x out/new.h"},
        {"Makefile", "", 0, "Makefile.__v Makefile"},
        {"new.c", "", has_archive, refused(gen_err::no_archive_for_work)},
        {"plain.c", "", has_archive, refused(gen_err::no_archive_for_work)},
        {"new.c_v", "", has_archive, refused(gen_err::no_archive)},
        {"new.c", "", has_work, refused(gen_err::no_workfile)},
        {"arc/old.c_v", "", has_archive, "arc/old.c_v stored.c"},
        {"arc/old.c_v", "", VESK_NAME_IS_WORKFILE, refused(gen_err::same_name)},
        {"arc/old.c", "", has_archive, "arc/old.c_v arc/old.c"},
        {"arc", "out/there.c", has_work, "arc/there.c_v out/there.c"},
        {"arc", "out/there.c", has_archive, refused(gen_err::no_archive)},
        {"arc/old.c_v", "out", into, "arc/old.c_v out/stored.c"},
        {"arc/old.c_v", "out", 0, refused(gen_err::is_a_directory)},
        {"", "out", into, refused(gen_err::no_archive_for_work)},
        {"./A.C", "a.c", 0, refused(gen_err::same_name)},
    });
}

TEST_F(naming, archives_are_looked_up_in_the_archive_directories)
{
    write_file("first/x", "");
    write_archive("second/deep/a.c_v", "a.c");
    // Hidden directories are not searched, so `b.c` is not found and its archive is placed in the
    // first directory of the list.
    write_archive("second/.hidden/b.c_v", "b.c");
    // An archive in the current directory comes before those in the list.
    write_archive("c.c_v", "c.c");
    ASSERT_EQ(read("VCSDIR first;second*"), 0);
    expect_pairs({
        {"a.c", "", has_archive, "second/deep/a.c_v a.c"},
        {"a.c_v", "", has_archive, "second/deep/a.c_v a.c"},
        {"a.c_v", "other.c", 0, "second/deep/a.c_v other.c"},
        {"b.c", "", 0, "first/b.c_v b.c"},
        {"c.c", "", 0, "c.c_v c.c"},
        {"src/a.c", "", 0, "src/a.c_v src/a.c"},
    });
    // The keep flag leaves `VCSDIR` in force. A path in the workfile's name has so far kept the
    // search out of the list; now only `a.c` is looked up, while the workfile keeps its path.
    ASSERT_EQ(read("IGNOREPATH", VESK_CONFIG_KEEP_SETTINGS), 0);
    expect_pairs({{"src/a.c", "", 0, "second/deep/a.c_v src/a.c"}});
}

TEST_F(naming, a_stored_name_that_leads_away_is_no_destination)
{
    ASSERT_EQ(read(""), 0);
    write_file("out/x", "");
    // Absolute names, drives and parent directories are refused, also inside a path:
    // `a/../../up.c` ends one level above the start.
    for (const char* stored : {"/etc/passwd", "C:boot", "..\\up.c", "a/../../up.c", "..", ""}) {
        write_archive("a.c_v", stored);
        // The stored name is refused wherever it would be used. With `mine.c` given it isn't
        // needed, and the same archive is accepted.
        expect_pairs({{"a.c_v", "", has_archive | into, refused(gen_err::is_a_directory)},
                      {"a.c_v", "", has_work, refused(gen_err::is_a_directory)},
                      {"a.c_v", "out", into, refused(gen_err::is_a_directory)},
                      {"a.c_v", "mine.c", into, "a.c_v mine.c"}});
    }
    EXPECT_EQ(err_result_code(gen_err::is_a_directory), VESK_E_BAD_FILENAME);
}

// While the archive is awaited the host has a turn, in which the workfile may go.
TEST_F(naming, the_workfile_is_looked_for_again_after_the_host_had_a_turn)
{
    ASSERT_EQ(read("SEMAPHOREDELAY 0"), 0);
    write_archive("a.c_v", "a.c");
    write_file("a.c", "");
    // Static, because a lambda that captures nothing can use it and still become a plain function
    // pointer.
    static int rival = -1;
    rival = ::open("a.c_v", O_RDONLY | O_CLOEXEC);
    // A `flock` lock belongs to the opened file, so this one stands in the way of the engine even
    // within the same process.
    ASSERT_EQ(::flock(rival, LOCK_EX | LOCK_NB), 0);
    const auto remove_workfile = [](const char*, int16_t, int32_t) -> int16_t {
        // The callback may come more than once; -1 marks that the file is closed already.
        if (rival >= 0) {
            // The workfile goes before the lock is released, so it is missing by the time the
            // archive can be had.
            std::filesystem::remove("a.c");
            ::close(std::exchange(rival, -1));
        }
        return 0;
    };
    VeskRegisterCallback(VESK_CB_SEMAPHORE_WAIT, VESK_PROCEDURE(+remove_workfile));
    expect_pairs({{"a.c", "", has_work | has_archive, refused(gen_err::no_workfile)}});
}

TEST_F(naming, operands_are_classified)
{
    ASSERT_EQ(read(""), 0);
    write_archive("d/a.c_v", "stored.c");
    write_archive("gone.c_v", "gone.c");
    write_file("d/a.c", "");
    write_file("b.c", "");
    // Gives the kind as a number, then the path, a blank and the workfile: `2d/a.c_v stored.c` is
    // kind 2 with the path `d/a.c_v`.
    const auto described = [](const char* name, bool revision_asked) {
        const file_info info = get_file_info(name, revision_asked);
        return std::to_string(int(info.found)) + platform::host_path(info.read_path) + ' ' +
               info.workfile;
    };
    EXPECT_EQ(described("d/a.c_v", false), "2d/a.c_v stored.c");
    // The workfile's name comes from the operand here, not from the header, which holds
    // `stored.c`.
    EXPECT_EQ(described("d/a.c", true), "2d/a.c_v a.c");
    EXPECT_EQ(described("d/a.c", false), "1d/a.c ");
    EXPECT_EQ(described("b.c", true), "0b.c ");
    // `gone.c_v` exists, but it isn't considered when no revision is asked for.
    EXPECT_EQ(described("gone.c", false), "-1 ");
}

TEST_F(naming, only_closing_parentheses_qualify_a_name)
{
    // The opening parenthesis is found by its partner, so `a(1).c_v(a(1).c)` divides before the
    // outer pair. A missing closing one is tolerated, and a pair further forward, as in `x
    // (86)/a.c`, belongs to the name.
    const std::pair<const char*, const char*> cases[] = {
        {"a.c(1.2)", "a.c|1.2"},       {"(a.c)", "|a.c"},
        {"a.c(1.2", "a.c|1.2"},        {"a.c", "a.c|"},
        {"x (86)/a.c", "x (86)/a.c|"}, {"a(1).c_v(a(1).c)", "a(1).c_v|a(1).c"}};
    for (const auto& [argument, parts] : cases) {
        const auto [name, qualifier] = split_paren_name(argument);
        EXPECT_EQ(std::string(name) + '|' + std::string(qualifier), parts);
    }
}

TEST_F(naming, the_matching_archive_directory_chooses_the_reference_directory)
{
    for (const char* file : {"tree/x", "flat/x", "bare/x", "open/x", "ref/x", "site/x"})
        write_file(file, "");
    // Four ways to say where copies go: a mirrored tree, a directory below the archives, no word
    // about it, and empty parentheses, which hand over to `REFERENCEDIR`.
    ASSERT_EQ(read("VCSDIR tree*(ref*);flat(*copies);bare;open()\nREFERENCEDIR site"), 0);
    const auto reference = [](const char* archive) {
        return platform::host_path(ref_dir_path(archive).value_or("none"));
    };
    EXPECT_EQ(reference("tree/a/b/f.c_v"), "ref/a/b");
    EXPECT_EQ(reference("tree/f.c_v"), "ref");
    // Directories match by whole names, so `treetop` is not taken for `tree`.
    EXPECT_EQ(reference("treetop/f.c_v"), "site");
    EXPECT_EQ(reference("flat/f.c_v"), path_of("flat/copies"));
    // Without a star `flat` doesn't cover its subdirectories, and an archive that no entry covers
    // falls to `REFERENCEDIR`.
    EXPECT_EQ(reference("flat/sub/f.c_v"), "site");
    EXPECT_EQ(reference("bare/f.c_v"), "none");
    EXPECT_EQ(reference("open/f.c_v"), "site");

    ASSERT_EQ(read("VCSDIR open()\nREFERENCEDIR site*"), 0);
    // The star on `site` appends the whole path of the archive's directory.
    EXPECT_EQ(reference("open/f.c_v"), "site" + path_of("open"));
}

TEST_F(naming, a_file_type_falls_back_on_the_default_entry)
{
    ASSERT_EQ(read("NOTRANSLATE .new\nRECORDLENGTH .? 80"), 0);
    // The suffix is matched without regard to case, and the dot in `d.x` is not taken for the
    // start of one.
    EXPECT_EQ(ftype_get_attr("d.x/a.C", &filetype_attr::comment_prefix), " * ");
    // No value at all differs from `false`: neither `.c` nor the default entry says anything about
    // translation.
    EXPECT_EQ(ftype_get_attr("a.c", &filetype_attr::translate), std::nullopt);
    EXPECT_EQ(ftype_get_attr("a.c", &filetype_attr::record_length), 80);
    // `.new` has an entry of its own, but that one only sets translation, so the prefix still
    // comes from `.?`.
    EXPECT_EQ(ftype_get_attr("a.new", &filetype_attr::comment_prefix), "   ");
    EXPECT_EQ(ftype_get_attr("a.new", &filetype_attr::translate), false);
}

TEST_F(naming, an_archive_suffix_is_recognised)
{
    ASSERT_EQ(read("ARCHIVESUFFIX .h arc\nARCHIVESUFFIX .c ''"), 0);
    for (const char* name : {"a.c_v", "a.pav", "a.arc"})
        EXPECT_TRUE(is_archive_name(name)) << name;
    // Case counts in the suffix, the length has to fit, and only the last part of a path is looked
    // at.
    for (const char* name : {"a.c", "a", "a.c_V", "a.java", "a.c_v/b"})
        EXPECT_FALSE(is_archive_name(name)) << name;
    logsuf = "??x___";
    EXPECT_TRUE(is_archive_name("a.c_x") && !is_archive_name("a.c_v"));
    // `logsuf` goes before the suffix set for a type, or the name would end in `.arc`.
    EXPECT_EQ(vcs_archive_name(std::nullopt, "a.h"), "a.h_x");
}

TEST_F(naming, a_deck_format_is_converted)
{
    // `%s`, `%e` and `%c` become `%ld` with the kinds 0, 1 and 2, and a signed number behind them
    // becomes the addend. A `+` without digits stays in the text with an addend of 0. After five
    // items a further `%c` is left as written.
    const std::pair<std::string, const char*> cases[] = {
        {"\"I %s+1 %c-20\\\"\" rest", "I %ld %ld\"|0+1|2+-20"},
        {"50%%e+x %q", "50%ld+x %q|1+0"},
        {"%s%s%s%s%e+3%c", "%ld%ld%ld%ld%ld|0+0|0+0|0+0|0+0|1+3"}};
    for (const auto& [written, converted] : cases) {
        ASSERT_EQ(read("DELTA INSERT " + written), 0);
        std::string text = settings.deck->insert.format;
        for (const auto& [kind, addend] : settings.deck->insert.items)
            text += '|' + std::to_string(int(kind)) + '+' + std::to_string(addend);
        EXPECT_EQ(text, converted);
    }
}

} // namespace
} // namespace vesk::test
