/*
 * Runs the engine's information calls against a small hand-built archive and compares what comes
 * back with literal text or bytes. The fixture writes that archive before each test body, so a
 * test may overwrite it without affecting the next one. Results are mostly flattened into one
 * string, NULs made visible and the result code appended in angle brackets, so that a single
 * comparison covers data, order and outcome. Tests of changing calls compare the archive file too,
 * since a refused or empty change must leave its bytes as they were. The extended attribute tests
 * build on the same archive through a derived fixture.
 */
#include "tests/support/archive_bytes.h"
#include "tests/support/engine.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <span>

namespace vesk::test {
namespace {

using bytes::counted;
using bytes::named;
using bytes::record;
using ::testing::HasSubstr;
using namespace std::string_literals;

// Passed in place of an open handle, so that the call finds the archive by the name given beside
// it.
constexpr ARCHIVEHANDLE by_name = VESK_NO_HANDLE;

// Exactly as long as the operation is told, so that the sanitizers see any byte too many.
using buffer = std::vector<char>;

// The record is a view into the buffer and is valid only as long as the buffer is neither resized
// nor destroyed. The buffer may be shorter than the record, so a test should read only fields that
// the call had room to write.
template <class Record>
Record* as(buffer& bytes)
{
    return reinterpret_cast<Record*>(bytes.data());
}

// Makes terminators visible: two strings "a" and "b" packed with their NULs read as "a|b|". A bar
// in the data itself would look the same, so test data has none where this is used.
std::string shown(std::string_view bytes)
{
    std::string text(bytes);
    std::replace(text.begin(), text.end(), '\0', '|');
    return text;
}

std::string shown(const buffer& bytes)
{
    // The length is passed along because the bytes contain NULs, at which a plain C string would
    // end.
    return shown({bytes.data(), bytes.size()});
}

class information : public engine_test {
protected:
    information() { write_file("a.c_v", sample()); }

    // Checked in on 5 January 1995 at 09:03:06, from a workfile of 1 January 2000.
    static std::string details(const std::string& description)
    {
        // The times are packed bit fields, high byte first. 1E25 splits into 7, 4 and 5 bits as
        // 15, 1 and 5, which is 5 January 1995 counted from 1980; 4863 splits into 5, 6 and 5 bits
        // as 9, 3 and 3 units of two seconds, which is 09:03:06.
        return record('O', counted("jo")) + record('C', hex("2821 0000")) +
               record('D', hex("1E25 4863")) + record('E', description);
    }

    // Many expected strings depend on this content: six revisions, labels "rel" and "also" on 1.1,
    // "side" on the branch 1.1.1, group "qa" on 1.1, and locks in the order jo, al, cy. Without
    // the comment prefix the T record is left out altogether, not written empty.
    static std::string sample(bool with_comment_prefix = true)
    {
        std::vector<std::string> revisions;
        for (const std::string number : {"1.0", "1.1", "1.1.1.0", "1.1.2.0", "1.1.1.1"})
            revisions.push_back(bytes::delta(number, bytes::insert(number), details("d" + number)));
        revisions.push_back(bytes::head("1.2", "head", details("newest")));
        return bytes::archive(
            revisions,
            record('U', counted("own")) + record('P', hex("0029")) + record('Z', hex("0050")) +
                record('X', hex("1E25 4863")) + record('\\', hex("0049 0050 0000000A 00000005")) +
                (with_comment_prefix ? record('T', counted("# ")) : "") + named('S', "rel", "1.1") +
                named('S', "side", "1.1.1") + named('S', "also", "1.1") + named('^', "qa", "1.1") +
                bytes::lock("jo", "1.1", "1.1.3.0") + bytes::lock("al", "1.2", "1.3") +
                bytes::lock("cy", "1.1", "1.1.4.0"));
    }

    // The brackets keep a result code apart from the listed data before it, and make a failure
    // distinct from a returned name.
    static std::string code(int result) { return "<" + std::to_string(result) + ">"; }
};

TEST_F(information, the_archive_record_holds_the_texts_that_fit)
{
    // Seven texts, each with its NUL: path, workfile, owner, an empty access list, the prefix, an
    // empty newline and an empty column mask.
    const std::string texts = path_of("a.c_v") + "|a.c|own||# |||";
    buffer enough(40 + texts.size() + 1);
    ASSERT_EQ(VeskGetArchiveInfo(by_name, "a.c", as<ARCHIVEINFO>(enough), enough.size()), VESK_OK);
    // Numbers in the record are low byte first, unlike those in the archive: 6 revisions, 3 locks,
    // attributes 0x31, record length 80, the time, columns 73 to 80, start 10, step 5, and offset
    // 0 for the first text.
    EXPECT_EQ(std::string(enough.data(), 26),
              hex("0600 0300 3100 5000 8F28 6918 4900 5000 0A000000 05000000 0000"));
    EXPECT_EQ(shown(enough).substr(38, texts.size()), texts);
    // Text offsets count from the start of the texts at byte 38, not from the start of the record.
    EXPECT_STREQ(&enough[38 + as<ARCHIVEINFO>(enough)->comment_prefix], "# ");

    // One byte less is reported as an overflow, yet the record is still filled as far as possible.
    // The newline keeps its offset, while the column mask, the last text, gets -1 as the mark of a
    // text that did not fit.
    buffer tight(enough.size() - 1);
    EXPECT_EQ(VeskGetArchiveInfo(by_name, "a.c", as<ARCHIVEINFO>(tight), tight.size()),
              VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(as<ARCHIVEINFO>(tight)->newline, as<ARCHIVEINFO>(enough)->newline);
    EXPECT_EQ(as<ARCHIVEINFO>(tight)->column_mask, -1);

    // With 39 bytes nothing at all is written, as the untouched filling shows. The two calls after
    // it use the same short size but report the bad name and the bad handle, so those are checked
    // before the size.
    buffer tiny(39, 'x');
    EXPECT_EQ(VeskGetArchiveInfo(by_name, "a.c", as<ARCHIVEINFO>(tiny), 39),
              VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(tiny, buffer(39, 'x'));
    EXPECT_EQ(VeskGetArchiveInfo(by_name, "", as<ARCHIVEINFO>(tiny), 39), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskGetArchiveInfo(3, "a.c", as<ARCHIVEINFO>(tiny), 39), VESK_E_BAD_ARCHIVE_HANDLE);
}

TEST_F(information, the_header_comes_in_separate_variables_however_long_its_texts_are)
{
    // Each variable starts with a value other than the one expected, so that an output left
    // unwritten fails the comparison; hence keywords starts at 1 and the others at 0.
    int16_t revisions = 0, check_lock = 0, keywords = 1, translate = 0, last = 0;
    int32_t step = 0;
    // Room for exactly 254 characters and a NUL, and for the 20 characters of a long date such as
    // "01 Jan 2000 00:00:00" and a NUL.
    char owner[255], created[21];
    const auto first_half = [&](VESK_FLAGS options) {
        return VeskGetArchiveInfoVB1(by_name, "a.c", &revisions, nullptr, nullptr, nullptr, owner,
                                     nullptr, created, &check_lock, nullptr, nullptr, &keywords,
                                     &translate, nullptr, nullptr, options);
    };
    ASSERT_EQ(first_half(0), VESK_OK);
    // The flags come from attributes 0x31. The one for translation is returned as its bit, 0x10,
    // and not reduced to 1.
    EXPECT_EQ(std::tuple(revisions, check_lock, keywords, translate), std::tuple(6, 1, 0, 0x10));
    EXPECT_STREQ(created, "01/05/95 09:03:06");
    // The owner array is reused here for the comment prefix, which is why "# " is expected in it
    // below.
    ASSERT_EQ(VeskGetArchiveInfoVB2(by_name, "a.c", nullptr, nullptr, &last, nullptr, &step, owner,
                                    nullptr, nullptr),
              VESK_OK);
    EXPECT_EQ(std::tuple(last, step, std::string(owner)), std::tuple(80, 5, "# "));

    std::string header = record('X', hex("2821 0000"));
    // Each text repeats its own tag, so a text delivered into the wrong variable would show at
    // once.
    for (const char tag : {'H', 'U', 'V', 'T', 'W', '['})
        header += record(tag, counted(std::string(254, tag)));
    write_file("a.c_v", bytes::archive_of({"1.1"}, header));
    ASSERT_EQ(first_half(VESK_ARCHIVE_LONG_DATE), VESK_OK);
    EXPECT_EQ(owner, std::string(254, 'U'));
    EXPECT_STREQ(created, "01 Jan 2000 00:00:00");
}

TEST_F(information, only_the_values_that_differ_are_changed)
{
    // The fixed arguments repeat what the sample holds, so only the parameters can make a
    // difference. A null text leaves the value alone.
    const auto change = [](ARCHIVEHANDLE handle, int attributes, int step, const char* owner,
                           const char* newline) {
        return VeskChangeArchiveInfo(handle, "a.c", attributes, 80, 73, 80, 10, step, "a.c", owner,
                                     nullptr, "# ", newline, nullptr);
    };
    EXPECT_EQ(change(by_name, 0x31, 5, "own", nullptr), VESK_OK);
    EXPECT_EQ(read_file("a.c_v"), sample());

    // Opened without asking for update, this handle cannot carry a change and is refused as a bad
    // handle.
    ARCHIVEHANDLE reading = 0;
    VeskOpenArchive("a.c", nullptr, 0, nullptr, 0, 0, &reading);
    EXPECT_EQ(change(reading, 0x31, 5, "new", nullptr), VESK_E_BAD_ARCHIVE_HANDLE);
    // 0x30 clears the lowest attribute bit, which is refused while the archive has locks; the
    // sample has three.
    EXPECT_EQ(change(by_name, 0x30, 5, nullptr, nullptr), VESK_E_LOCKED_REVISION);

    EXPECT_EQ(change(by_name, 0x31, 7, nullptr, nullptr), VESK_OK);
    // The two characters backslash and n are an escape here and are stored as a single newline
    // byte.
    EXPECT_EQ(change(by_name, 0x49, 7, "new", "\\n"), VESK_OK);
    const std::string changed = read_file("a.c_v");
    // The bits 0x08 and 0x10 trade places between the call and the archive: 0x49 is 0x40, 0x08 and
    // 0x01, and is stored as 0x40, 0x10 and 0x01, which is 0x51. In the same way the sample's 0x29
    // is read as 0x31. The prefix was passed unchanged and must survive.
    for (const std::string& expected :
         {record('P', hex("0051")), record('U', counted("new")), record('W', counted("\n")),
          record('T', counted("# ")), record('\\', hex("0049 0050 0000000A 00000007"))})
        EXPECT_THAT(changed, HasSubstr(expected));
}

// Only what differs from the archive goes into the change, and an empty column mask where the
// archive has none changes nothing, so writing back its record layout needs no right to change
// protection.
TEST_F(information, an_unchanged_record_layout_is_written_back_without_the_right_to_change_it)
{
    write_file("users", "USER ann (UNLIMITED, NOCHANGEPROTECTION)\n");
    ASSERT_EQ(VeskMakeDB("access.db", "users", nullptr), VESK_OK);
    configure("ACCESSDB=access.db\nVCSID ann\n");
    const auto change = [](int record_length, int step, const char* column_mask) {
        return VeskChangeArchiveInfo(by_name, "a.c", 0x31, record_length, 73, 80, 10, step, nullptr,
                                     nullptr, nullptr, nullptr, nullptr, column_mask);
    };
    // Takes away what the preparation printed, so that the empty output expected below speaks for
    // the two changes alone.
    output();
    EXPECT_EQ(change(80, 5, nullptr), VESK_OK);
    EXPECT_EQ(change(80, 5, ""), VESK_OK);
    EXPECT_EQ(output(), "");
    EXPECT_EQ(read_file("a.c_v"), sample());
    // Each row departs from the sample in one value only: length 81 for 80, step 6 for 5, or a
    // mask where there is none. A refusal can therefore be traced to that value.
    const struct {
        int record_length;
        int step;
        const char* column_mask;
    } changed[] = {{81, 5, nullptr}, {80, 6, nullptr}, {80, 5, "1-6"}};
    for (const auto& [record_length, step, column_mask] : changed) {
        EXPECT_EQ(change(record_length, step, column_mask), VESK_E_ACCESS_VIOLATION);
        EXPECT_THAT(output(), HasSubstr(" not allowed by \"ann\"\n"));
    }
    EXPECT_EQ(read_file("a.c_v"), sample());
}

// The values of VeskGetArchiveInfo, as VeskChangeArchiveInfo takes them back.
struct info_values {
    // read_info fills the members by position, so their order here and the order of its list must
    // change together.
    uint16_t attributes, record_length, renumber_first, renumber_last;
    int32_t renumber_start, renumber_step;
    std::string workfile, owner, access_list, comment_prefix, newline, column_mask;

    bool operator==(const info_values&) const = default;
    // googletest finds this by its name and argument type and prints both sides of a failed
    // comparison with it. The newline goes through PrintToString so that control characters appear
    // escaped.
    friend void PrintTo(const info_values& v, std::ostream* out)
    {
        *out << v.attributes << ' ' << v.record_length << ' ' << v.renumber_first << '-'
             << v.renumber_last << ' ' << v.renumber_start << '+' << v.renumber_step << " |"
             << v.workfile << '|' << v.owner << '|' << v.access_list << '|' << v.comment_prefix
             << '|' << testing::PrintToString(v.newline) << '|' << v.column_mask << '|';
    }
};

info_values read_info()
{
    buffer bytes(1024);
    // Refers to the buffer before the call has filled it; the fields are read only afterwards.
    const ARCHIVEINFO& info = *as<ARCHIVEINFO>(bytes);
    // An ASSERT needs a function that returns void, so a failure here is recorded and reading goes
    // on.
    EXPECT_EQ(VeskGetArchiveInfo(by_name, "a.c", as<ARCHIVEINFO>(bytes), bytes.size()), VESK_OK);
    // Copies each text out of the buffer, which is gone once the function returns.
    const auto text = [&](int16_t offset) {
        return std::string(&bytes[offsetof(ARCHIVEINFO, texts) + offset]);
    };
    return {info.attributes,           info.record_length,  info.renumber_first,
            info.renumber_last,        info.renumber_start, info.renumber_step,
            text(info.workfile),       text(info.owner),    text(info.access_list),
            text(info.comment_prefix), text(info.newline),  text(info.column_mask)};
}

// Passes every text as a non-null pointer. An empty string is therefore a value to be set, which
// removes an owner, for example, whereas null would leave it alone.
int write_info(const info_values& values)
{
    return VeskChangeArchiveInfo(
        by_name, "a.c", values.attributes, values.record_length, values.renumber_first,
        values.renumber_last, values.renumber_start, values.renumber_step, values.workfile.c_str(),
        values.owner.c_str(), values.access_list.c_str(), values.comment_prefix.c_str(),
        values.newline.c_str(), values.column_mask.c_str());
}

// A value written back as it was read is no change and needs no right, also the empty text of a
// value that the archive lacks. So a host that reads the record, changes one value and writes it
// back needs that value's right only, and changes that value only.
TEST_F(information, a_value_written_back_as_it_was_read_needs_no_right)
{
    // The configuration is emptied first, so that the old database is not in force while it is
    // removed and rebuilt. Only then is the new one named, with ann as the user.
    const auto act_as = [](const std::string& rights) {
        configure("");
        write_file("users", "USER ann (" + rights + ")\n");
        std::filesystem::remove("access.db");
        ASSERT_EQ(VeskMakeDB("access.db", "users", nullptr), VESK_OK);
        configure("ACCESSDB=access.db\nVCSID ann\n");
    };
    // Without a comment prefix, a newline, an access list or a column mask; the first without an
    // owner, a record layout or a renumbering as well.
    const std::string archive = sample(false);
    act_as("GET");
    for (const std::string& lacking : {bytes::archive_of({"1.1"}), archive}) {
        write_file("a.c_v", lacking);
        const info_values read = read_info();
        EXPECT_EQ(std::tuple(read.comment_prefix, read.newline, read.access_list, read.column_mask),
                  std::tuple("", "", "", ""));
        output();
        EXPECT_EQ(write_info(read), VESK_OK);
        EXPECT_EQ(output(), "");
        EXPECT_EQ(read_file("a.c_v"), lacking);
    }
    // The last round of the loop left the sample without a prefix in place, so these are its
    // values and the base of each row below.
    const info_values read = read_info();

    const struct {
        const char* field;
        const char* right;
        // Alters one value in a copy of what was read. Setting and removing the owner are separate
        // rows because both must need the same right.
        std::function<void(info_values&)> change;
    } fields[] = {
        {"attributes", "CHANGEPROTECTION",
         [](info_values& v) { v.attributes ^= VESK_ATTR_WRITEPROTECT; }},
        {"record length", "CHANGEPROTECTION", [](info_values& v) { v.record_length = 0; }},
        {"renumbering", "CHANGEPROTECTION", [](info_values& v) { v.renumber_step = 7; }},
        {"column mask", "CHANGEPROTECTION", [](info_values& v) { v.column_mask = "1-6"; }},
        {"workfile", "CHANGEWORKFILENAME", [](info_values& v) { v.workfile = "b.c"; }},
        {"owner", "CHANGEOWNER", [](info_values& v) { v.owner = "new"; }},
        {"no owner", "CHANGEOWNER", [](info_values& v) { v.owner = ""; }},
        {"access list", "CHANGEACCESSLIST", [](info_values& v) { v.access_list = "ann,bob"; }},
        {"comment prefix", "CHANGECOMMENTDELIMITER",
         [](info_values& v) { v.comment_prefix = "// "; }},
        {"newline", "CHANGECOMMENTDELIMITER", [](info_values& v) { v.newline = "\r\n"; }},
    };
    // Each change is tried twice: with GET alone it must fail and leave the file as it was, and
    // with just the named right added it must succeed. Reading back the whole record then proves
    // that no other value moved, and the archive is restored for the next row.
    for (const auto& [field, right, change] : fields) {
        SCOPED_TRACE(field);
        info_values changed = read;
        change(changed);
        act_as("GET");
        EXPECT_EQ(write_info(changed), VESK_E_ACCESS_VIOLATION);
        EXPECT_EQ(read_file("a.c_v"), archive);
        act_as("GET, "s + right);
        EXPECT_EQ(write_info(changed), VESK_OK);
        EXPECT_EQ(read_info(), changed);
        write_file("a.c_v", archive);
    }
}

TEST_F(information, locks_are_selected_and_packed)
{
    // The bars take the place of two NULs and the literal brings the third, so the texts count 15
    // bytes. This is the exact space for jo's lock, and one byte less must yield no record at all.
    constexpr std::size_t first_size = sizeof(LOCKINFO) + sizeof "1.1|1.1.3.0|jo";
    const struct {
        const char* revision;
        const char* users;
        int16_t wanted;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {nullptr, nullptr, 9, 500, "jo 1.1 1.1.3.0,al 1.2 1.3,cy 1.1 1.1.4.0,<0>"},
        {"rel", nullptr, 9, 500, "jo 1.1 1.1.3.0,cy 1.1 1.1.4.0,<0>"},
        {"-", nullptr, 9, 500, "al 1.2 1.3,<0>"},
        {"", "zz, cy", 9, 500, "cy 1.1 1.1.4.0,<0>"},
        {nullptr, nullptr, 0, 500, "<0>"},
        {nullptr, nullptr, 1, first_size, "jo 1.1 1.1.3.0,<0>"},
        {nullptr, nullptr, 2, first_size, "jo 1.1 1.1.3.0,<8>"},
        {nullptr, nullptr, 1, first_size - 1, "<8>"},
        {"1.7", nullptr, 9, 500, "<18>"},
    };
    // Taken by copy because count goes in as the number of records wanted and comes out as the
    // number delivered. With room for one of two, one lock is listed and the result is 8.
    for (auto [revision, users, count, size, expected] : cases) {
        buffer bytes(size);
        const int result =
            VeskGetLockInfo(by_name, "a.c", revision, users, &count, as<LOCKINFO>(bytes), size);
        std::string listed;
        for (const LOCKINFO& lock : std::span(as<LOCKINFO>(bytes), count))
            listed += lock.user + " "s + lock.revision + ' ' + lock.new_revision + ',';
        EXPECT_EQ(listed + code(result), expected);
    }

    const auto holder = [](const char* revision, int index) {
        char user[9];
        const int result =
            VeskGetLockInfoVB(by_name, "a.c", revision, nullptr, nullptr, nullptr, user, index, 0);
        return result ? code(result) : user;
    };
    // The index counts from 0 over all locks. With a revision named it has no effect: 1.2 has a
    // single lock, yet index 2 still finds al.
    EXPECT_EQ(holder(nullptr, 2), "cy");
    EXPECT_EQ(holder("1.2", 2), "al");
    EXPECT_EQ(holder(nullptr, 3), "<18>");
    // Cut to 16 signed bits this index would be -1, so it has to be handled as a plain number past
    // the end.
    EXPECT_EQ(holder(nullptr, 65535), "<18>");
    write_file("a.c_v", bytes::archive_of({"1.1"}));
    EXPECT_EQ(holder(nullptr, 0), "<30>");
    write_file("a.c_v", bytes::archive({}));
    EXPECT_EQ(holder(nullptr, 0), "<20>");
}

TEST_F(information, revisions_are_listed_from_a_start_towards_the_oldest)
{
    // Reaching the wanted number is no error: three of six revisions still give result 0. Started
    // from "side", the list begins at the branch's tip and ends with its first revision, without
    // going on to 1.1.
    const struct {
        const char* start;
        int16_t wanted;
        VESK_FLAGS options;
        const char* expected;
    } cases[] = {
        {nullptr, 9, 0, "1.2 1.1 1.0 <0>"},
        {nullptr, 9, VESK_REVISION_BRANCHES, "1.2 1.1 1.1.1.0 1.1.1.1 1.1.2.0 1.0 <0>"},
        {nullptr, 3, VESK_REVISION_BRANCHES, "1.2 1.1 1.1.1.0 <0>"},
        {"side", 9, 0, "1.1.1.1 1.1.1.0 <0>"},
        {"1.9", 9, 0, "<18>"},
        {"other", 9, 0, "<11>"},
    };
    for (auto [start, count, options, expected] : cases) {
        // Sized by the wanted number before the call lowers count to the number delivered.
        std::vector<REVISIONINFO> records(count);
        const int result =
            VeskGetRevisionInfo(by_name, "a.c", start, &count, records.data(), options);
        std::string listed;
        for (const REVISIONINFO& each : std::span(records).first(count))
            listed += each.revision + " "s;
        EXPECT_EQ(listed + code(result), expected);
    }

    buffer one(80, 'x');
    int16_t count = 1;
    ASSERT_EQ(VeskGetRevisionInfo(by_name, "a.c", "1.1", &count, as<REVISIONINFO>(one), 0),
              VESK_OK);
    // 16 bytes of numbers and a 64-byte field for the revision number: 3 characters and 61 NULs.
    // No x may remain, so the field is cleared to its end.
    EXPECT_EQ(std::string(one.data(), 80),
              hex("0200 0200 0100 8F28 6918 9408 0000 0100") + "1.1" + std::string(61, '\0'));
    EXPECT_EQ(VeskGetRevisionInfo(by_name, "a.c", "1.1", &count, nullptr, 0),
              VESK_E_BUFFER_OVERFLOW);
}

TEST_F(information, one_revision_comes_in_separate_variables)
{
    const auto describe = [](const char* revision, int index, VESK_FLAGS options) {
        char number[64], checked_in[21], written[21];
        int16_t level = 0;
        const int result =
            VeskGetRevisionInfoVB(by_name, "a.c", revision, nullptr, nullptr, &level, checked_in,
                                  written, nullptr, number, index, options);
        // The parentheses matter: number + ' ' would add 32 to a pointer, whereas the inner sum is
        // already a std::string.
        return result ? code(result)
                      : number + (' ' + std::to_string(level)) + ' ' + checked_in + ' ' + written;
    };
    EXPECT_EQ(describe(nullptr, 2, 0), "1.0 1 01/05/95 09:03:06 01/01/00 00:00:00");
    EXPECT_EQ(describe(nullptr, 2, VESK_REVISION_BRANCHES | VESK_REVISION_LONG_DATE),
              "1.1.1.0 2 05 Jan 1995 09:03:06 01 Jan 2000 00:00:00");
    // A named revision makes the index irrelevant. The space behind the number rules out a longer
    // one such as 1.1.1.0.
    EXPECT_EQ(describe("1.1", 5, 0).substr(0, 4), "1.1 ");
    EXPECT_EQ(describe(nullptr, 3, 0), "<18>");

    std::vector<std::string> deep{"1.1"};
    // Each step adds 12 characters, from 3 over 15, 27, 39 and 51 to 63, which would still fit
    // with its NUL, and then to 75, which cannot fit in the 64 characters of number.
    while (deep.front().size() < 64)
        deep.insert(deep.begin(), deep.front() + ".10000.10000");
    write_file("a.c_v", bytes::archive_of(deep));
    EXPECT_EQ(describe(deep.front().c_str(), 0, 0), "<8>");
    write_file("a.c_v", bytes::archive({}));
    EXPECT_EQ(describe(nullptr, 0, 0), "<18>");
    EXPECT_EQ(describe("1.1", 0, 0), "<20>");
}

TEST_F(information, the_names_of_a_revision_are_packed_all_or_not_at_all)
{
    // Author and description are single strings, while lockers, groups and versions are lists
    // closed by an extra NUL. That makes 29 bytes.
    const std::string expected = "jo|d1.1|jo|cy||qa||rel|also||";
    char *author = nullptr, *versions = nullptr, *groups = nullptr, *lockers = nullptr;
    char* description = nullptr;
    const auto ask = [&](const char* revision, buffer& bytes) {
        return VeskGetRevisionInfo2(by_name, "a.c", revision, &author, &versions, &groups, &lockers,
                                    &description, bytes.data(), bytes.size(), nullptr);
    };
    // At 28 bytes the call fails and must not have touched the buffer, unlike the archive record,
    // which is filled in part.
    buffer tight(expected.size() - 1, 'x');
    EXPECT_EQ(ask("1.1", tight), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(tight, buffer(tight.size(), 'x'));

    buffer exact(expected.size());
    ASSERT_EQ(ask("1.1", exact), VESK_OK);
    EXPECT_EQ(shown(exact), expected);
    EXPECT_EQ(author + " "s + description + ' ' + lockers + ' ' + groups + ' ' + versions,
              "jo d1.1 jo qa rel");
    ASSERT_EQ(ask("1.1.1.1", exact), VESK_OK);
    // Lists without entries yield null pointers, which also replaces the pointers left by the call
    // before.
    EXPECT_TRUE(author && !lockers && !groups && !versions);

    // Only what is asked for takes space: "al", its NUL and the closing NUL fill the 4 bytes.
    // Without a revision the newest, 1.2, is taken.
    EXPECT_EQ(VeskGetRevisionInfo2(by_name, "a.c", nullptr, nullptr, nullptr, nullptr, &lockers,
                                   nullptr, exact.data(), 4, nullptr),
              VESK_OK);
    EXPECT_STREQ(lockers, "al");
}

TEST_F(information, the_tree_is_the_same_by_name_and_through_a_changed_handle)
{
    const auto tree = [](ARCHIVEHANDLE handle) {
        REVTREENODE* list = nullptr;
        std::ostringstream text;
        if (const int result = VeskRevTreeInfo(handle, "a.c", &list, 1))
            return code(result);
        for (const REVTREENODE* node = list; node; node = node->next) {
            const char* const own =
                reinterpret_cast<const char*>(node) + offsetof(REVTREENODE, text);
            if (node->kind & VESK_NODE_REVISION) {
                text << '\n' << node->level << ' ';
                // Behind the text and its NUL lies the number in binary form, led by a byte with
                // the length of the rest.
                const char* const binary = own + std::strlen(own) + 1;
                EXPECT_EQ(std::string(binary, 1 + *binary), bytes::number(own));
            }
            // Author and date are checked on the spot and kept out of the text, which keeps the
            // expected tree short.
            if (node->kind == VESK_NODE_AUTHOR || node->kind == VESK_NODE_DATE)
                EXPECT_THAT(own, HasSubstr(node->kind == VESK_NODE_DATE ? "1995 09:03:06" : "jo"));
            else
                text << std::hex << node->kind << ':' << own << ' ';
        }
        // The call with 0 gives the list back and clears the pointer, so it has to follow the
        // walk; the text is already copied by then.
        EXPECT_EQ(VeskRevTreeInfo(by_name, nullptr, &list, 0), VESK_OK);
        EXPECT_EQ(list, nullptr);
        return text.str();
    };
    const std::string expected = "\n1 5001:1.2 8:newest 40:al "
                                 "\n1 c001:1.1 8:d1.1 40:jo 40:cy 4:qa 2:rel 2:also "
                                 "\n2 3001:1.1.2.0 8:d1.1.2.0 "
                                 "\n2 1001:1.1.1.1 8:d1.1.1.1 2:side "
                                 "\n2 2001:1.1.1.0 8:d1.1.1.0 "
                                 "\n1 2001:1.0 8:d1.0 ";
    EXPECT_EQ(tree(by_name), expected);
    const ARCHIVEHANDLE handle = open_for_update("a.c");
    // Leaves a pending change in the handle, which must not alter the tree it reports.
    ASSERT_EQ(VeskPutExtRevAttribute(handle, nullptr, nullptr, "\3\0k\0v", 1), VESK_OK);
    EXPECT_EQ(tree(handle), expected);

    write_file("users", "USER ann (UNLIMITED, NOVIEWARCHIVEREV)\n");
    ASSERT_EQ(VeskMakeDB("access.db", "users", nullptr), VESK_OK);
    configure("ACCESSDB=access.db\n");
    output();
    EXPECT_EQ(tree(handle), "<13>");
    EXPECT_THAT(output(), HasSubstr("Viewing revision information not allowed by \"ann\"\n"));
}

TEST_F(information, labels_are_listed_as_far_as_they_fit)
{
    // All three pairs with the closing NUL take 29 bytes. At 28 only two fit, in 20 bytes, and 8
    // dots stay untouched. A named label ignores the wanted number, so 0 still returns one, and
    // its case matters.
    const struct {
        const char* label;
        int16_t wanted;
        std::size_t size;
        const char* expected;
    } cases[] = {
        {nullptr, 9, 29, "1.1|rel|1.1.1|side|1.1|also|| 3<0>"},
        {nullptr, 9, 28, "1.1|rel|1.1.1|side||........ 2<8>"},
        {"", 1, 10, "1.1|rel||. 1<0>"},
        {"side", 0, 12, "1.1.1|side|| 1<0>"},
        {"SIDE", 9, 2, ".. 0<11>"},
    };
    for (auto [label, count, size, expected] : cases) {
        buffer bytes(size, '.');
        const int result = VeskVersionToRevision(by_name, "a.c", label, &count, bytes.data(), size);
        EXPECT_EQ(shown(bytes) + ' ' + std::to_string(count) + code(result), expected);
    }
}

class extended_attributes : public information {
protected:
    // "|" stands for the NUL behind a name.
    static std::string entry(std::string text)
    {
        std::replace(text.begin(), text.end(), '|', '\0');
        // The length is two bytes, low byte first, and covers name, NUL and value: "a|1" becomes
        // 3, 0, a, NUL, 1. The braces build a string of two characters; parentheses would take the
        // first as a repeat count.
        return std::string{static_cast<char>(text.size()), '\0'} + text;
    }

    static int store(const char* archive, const char* revision,
                     const std::vector<std::string>& list)
    {
        std::string entries;
        for (const std::string& each : list)
            entries += entry(each);
        return VeskPutExtRevAttribute(by_name, archive, revision, entries.data(), list.size());
    }

    // Returns the whole buffer, dots included, so that bytes the call left alone can be checked as
    // well.
    static std::string read(const char* name, std::size_t size, const char* archive = "a.c")
    {
        buffer bytes(size, '.');
        const int result =
            VeskGetExtRevAttribute(by_name, archive, "1.1", name, bytes.data(), size);
        return std::string(bytes.data(), size) + code(result);
    }
};

TEST_F(extended_attributes, are_added_replaced_and_removed_on_any_revision)
{
    EXPECT_EQ(read(nullptr, 2), "..<28>");
    for (const char* revision : {"1.1", "1.2"}) {
        EXPECT_EQ(store("a.c", revision, {"a|1", "b|2", "c|3", "x|"}), VESK_OK);
        // Adds d, removes b by an empty value and replaces a where it stands. The empty x above
        // names nothing stored and is accepted without leaving a trace.
        EXPECT_EQ(store("a.c", revision, {"d|4", "b|", "a|one"}), VESK_OK);
    }
    // In the archive the lengths are high byte first, unlike in the entries passed to the call.
    const std::string stored =
        bytes::long_record('p', hex("0005 61006F6E65 0003 630033 0003 640034"));
    EXPECT_THAT(read_file("a.c_v"), HasSubstr("d1.1" + stored + 'F'));
    EXPECT_THAT(read_file("a.c_v"), HasSubstr("newest" + stored + 'G'));
    EXPECT_EQ(get("a.c", "1.1.1.1"), "1.1.1.1");

    const std::string first_two = entry("a|one") + entry("c|3");
    EXPECT_EQ(read(nullptr, 17), first_two + entry("d|4") + "<0>");
    // The entries take 7, 5 and 5 bytes. With 16 the third does not fit, and the full size needed,
    // 17 or hex 11, is written in its place. With 13 there is no room even for that, and the byte
    // stays as it was.
    EXPECT_EQ(read(nullptr, 16), first_two + hex("1100") + "..<8>");
    EXPECT_EQ(read(nullptr, 13), first_two + ".<8>");
    EXPECT_EQ(read("c", 5), entry("c|3") + "<0>");
    EXPECT_EQ(read("b", 2), "..<28>");
    EXPECT_EQ(read(nullptr, 1), ".<7>");
    EXPECT_EQ(read(nullptr, 2, "*.c_v"), "..<7>");
}

// Even with no entry to store, the first is looked at: it shows what the host meant to pass.
TEST_F(extended_attributes, a_malformed_first_entry_is_refused_before_any_archive_is_opened)
{
    // Without a NUL there is nothing to divide name from value. The missing archive gives the same
    // error as the existing one, which shows that the check comes first.
    const std::string malformed = entry("no name");
    for (const char* archive : {"a.c", "missing.c"})
        for (const int count : {0, 1})
            EXPECT_EQ(VeskPutExtRevAttribute(by_name, archive, "1.1", malformed.data(), count),
                      VESK_E_INVALID_PARAMETER)
                << archive << ' ' << count;
    EXPECT_EQ(read_file("a.c_v"), sample());
}

TEST_F(extended_attributes, a_wildcard_gives_them_to_each_archive_up_to_the_first_failure)
{
    // The second entry is malformed, so the valid first one must not be stored either.
    EXPECT_EQ(store("a.c", "1.1", {"a|1", "no name"}), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(read_file("a.c_v"), sample());
    EXPECT_EQ(store("*.h_v", "1.1", {"a|1"}), VESK_E_ARCHIVE_NOT_FOUND);

    // An older value in the first archive shows that the wildcard call replaces as well as adds.
    ASSERT_EQ(store("a.c", "1.1", {"a|old"}), VESK_OK);
    write_file("b.c_v", sample());
    // Has no revision 1.1, so the run stops here: a.c_v and b.c_v keep their new attributes, and
    // d.c_v is never reached.
    write_file("c.c_v", bytes::archive_of({"2.0"}));
    write_file("d.c_v", sample());
    EXPECT_EQ(store("*.c_v", "1.1", {"a|1"}), VESK_E_NO_REVISION);
    for (const char* archive : {"a.c_v", "b.c_v"})
        EXPECT_EQ(read(nullptr, 5, archive), entry("a|1") + "<0>");
    EXPECT_EQ(read_file("d.c_v"), sample());
}

} // namespace
} // namespace vesk::test
