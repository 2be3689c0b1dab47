/*
 * Checks the archive format in both directions: what the engine writes is compared with bytes
 * spelled out in hex, and archives put together by the byte builders are loaded and queried.
 * Further tests edit sections of an open archive and compare the whole file with one built afresh.
 * The damaged_archive tests share one sample, read all of it through read_everything, and then cut
 * it or change single bytes; the last one plants chosen faults in small archives.
 */
#include "engine/archive/format/section_rewrite.h"
#include "engine/archive/storage/store_text.h"
#include "engine/framework/upcalls.h"
#include "platform/testing/file_faults.h"
#include "tests/engine/archive/store_fixture.h"

namespace vesk::test {
namespace {

using bytes::counted;
using bytes::named;
using bytes::record;

using archive_format = store_test;

TEST_F(archive_format, lengths_take_the_long_form_from_0x8000)
{
    // Up to 0x7FFF a length takes two bytes. Beyond that it takes four with the top bit set, so
    // 0x12345 becomes 80 01 23 45, and 0x7FFFFFFF, the largest value for the remaining 31 bits,
    // becomes FF FF FF FF.
    const std::pair<file_offset, const char*> cases[] = {
        {0, "0000"},           {0x7FFF, "7FFF"},         {0x8000, "80008000"},
        {0x12345, "80012345"}, {0x7FFFFFFF, "FFFFFFFF"},
    };
    for (const auto& [length, encoded] : cases) {
        const block_file file = scratch_with("");
        log_write_size(file.get(), length);
        EXPECT_EQ(content_of(file.get()), hex(encoded));
        log_cursor cursor{{file.get(), ""}, 0, xio_size(file.get())};
        EXPECT_EQ(log_read_size(cursor), length);
    }
}

// Strings are stored with a count that includes the closing NUL, so "jo" is 03 6A 6F 00. The
// trailer can be checked by hand: the records take 94 bytes with the end record 40 0000, and
// FFFFFFA2 is -94; the nine bytes of the trailer itself bring this to 103, and FFFFFF99 is -103.
TEST_F(archive_format, a_new_archive_is_written_byte_for_byte)
{
    header_records records{revision_count_record(0), string_record(tag::owner, ""),
                           renumber_record({73, 80, 10, -1}), version_record("v", {1, 2, 1})};
    append_lock(records, {"jo", {1, 2}, {1, 3}});
    // Only this lock has a group, so only here does an item 03 stand between the target, item 02,
    // and the closing FF.
    append_lock(records, {"al", {1, 2}, {1, 2, 1, 0}, "qa"});
    // The file starts out longer than what is written to it, so the comparison also fails if some
    // of the 500 old bytes remain behind the new sections.
    const block_file file = scratch_with(std::string(500, 'x'));
    xio_seek(file.get(), 0);
    log_write_format_section(file.get());
    log_write_header_section(file.get(), records);

    EXPECT_EQ(content_of(file.get()),
              bytes::format_section() +
                  hex("4A 0002 0000  55 0002 0100  5C 000C 0049 0050 0000000A FFFFFFFF"
                      "53 000A 02 7600 06 0001 0002 0001"
                      "52 0009 03 6A6F00 04 0001 0002  5D 0007 02 04 0001 0003 FF"
                      "52 0009 03 616C00 04 0001 0002"
                      "5D 0010 02 08 0001 0002 0001 0000 03 03 716100 FF"
                      "40 0000  04 FFFFFF99 FFFFFFA2"));
}

TEST_F(archive_format, values_too_long_for_their_fields_are_refused)
{
    const block_file file = scratch_with("");
    // The longest string that fits: the count byte covers 254 characters and the NUL, which makes
    // 255, and the count itself brings the body to 256 bytes. One more character would need a
    // count of 256.
    EXPECT_EQ(string_record(tag::owner, std::string(254, 'x')).body.size(), 256u);
    EXPECT_EQ(revision_count_record(65535).body, hex("FFFF"));
    const std::function<void()> attempts[] = {
        [] { string_record(tag::owner, std::string(255, 'x')); },
        [] { revision_count_record(65536); },
        [] { attributes_record({std::string(65536, 'x')}); },
        [&] {
            // One more than the 31 bits of the long form can hold. No file stands behind this
            // range, so the refusal has to rest on the length.
            log_write_whole_text(file.get(), {no_file, 0, 0x80000000}, false);
        },
    };
    for (const auto& each : attempts)
        EXPECT_EQ(attempt(each), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(content_of(file.get()), "");
}

TEST_F(archive_format, the_header_is_read_in_any_order_and_around_unknown_records)
{
    // The first ']' record follows no lock and is passed over. The one after "jo" begins with an
    // unknown item 09, skipped by its length 02, and gives the group ahead of the target. The two
    // bytes ABCD behind the four numbers of the renumbering record are ignored.
    const std::string header =
        record(']', "stray") + named('^', "qa", "1.1") + record('q', "unknown") +
        record('\\', hex("0001 0006 00000064 00000005 ABCD")) + named('R', "jo", "1.2") +
        record(']', hex("09 02 AAAA  03") + counted("dev") + '\2' + bytes::number("1.7") + '\xFF') +
        named('R', "al", "1.1") + named('S', "v1", "1.1.1") + record('Z', hex("0050")) +
        bytes::long_record('I', "about\r\n") + record('P', hex("00A1")) +
        record('V', counted("jo,al")) + record('X', hex("12345678"));
    std::string secure = bytes::archive_of({"1.1", "1.2"}, header);
    // The mark is told by the first byte: log_read_mark answers secure below, and the archive
    // still loads.
    secure[0] = '\xE2';
    const arc_context& archive = load(secure, read_scope::header);

    EXPECT_EQ(archive.revision_count, 2);
    EXPECT_EQ(archive.attributes, 0xA1);
    EXPECT_EQ(archive.record_length, 80);
    EXPECT_EQ(archive.created, 0x12345678u);
    EXPECT_EQ(archive.renumbering, (renumber_rec{1, 6, 100, 5}));
    EXPECT_EQ(archive.access_list, "jo,al");
    EXPECT_EQ(archive.owner, std::nullopt);
    EXPECT_EQ(archive_description(archive), "about\r\n");
    EXPECT_EQ(*archive_group_lookup(archive, "qa"), number("1.1"));
    EXPECT_EQ(archive_group_lookup(archive, "QA"), nullptr);
    EXPECT_EQ(*version_find_rev(archive, "v1"), number("1.1.1"));
    // Ends the test if the count is wrong, because the lines below index the list.
    ASSERT_EQ(archive.locks.size(), 2u);
    EXPECT_EQ(archive.locks[0].target, number("1.7"));
    EXPECT_EQ(archive.locks[0].group, "dev");
    EXPECT_EQ(archive.locks[1].target, number("1.1.1.0")) << "worked out, since none is stored";
    EXPECT_TRUE(log_check_structure(archive));
    EXPECT_EQ(log_read_mark("a.c_v"), archive_mark::secure);
    EXPECT_EQ(log_read_workfile_name("a.c_v"), "a.c");
}

TEST_F(archive_format, minor_version_zero_is_outdated)
{
    std::string old = bytes::archive({});
    // The minor version is at offset 29. Such an archive still loads without an error; it is
    // log_check_structure that answers false.
    old[29] = 0;
    EXPECT_FALSE(log_check_structure(load(old)));
}

// Reading cannot tell a file that refuses to be read from one that is no archive. An update, which
// copies the file first, can.
TEST_F(archive_format, an_update_names_an_archive_that_cannot_be_read)
{
    write_file("a.c_v", bytes::archive_of({"1.1"}));
    VeskRedirectOutput("out", VESK_REDIRECT_ERROR);
    // Refuses to open the archive only. A 0 lets other calls through, so that messages can still
    // reach "out".
    const platform::testing::intercepted_files unreadable([](const auto& call) {
        return call.name == "open" && call.path.ends_with("a.c_v") ? EACCES : 0;
    });
    // The order counts, since both messages are compared below as one text.
    const std::pair<archive_mode, result> cases[] = {
        {archive_mode::read, VESK_E_BAD_ARCHIVE},
        {archive_mode::update, VESK_E_ACCESS_DENIED},
    };
    for (const auto& [mode, code] : cases)
        EXPECT_EQ(attempt([&] { open_archive("a.c_v", mode, read_scope::header); }), code);
    const std::string archive = '"' + path_of("a.c_v") + '"';
    EXPECT_EQ(read_file("out"), "vesk: error, " + archive + " is not a Vesk archive.\n" +
                                    "vesk: error, can't open logfile " + archive +
                                    " for reading.\n");
}

TEST_F(archive_format, older_revisions_are_read_only_when_they_are_asked_for)
{
    std::string file = bytes::archive_of({"1.0", "1.0.1.0", "1.1"});
    arc_context& archive = load(file, read_scope::head);
    rev_node* const head = rev_head(archive);
    EXPECT_EQ(head->older, nullptr);
    EXPECT_EQ(node(archive, "1.0.1.0").sequence, 1);
    EXPECT_EQ(rev_head(archive), head);
    EXPECT_EQ(head->older->number, number("1.0"));
    EXPECT_EQ(head->sequence, 2);

    file[42] = 'b'; // the first revision loses its number
    load(file, read_scope::head);
    // 1.2 is beyond the head 1.1, so the answer needs no older revision. Reading them would meet
    // the damaged one, as the next line does.
    EXPECT_EQ(rev_find_node(archive, number("1.2")), nullptr);
    EXPECT_EQ(attempt([&] { node(archive, "1.0"); }), VESK_E_BAD_ARCHIVE);
}

TEST_F(archive_format, a_header_rewrite_keeps_unknown_records_and_moves_the_locks_to_the_end)
{
    const std::string kept = bytes::long_record('q', "unknown") + named('S', "v", "1.1");
    arc_context& archive =
        load(bytes::archive_of({"1.1"}, bytes::lock("jo", "1.1", "1.2") +
                                            bytes::lock("al", "1.1", "1.1.1.0") + kept),
             read_scope::head, archive_mode::update);
    // Marking a lock does not remove its records. log_rewrite_header leaves them out of the new
    // list and puts the lock of "al" behind the records that are kept.
    archive.locks[0].dropped = true;
    const header_records records = log_rewrite_header(archive);
    EXPECT_EQ(named_revision_of(records[3]).revision, number("1.1"));
    log_write_header(archive, records);
    opened->commit();
    EXPECT_EQ(read_file("a.c_v"),
              bytes::archive_of({"1.1"}, kept + bytes::lock("al", "1.1", "1.1.1.0")));
}

TEST_F(archive_format, a_rewritten_section_moves_those_behind_it)
{
    // Builds the complete expected file, so that a comparison covers the lengths and trailers too,
    // not just the edited records. The text of 1.1 is "bc", two bytes copied from offset 1 of
    // "abc".
    const auto with = [](const std::string& first, const std::string& header) {
        return bytes::archive({bytes::delta("1.1", bytes::copy(1, 2), first),
                               bytes::head("1.2", "abc", record('E', "second"))},
                              header + record('I', "about"));
    };
    const std::string original = with(record('E', "first"), named('S', "v", "1.1"));
    arc_context& archive = load(original, read_scope::everything, archive_mode::update);
    rev_node& first = node(archive, "1.1");
    EXPECT_EQ(rev_description(archive, first), "first");
    EXPECT_EQ(rev_description(archive, node(archive, "1.2")), "second");

    // Answers replace without writing anything, which would empty the section, and leaves the
    // decision to the end record. With abandon, none of those earlier answers may show in the
    // file.
    const auto at_end = [](record_edit edit) {
        return [=](const stored_record& each, xio_handle) {
            return each.tag == tag::end ? edit : record_edit::replace;
        };
    };
    EXPECT_FALSE(log_modify_block(archive, &first, at_end(record_edit::abandon)));
    EXPECT_FALSE(log_modify_block(archive, &first, [](auto&, auto) { return record_edit::keep; }));
    EXPECT_EQ(content_of(archive.handle), original);

    // The callback writes the new record itself, and replace then drops the stored one. The text
    // grows from 5 to 11 characters, so what lies behind it moves by 6 bytes.
    log_modify_block(archive, &first, [](const stored_record& each, xio_handle output) {
        if (each.tag != tag::change_description)
            return record_edit::keep;
        log_write_record(output, {each.tag, "much longer"});
        return record_edit::replace;
    });
    // A null node selects the header, and replace without a write removes the record.
    log_modify_block(archive, nullptr, [](const stored_record& each, xio_handle) {
        return each.tag == tag::version ? record_edit::replace : record_edit::keep;
    });
    EXPECT_EQ(content_of(archive.handle), with(record('E', "much longer"), ""));
    EXPECT_EQ(rev_description(archive, first), "much longer");
    // Neither this text nor the next was edited, but a position not brought up to date would now
    // give other bytes.
    EXPECT_EQ(rev_description(archive, node(archive, "1.2")), "second");
    EXPECT_EQ(archive_description(archive), "about");
    EXPECT_EQ(text_of(archive, "1.1"), "bc");
}

class damaged_archive : public store_test {
protected:
    // Every form of text, every kind of header record.
    std::string sample()
    {
        const std::string details = record('O', counted("jo")) + record('D', hex("12345678")) +
                                    record('p', hex("0003 610062")) + record('E', "why");
        // Worked back from the head, "one\ntwo\n": 1.2 copies its first 4 bytes and inserts
        // "ababab\n". 1.1 then takes 7 bytes of that from offset 4 and 4 from offset 0, so the two
        // lines change places.
        const block_file script = scratch_with(bytes::copy(0, 4) + bytes::insert("ababab\n") + 'e');
        const block_file packed = scratch_with(record('B', bytes::number("1.2")));
        log_write_delta(packed.get(), whole_file(script.get()), true, length_form::by_value);
        // The last three bytes, as many as the end record 40 0000 takes, are cut off below before
        // section() wraps the rest.
        const std::string compressed = content_of(packed.get());
        return bytes::archive({bytes::delta("1.1", bytes::copy(4, 7) + bytes::copy(0, 4), details),
                               bytes::section(2, compressed.substr(0, compressed.size() - 3)),
                               bytes::section(3, record('B', bytes::number("1.2.1.0")) +
                                                     record('F', bytes::insert("whole\n") + 'e')),
                               bytes::head("1.3", "one\ntwo\n", details)},
                              bytes::lock("jo", "1.3", "1.4") + named('S', "v", "1.1") +
                                  named('^', "g", "1.2") + record('I', "about") +
                                  record('\\', std::string(12, '\0')));
    }

    // Asks for each text, description and attribute list, so that damage is met even where loading
    // does not look. After an error, texts holds just what was read before it.
    result read_everything(const std::string& file)
    {
        texts.clear();
        return attempt([&] {
            arc_context& archive = load(file);
            log_check_structure(archive);
            log_rewrite_header(archive);
            // In file order the head comes last, which the use of texts.back() relies on.
            for (rev_node* each : archive.tree.in_file_order()) {
                texts.push_back(read_range(regen_text(archive, *each).range));
                rev_description(archive, *each);
                if (const auto& entries = each->detail->extended_attributes)
                    log_for_each_attribute({archive.file(), entries->start, entries->end()},
                                           [](std::string_view) {});
            }
        });
    }

    std::vector<std::string> texts;
};

TEST_F(damaged_archive, cut_at_any_length_it_is_refused)
{
    const std::string whole = sample();
    // The intact sample must pass first, or the refusals below would prove nothing.
    ASSERT_EQ(read_everything(whole), VESK_OK);
    EXPECT_THAT(texts, ElementsAre("ababab\none\n", "one\nababab\n", "whole\n", "one\ntwo\n"));
    for (std::size_t length = 0; length < whole.size(); ++length)
        EXPECT_EQ(read_everything(whole.substr(0, length)), VESK_E_BAD_ARCHIVE) << length;
}

TEST_F(damaged_archive, changed_at_any_byte_it_gives_texts_or_an_error)
{
    const std::string whole = sample();
    for (std::size_t at = 0; at < whole.size(); ++at) {
        // Both extremes, the tag of the end record, and a flip of the lowest and of the highest
        // bit. The plus makes '@' an int, because the values in the braces need one type.
        for (const int value : {0x00, 0xFF, +'@', whole[at] ^ 0x01, whole[at] ^ 0x80}) {
            std::string changed = whole;
            changed[at] = static_cast<char>(value);
            // A changed letter inside a text cannot be noticed, so success is judged by the length
            // of the head alone, which is 8.
            if (const result code = read_everything(changed))
                EXPECT_EQ(code, VESK_E_BAD_ARCHIVE) << at << ' ' << value;
            else
                EXPECT_EQ(texts.back().size(), 8u) << at << ' ' << value;
        }
    }
    // After all those failures no scratch file may be left beside the archive.
    EXPECT_THAT(list_files(), ElementsAre("a.c_v"));
}

TEST_F(damaged_archive, faults_that_would_give_a_wrong_answer_are_found)
{
    // The script is applied to the three bytes "abc", so copy(2, 2) runs to offset 4, one too far.
    // The insertion in the second case announces 9 bytes where three are left.
    const auto with_script = [](const std::string& script) {
        return bytes::archive(
            {bytes::section(2, record('B', bytes::number("1.1")) + record('F', script)),
             bytes::head("1.2", "abc")});
    };
    std::string circular = bytes::archive_of({"1.1"});
    // Clears the first of the two numbers in the last trailer. A distance of 0 leads back to the
    // same trailer, and a reader that followed it would never get on.
    circular.replace(circular.size() - 8, 4, 4, '\0');
    const std::pair<const char*, std::string> cases[] = {
        {"copy beyond the reference", with_script(bytes::copy(2, 2) + 'e')},
        {"insertion beyond the script", with_script(hex("69 0009 0001") + "abe")},
        {"script without end", with_script(bytes::copy(0, 1))},
        {"script that ends early", with_script('e' + bytes::copy(0, 1) + 'e')},
        {"unknown command", with_script("xe")},
        {"string without NUL", bytes::archive({}, record('U', "\2jo"))},
        {"huge length", bytes::archive({}, hex("49 FFFFFFFF"))},
        {"trailer that leads to itself", circular},
        {"one number twice", bytes::archive_of({"1.1", "1.1", "1.2"})},
        {"head that is not last", bytes::archive_of({"1.2", "1.1"})},
        {"count without revisions", bytes::archive({}, record('J', hex("0001")))},
    };
    for (const auto& [fault, file] : cases)
        EXPECT_EQ(read_everything(file), VESK_E_BAD_ARCHIVE) << fault;
}

} // namespace
} // namespace vesk::test
