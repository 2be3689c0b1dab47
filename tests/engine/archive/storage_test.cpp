/*
 * Checks how revision texts are rebuilt from scripts, how a former head is rewritten as one, and
 * how texts reach workfiles and redirected output. Archives are assembled from single records, so
 * that a test controls the exact bytes that the reader meets. On the trunk a script turns the next
 * newer text into the older one, starting from the head, while on a branch it works forward from
 * the branch point. The delta chain is also run by itself against a plain string model.
 */
#include "engine/archive/storage/delta_chain.h"
#include "engine/archive/storage/store_text.h"
#include "engine/archive/storage/text_out.h"
#include "engine/archive/text/keywords.h"
#include "engine/services/files/file_system.h"
#include "platform/testing/file_faults.h"
#include "tests/engine/archive/store_fixture.h"

#include <random>

namespace vesk::test {
namespace {

using bytes::copy;
using bytes::insert;
using bytes::long_record;
using bytes::record;

using text_storage = store_test;

// A compressed section in the format that holds its bytes as they are.
std::string uncoded(const std::string& plain)
{
    return hex("01 2329") + bytes::length(plain.size()) + plain;
}

std::string revision(int type, const std::string& number, const std::string& text_records)
{
    return bytes::section(type, record('B', bytes::number(number)) + text_records);
}

TEST_F(text_storage, every_form_of_text_is_rebuilt)
{
    // The insert gives its length as 80000003 for the three bytes of "old"; the final e is the
    // mark that ends the script, not text.
    const std::string all = hex("69 80000003 0000") + "olde";
    arc_context& archive = load(bytes::archive({
        bytes::delta("1.0", copy(1, 2)),
        revision(3, "1.1", long_record('F', all)),
        revision(3, "1.2", record('F', "") + record('a', uncoded(all))),
        revision(3, "1.3", long_record('F', hex("69 80000000 0000 65"))),
        bytes::delta("1.4", copy(0, 2) + hex("63 0002 0001") + insert("!")),
        revision(2, "1.4.1.0", record('F', "") + record('`', uncoded(copy(4, 1) + 'e'))),
        bytes::delta("1.4.1.1", insert("?") + copy(0, 1)),
        bytes::delta("1.5.1.0", ""),
        revision(3, "1.5", record('G', "") + long_record('a', uncoded("head"))),
    }));
    // In 1.4 the bare 63 operation names no position and copies from the same place as the copy
    // before it, so "head" gives he, he and then the inserted mark. 1.2 and 1.1 insert their whole
    // text and do not depend on what is newer, and 1.0 takes two bytes from offset 1 of "old".
    const std::pair<const char*, const char*> texts[] = {
        {"1.5", "head"}, {"1.4", "hehe!"}, {"1.4.1.0", "!"}, {"1.4.1.1", "?!"}, {"1.5.1.0", ""},
        {"1.3", ""},     {"1.2", "old"},   {"1.1", "old"},   {"1.0", "ld"}};
    for (const auto& [number, text] : texts)
        EXPECT_EQ(text_of(archive, number), text) << number;

    // Only a compressed record may follow an empty text record, and none has to.
    for (const std::string& empty : {long_record('G', ""), record('G', "") + record('q', "x"),
                                     record('F', "") + record('M', std::string(12, '\0'))})
        EXPECT_EQ(text_of(load(bytes::archive({revision(3, "1.1", empty)})), "1.1"), "");
}

// The small limits make the chain write out its intermediate texts.
TEST_F(text_storage, a_chain_of_random_scripts_makes_what_applying_each_makes)
{
    for (const std::size_t max_pieces : {3, 12, 40, 100'000}) {
        // Seeding with the limit makes a failing run repeatable.
        std::mt19937 random(max_pieces);
        std::string text = "the text from which everything starts";
        // The chain works on handles of these two files, so they are declared before it and
        // outlive it.
        const block_file start = scratch_with(text);
        const block_file scripts = scratch_with("");
        delta_chain chain({whole_file(start.get())}, max_pieces);

        for (int step = 0; step < 300; ++step) {
            std::string script;
            std::string next;
            // No further part is added once the new text has 400 bytes, which curbs its growth.
            for (int count = 1 + random() % 6; count > 0 && next.size() < 400; --count) {
                // The added 1 keeps the divisor from being zero when the text is empty, and the
                // offset still never passes the end.
                const std::size_t from = random() % (text.size() / 4 + 1);
                // For a very short text the length can wrap below zero to a huge value; substr
                // then cuts it at the end of the text.
                const std::string part = random() % 3
                                             ? text.substr(from, text.size() - random() % 9)
                                             : std::to_string(random());
                // A copy is used only if the part really stands at that offset, so script and
                // model agree even when a random number happens to match.
                script +=
                    text.substr(from).starts_with(part) ? copy(from, part.size()) : insert(part);
                next += part;
            }
            text = next;
            // Scripts are appended to one file, and the range passed on runs from this offset to
            // the new end.
            const file_offset at = xio_seek(scripts.get(), 0, whence::end);
            write_checked(scripts.get(), script + 'e');
            chain.apply({{scripts.get(), ""}, at, xio_size(scripts.get())});

            // Writing partway must leave the chain fit to take further scripts, so the output is
            // compared more than once.
            if (step % 37 == 0 || step == 299) {
                const block_file output = scratch_with("");
                chain.write(output.get());
                ASSERT_EQ(content_of(output.get()), text) << max_pieces << ' ' << step;
            }
        }
    }
}

TEST_F(text_storage, the_oldest_of_the_most_revisions_comes_back)
{
    // Each older revision has its first letter moved to the end.
    std::vector<std::string> revisions;
    // There are 65534 steps from 1.65535 down to 1.1. Five of them restore the text and 65534
    // leaves a remainder of 4, so abcde goes through bcdea, cdeab and deabc to eabcd.
    for (int each = 1; each < max_revisions; ++each)
        revisions.push_back(bytes::delta("1." + std::to_string(each), copy(1, 4) + copy(0, 1)));
    revisions.push_back(bytes::head("1.65535", "abcde"));
    EXPECT_EQ(text_of(load(bytes::archive(revisions)), "1.1"), "eabcd");
}

TEST_F(text_storage, an_old_head_is_stored_in_the_form_that_the_attributes_choose)
{
    const std::string script = hex("73 0000 0000  63 0002 0001  69 0002 0001 780A"
                                   "73 0004 0002  63 0002 0001  73 0006 0003  65");
    const std::string all = hex("69 80000006 0000") + "a\nx\nc\ne";
    // 0020 selects compression and 0080 the whole old text instead of a script; 00A0 does both.
    // The question marks stand for a length that depends on the compressed size.
    const std::pair<const char*, std::string> cases[] = {
        {"0000", record('F', script) + hex("40 0000")},
        {"0080", long_record('F', all) + hex("40 0000")},
        {"0020", hex("46 0000 61") + "??" + hex("00 2329") + bytes::word(script.size())},
        {"00A0", hex("46 0000 61") + "??" + hex("00 2329") + bytes::word(all.size())},
    };
    for (const auto& [attributes, expected] : cases) {
        arc_context& archive =
            load(bytes::archive({bytes::head("1.1", "a\nx\nc\n")}, record('P', hex(attributes))),
                 read_scope::head, archive_mode::update);
        const stored_text old = log_find_text(archive.records_of(*rev_head(archive)));
        const block_file newer = scratch_with("a\nb\nc\n");
        // Writing begins where the old head's text record started and so replaces it; the handle
        // is left at the end of what was written.
        const line_counts counts =
            log_write_text(archive, old.start, whole_file(newer.get()), old.data.range(), "");

        std::string written =
            read_range({archive.handle, old.start, xio_tell(archive.handle) - old.start});
        if (archive.has(arc_flag::compress_delta)) {
            // The 9 bytes that the length leaves out are 3 of the empty F record, 3 of this
            // record's type and length, and 3 of the closing 40 0000.
            EXPECT_EQ(written.substr(4, 2), bytes::word(written.size() - 9));
            written.replace(4, 2, "??").resize(expected.size());
        }
        EXPECT_EQ(written, expected) << attributes;
        // One line differs, but it is counted only when a script is generated.
        EXPECT_EQ(counts.added, archive.has(arc_flag::no_generate_delta) ? 0 : 1);
    }
}

// Revision 1.1 is rebuilt through a script and 1.2 is read as stored, so running a test for both
// covers the two ways a text is produced.
class text_output : public store_test {
protected:
    static constexpr packed_datetime written = date_pack({1995, 1, 5, 9, 3, 6});

    // The head and 1.1 have the same text.
    arc_context& archive_with(const std::string& text, const std::string& header = "")
    {
        const std::string time = record('C', bytes::dword(written));
        return load(bytes::archive(
            {bytes::delta("1.1", copy(0, text.size()), time), bytes::head("1.2", text, time)},
            header));
    }
};

TEST_F(text_output, a_workfile_is_renumbered_expanded_stamped_and_protected)
{
    // Number columns 1 to 2 from 10 in steps of 5, so the two blank starts become 10 and 15.
    const std::string renumbered = record('\\', hex("0001 0002 0000000A 00000005"));
    const kw_info keywords;
    for (const std::string number : {"1.1", "1.2"}) {
        arc_context& archive = archive_with("   $Revision$\n  x\n", renumbered);
        regen_to_workfile(archive, node(archive, number), "a.c", {.read_only = true})->commit();
        EXPECT_EQ(read_file("a.c"), "10 $Revision$\n15x\n");
        EXPECT_EQ(file_mtime("a.c"), written);
        EXPECT_FALSE(is_writable("a.c"));

        // Replaces the file that was just made read-only. The keyword information is empty, yet
        // the revision comes out as that of the node.
        regen_to_workfile(archive, node(archive, number), "a.c",
                          {.set_time = false, .keywords = &keywords})
            ->commit();
        EXPECT_EQ(read_file("a.c"), "10 $Revision:   " + number + "  $\r\n15x\r\n");
        EXPECT_NE(file_mtime("a.c"), written);
        EXPECT_TRUE(is_writable("a.c"));
    }
    // Attribute 0008 turns expansion off even though keyword information is passed.
    arc_context& unexpanded = archive_with("$Revision$\n", record('P', hex("0008")));
    regen_to_workfile(unexpanded, *rev_head(unexpanded), "a.c", {.keywords = &keywords})->commit();
    EXPECT_EQ(read_file("a.c"), "$Revision$\n");
}

TEST_F(text_output, ctrl_z_ends_a_copy_only_when_the_setting_says_so)
{
    arc_context& archive = archive_with("abc\x1Axyz");
    VeskRedirectOutput("out", VESK_REDIRECT_OUTPUT);
    regen_to_output(archive, node(archive, "1.1"), nullptr);
    EXPECT_EQ(read_file("out"), "abc\x1Axyz");
    // From here on the text ends with the Ctrl-Z itself, which is kept; before, the bytes after it
    // were copied too.
    settings.ctrlz = 1;
    for (const char* number : {"1.1", "1.2"}) {
        regen_to_workfile(archive, node(archive, number), "a.c", {})->commit();
        EXPECT_EQ(read_file("a.c"), "abc\x1A") << number;
    }
}

TEST_F(text_output, a_workfile_outlives_every_failure_to_replace_it)
{
    write_file("a.c", "mine");
    arc_context& archive = archive_with("new");
    const auto get = [&](const char* number, const char* path) {
        return attempt(
            [&] { regen_to_workfile(archive, node(archive, number), path, {})->commit(); });
    };
    for (const char* number : {"1.1", "1.2"}) {
        // Writes fail for as long as this object lives, which is one pass of the loop.
        const platform::testing::intercepted_files full(
            platform::testing::failing("write", ENOSPC));
        EXPECT_EQ(get(number, "a.c"), VESK_E_WRITE_FAILED);
    }
    EXPECT_EQ(get("1.2", "missing/a.c"), VESK_E_NOT_DIR);
    EXPECT_EQ(get("1.2", ""), VESK_E_ACCESS_DENIED);
    load(bytes::archive({bytes::delta("1.1", copy(0, 2) + 'x'), bytes::head("1.2", "new")}));
    EXPECT_EQ(get("1.1", "a.c"), VESK_E_BAD_ARCHIVE);

    EXPECT_EQ(read_file("a.c"), "mine");
    // The exact list also shows that no temporary file is left behind by the failed attempts.
    EXPECT_THAT(list_files(), ElementsAre("a.c", "a.c_v"));
}

} // namespace
} // namespace vesk::test
