/*
 * Builds message catalogs byte by byte in two layouts, writes them as m.cat in a scratch directory
 * and checks what nls_catopen, find and nls_catpath make of them. Most tests compare one line of
 * three texts, which `texts` gets by writing the file first and `texts_found` by opening whatever
 * is already in place. A catalog that does not open and one that lacks the three messages both
 * read "- - -". The search tests steer the lookup through NLSPATH and LANG.
 */
#include "engine/services/locale/catalog.h"

#include "engine/services/system/environment.h"
#include "engine/services/text/bytes.h"
#include "platform/paths.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

using enum catalog_kind;

std::string header(std::string_view sets_and_layout)
{
    // The argument must hold four bytes: 8 + 4 + 72 = 84, or 0x54, is where the offsets in
    // directory_file start counting.
    return hex("32 32 89 34  01 00 00 00") + hex(sets_and_layout) + std::string(72, '\xEE');
}

// Both hold "abc" as message 7 and "hello" as message -2 of set 1, and "x" as message 7 of set 2.
std::string directory_file()
{
    // Entries of sets and of messages take ten bytes, so the messages of set 1 start at 0x54 + 20
    // = 0x68, those of set 2 at 0x68 + 30 = 0x86 and the texts at 0x86 + 10 = 0x90. A changed
    // entry or text moves the offsets behind it. Message 8 has offset 0 and must count as not
    // found. Without the explicit 12, the literal would end at its first zero.
    return header("02 00 00 00") + hex("01000000 0300 68000000  02000000 0100 86000000") +
           hex("07000000 90000000 0300  FEFFFFFF 94000000 0500  08000000 00000000 0300") +
           hex("07000000 9A000000 0100") + std::string("abc\0hello\0x\0", 12);
}

std::string image_file()
{
    const auto set = [](std::string_view fields) {
        return hex(fields) + std::string(1036, '\xEE');
    };
    // Padding brings text and terminator to a multiple of four, and adds a full four when they are
    // there already: "abc" takes 4 + 4 bytes, "hello" 6 + 2 and "x" 2 + 2.
    const auto message = [](std::string_view fields, const std::string& text, int padding) {
        return hex(fields) + std::string(12, '\xEE') + text + '\0' + std::string(padding, '\xEE');
    };
    return header("02 00 01 00") + set("0200 01000000") +
           message("01000000 07000000 0300", "abc", 4) +
           message("01000000 FEFFFFFF 0500", "hello", 2) + set("0100 02000000") +
           message("02000000 07000000 0100", "x", 2);
}

class catalog : public scratch_test {
protected:
    // The three messages, with "-" for each that is not found.
    static std::string texts(const std::string& content, catalog_kind kind)
    {
        write_file("m.cat", content);
        return texts_found(kind);
    }

    static std::string texts_found(catalog_kind kind)
    {
        const auto opened = nls_catopen("m.cat", kind);
        const auto text = [&](std::int16_t set, std::int16_t number) {
            const std::string* found = opened ? opened->find(set, number) : nullptr;
            return found ? *found : "-";
        };
        EXPECT_EQ(text(1, 8) + text(3, 7), "--");
        return text(1, 7) + ' ' + text(1, -2) + ' ' + text(2, 7);
    }
};

TEST_F(catalog, reads_each_layout_only_as_its_own_kind)
{
    EXPECT_EQ(texts(directory_file(), on_demand), "abc hello x");
    EXPECT_EQ(texts(image_file(), loaded_whole), "abc hello x");
    EXPECT_EQ(texts(directory_file(), loaded_whole), "- - -");
    EXPECT_EQ(texts(image_file(), on_demand), "- - -");
    EXPECT_EQ(nls_catopen("m.cat", catalog_kind{2}), nullptr);
    EXPECT_EQ(nls_catopen("", on_demand), nullptr);
    EXPECT_EQ(nls_catopen("missing.cat", loaded_whole), nullptr);
}

TEST_F(catalog, a_text_is_read_once_and_stays_where_it_is)
{
    write_file("m.cat", directory_file());
    const auto opened = nls_catopen("m.cat", on_demand);
    const std::string* first = opened->find(1, 7);
    opened->find(2, 7);
    // With the file emptied, "abc" can come only from memory, while message -2, not asked for
    // before, can no longer be read.
    std::filesystem::resize_file("m.cat", 0);
    ASSERT_EQ(opened->find(1, 7), first);
    EXPECT_EQ(*first, "abc");
    EXPECT_EQ(opened->find(1, -2), nullptr);
}

TEST_F(catalog, a_file_cut_short_gives_no_partial_text)
{
    const std::string directory = directory_file();
    // A text counts once its terminator is there too: "abc" starts at 0x90 and has its zero at
    // 0x93, so it needs 0x94 bytes. "x" would need the whole 0x9C, a size this loop stops short
    // of.
    for (std::size_t size = 0; size < directory.size(); ++size)
        ASSERT_EQ(texts(directory.substr(0, size), on_demand), size < 0x94   ? "- - -"
                                                               : size < 0x9A ? "abc - -"
                                                                             : "abc hello -")
            << size;
    const std::string image = image_file();
    for (std::size_t size = 0; size < image.size(); ++size)
        ASSERT_EQ(texts(image.substr(0, size), loaded_whole), "- - -") << size;
}

TEST_F(catalog, refuses_a_wrong_header_a_repeated_set_and_an_oversized_image)
{
    for (const std::size_t magic_or_version : {0, 4}) {
        std::string damaged = directory_file();
        ++damaged[magic_or_version];
        EXPECT_EQ(texts(damaged, on_demand), "- - -");
    }

    std::string image = image_file();
    // Zeros behind the last message are ignored, and 65535 bytes is the largest image accepted.
    image.resize(65535);
    EXPECT_EQ(texts(image, loaded_whole), "abc hello x");
    EXPECT_EQ(texts(image + '\0', loaded_whole), "- - -");
    // Steps over the two-byte message count and renumbers the second set, so that set 1 occurs
    // twice.
    put_le32(&image[image.find(hex("0100 02000000")) + 2], 1);
    EXPECT_EQ(texts(image, loaded_whole), "- - -");
}

TEST_F(catalog, a_pipe_in_its_place_gives_the_built_in_texts_at_once)
{
    env_put("NLSPATH", "lang\\%L\\%N");
    env_put("LANG", "nl");
    std::filesystem::create_directories("lang/nl");
    for (const auto& [kind, content] :
         {std::pair(on_demand, directory_file()), std::pair(loaded_whole, image_file())}) {
        const platform::testing::served_pipe pipe("lang/nl/m.cat", content);
        EXPECT_EQ(texts_found(kind), "- - -");
    }
}

TEST_F(catalog, takes_a_message_number_in_its_whole_width)
{
    const auto with_first_id = [](std::string file, std::string_view id) {
        return file.replace(file.find(hex("07000000")), 4, hex(id));
    };
    // The new number is 0x00010007, which would pass for 7 if it were cut to 16 bits.
    EXPECT_EQ(texts(with_first_id(directory_file(), "07000100"), on_demand), "- hello x");
    EXPECT_EQ(texts(with_first_id(image_file(), "07000100"), loaded_whole), "- hello x");
}

TEST_F(catalog, is_found_along_the_search_path)
{
    const auto found = [](std::string_view name) {
        return platform::host_path(nls_catpath(name).value_or("<none>"));
    };
    for (const char* path : {"lang/C/m.cat", "lang/nl/m.cat", "50%/m.cat"})
        write_file(path, image_file());
    // This test has not set NLSPATH yet and has written no m.cat here, so the name comes back
    // without a check that the file exists.
    EXPECT_EQ(found("m.cat"), "m.cat");

    // The closing semicolon keeps "50%" from being the last element, so it is searched as a
    // directory. Its lone percent sign is literal, and the file name is appended because the
    // element has no %N.
    env_put("NLSPATH", "nowhere;lang\\%L\\%N;50%;");
    EXPECT_EQ(found("m.cat"), "lang/C/m.cat");
    env_put("LANG", "nl");
    EXPECT_EQ(found("m.cat"), "lang/nl/m.cat");
    env_put("LANG", "fr");
    EXPECT_EQ(found("m.cat"), "50%/m.cat");
    std::filesystem::create_directories("lang/fr");
    ASSERT_EQ(run_program({"mkfifo", "lang/fr/m.cat"}).exit_code, 0);
    EXPECT_EQ(found("m.cat"), "50%/m.cat") << "past a pipe";
    EXPECT_EQ(found("other.cat"), "<none>");
    EXPECT_EQ(found("/m.cat"), "/m.cat");

    // Only an image is looked for again without its directory.
    EXPECT_NE(nls_catopen("/nowhere/m.cat", loaded_whole), nullptr);

    // The last element is never searched, only taken when it is a file itself.
    env_put("NLSPATH", "50%");
    EXPECT_EQ(found("m.cat"), "<none>");
}

} // namespace
} // namespace vesk::test
