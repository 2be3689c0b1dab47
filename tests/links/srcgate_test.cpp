/*
 * Tests the version-control gate in two ways: a recording double of the REVISION library shows
 * which requests reach it and how its answers are read, and a working library then stores and
 * restores real files. Choosing a system comes first, since it resets the settings; directories,
 * author, window and help file follow, and the file operations build their requests from these.
 * Results come back in the fileinfo records, which the helpers fill beforehand and turn into text
 * for comparison.
 */
#include "srcgate.h"

#include "links/fields.h"
#include "links/srcgate/revision_interface.h"
#include "tests/links/link_test.h"

#include <cstring>

namespace vesk::test {
namespace {

using links::store_field;

// 7 is neither 0 nor 1, the values that an operation stores, so a record that still reads this way
// was not written to.
const std::string untouched = "r|l|d|7";

std::vector<fileinfo> records(const texts& names)
{
    std::vector<fileinfo> files(names.size(), {"", "r", "l", "d", 7});
    for (std::size_t index = 0; index < names.size(); ++index)
        store_field(files[index].FileName, names[index]);
    return files;
}

texts outcomes(const std::vector<fileinfo>& files)
{
    texts all;
    for (const fileinfo& file : files)
        all.push_back(std::string(file.Revision) + '|' + file.Label + '|' + file.Description + '|' +
                      std::to_string(file.Success));
    return all;
}

class srcgate : public link_test {
protected:
    srcgate()
    {
        usual_answer = 1;
        install_double("REVISION");
        // The settings file must exist: the gate adds to it but does not create it.
        write_file("home/MKSRCS.RC", "");
    }

    void start()
    {
        // Choosing the system again drops the earlier window, author and help file, so tests call
        // this before they set them.
        ASSERT_EQ(VCSETVC(VC_MKS), 1);
        ASSERT_EQ(VCSETDIRECTORIES("C:\\W", "C:\\A"), 1);
        calls();
    }
};

TEST_F(srcgate, starts_and_ends_revision)
{
    EXPECT_EQ(VCISINITIALIZED(), 0);
    EXPECT_EQ(VCSETVC(VC_MKS), 1);
    EXPECT_EQ(VCISINITIALIZED(), 1);
    VCTERMINATE();
    EXPECT_THAT(calls(), ElementsAre("load", "RCINITIALIZE 1", "RCTERMINATE 1"));
    EXPECT_EQ(VCINITIALIZE(), 1);
    EXPECT_EQ(VCISINITIALIZED(), 0);

    answers = {0};
    EXPECT_EQ(VCSETVC(VC_MKS), 0);
    // Besides answering 1, RCINITIALIZE has to leave a version other than 0 in the record.
    // 0x80000000 would be negative as a signed number and must pass too.
    for (const std::uint32_t version : {0x80000000U, 0U}) {
        change_record = [&](const std::string&, void* record) {
            static_cast<RcInitStruct*>(record)->apiVersion = version;
        };
        EXPECT_EQ(VCSETVC(VC_MKS), version != 0);
        EXPECT_EQ(VCISINITIALIZED(), version != 0);
    }
    VCTERMINATE();
    EXPECT_EQ(calls(), texts(3, "RCINITIALIZE 1"));
}

TEST_F(srcgate, fails_without_a_whole_revision_library)
{
    std::filesystem::remove("home/REVISION");
    EXPECT_EQ(VCSETVC(VC_MKS), 0);
    install_double_without_last_entries("REVISION");
    EXPECT_EQ(VCSETVC(VC_MKS), 0);
    EXPECT_THAT(calls(), ElementsAre("load", "unload"));

    VCSETDIRECTORIES("w", "a");
    EXPECT_EQ(VCMKSCHECKIN(records({"a"}).data(), 1), 0);
}

TEST_F(srcgate, other_systems_keep_settings_and_touch_nothing)
{
    auto files = records({"a"});
    for (const vctype system : {0, 2, 3}) {
        EXPECT_EQ(VCSETVC(system), system == VC_VESK);
        EXPECT_EQ(VCGETWORKDIRECTORY(), nullptr);
        EXPECT_EQ(VCSETDIRECTORIES("w", ""), 0);
        // The stored directory comes back in as the argument, so the gate must not destroy the old
        // value before it has copied from it.
        EXPECT_EQ(VCSETDIRECTORIES(VCGETWORKDIRECTORY(), "a"), system == VC_VESK);
        EXPECT_STREQ(VCGETWORKDIRECTORY(), "w");
        EXPECT_EQ(VCCHECKIN(files.data(), 1), 0);
        EXPECT_EQ(VCCHECKOUT(files.data(), 1), 0);
        VCTERMINATE();
    }
    EXPECT_THAT(outcomes(files), ElementsAre(untouched));
    EXPECT_THAT(calls(), IsEmpty());
    EXPECT_EQ(read_file("home/MKSRCS.RC"), "");
}

TEST_F(srcgate, enters_each_pair_of_directories_once)
{
    // An entry may take 511 bytes with its newline. The fixed part and the newline take 14, which
    // leaves 497 for the archive; one more is refused.
    const std::string longest(511 - std::strlen("worktoarch w=\n"), 'a');
    // An existing entry counts whatever its case or line ending, but it must be a whole line: w=ab
    // is no match for w=a, and an entry behind 511 other characters is not a line of its own. A
    // last line without newline is ended first and the entry written anew. Line breaks inside a
    // directory are refused, as they would start further lines.
    const struct {
        std::string before, work, archive;
        int answer;
        std::string added;
    } cases[] = {
        {"other\n", "w", "a", 1, "worktoarch w=a\n"},
        {"x\nWORKTOARCH W=A\ny\n", "w", "a", 1, ""},
        {"worktoarch w=a\r\n", "w", "a", 1, ""},
        {"worktoarch w=ab\n", "w", "a", 1, "worktoarch w=a\n"},
        {"worktoarch w=a", "w", "a", 1, "\nworktoarch w=a\n"},
        {std::string(511, '#') + "worktoarch w=a\n", "w", "a", 1, "worktoarch w=a\n"},
        {"", "w", longest, 1, "worktoarch w=" + longest + "\n"},
        {"", "w", longest + "a", 0, ""},
        {"", "", "a", 0, ""},
        {"", "w\nworktoarch x", "a", 0, ""},
        {"", "w", "a\rb", 0, ""},
    };
    start();
    for (const auto& [before, work, archive, answer, added] : cases) {
        write_file("home/MKSRCS.RC", before);
        EXPECT_EQ(VCSETDIRECTORIES(work.c_str(), archive.c_str()), answer) << work << archive;
        EXPECT_EQ(read_file("home/MKSRCS.RC"), before + added);
    }

    std::filesystem::remove("home/MKSRCS.RC");
    // Without the settings file the call fails, yet the work directory is kept.
    EXPECT_EQ(VCSETDIRECTORIES("kept", "a"), 0);
    EXPECT_STREQ(VCGETWORKDIRECTORY(), "kept");
    EXPECT_THAT(list_files("home"), ElementsAre("REVISION"));
}

TEST_F(srcgate, check_in_passes_the_settings_and_reports_what_was_stored)
{
    start();
    EXPECT_EQ(VCSETWINDOW(77), 77);
    VCSETAUTHOR(std::string(60, 'x').c_str());
    EXPECT_EQ(VCSETHELPFILE("a.hlp"), 1);
    // Plays the library changing the request during check-in. One request serves all files of a
    // call: beta, edited and the 9 set here for the first file turn up in the parameters of the
    // second, in place of its own description d.
    change_record = [](const std::string& entry, void* record) {
        auto* request = static_cast<RcCheckInStruct*>(record);
        if (entry == "RCCHECKINFILE") {
            store_field(request->number, "1.5");
            store_field(request->label, "beta");
            store_field(request->revDesc, "edited");
            request->locked = 9;
        }
    };
    auto files = records({"a.c", "b.c"});
    store_field(files[0].Description, "why");
    EXPECT_EQ(VCCHECKIN(files.data(), 2), 1);
    const std::string author = " '" + std::string(49, 'x') + "' ";
    EXPECT_THAT(calls(),
                ElementsAre(R"(RCGETCHECKINPARAMS 'C:\W\a.c' {1 77 '' '')" + author +
                                "'why' {0 0 2 2 0 8 8 0 0 0 1 0 0} null 'a.hlp' {0 0 0 0} 0 0}",
                            R"(RCCHECKINFILE 'C:\W\a.c')",
                            R"(RCGETCHECKINPARAMS 'C:\W\b.c' {1 77 'beta' '')" + author +
                                "'edited' {9 0 2 2 0 8 8 0 0 0 1 0 0} null 'a.hlp' {0 0 0 0} 1 0}",
                            R"(RCCHECKINFILE 'C:\W\b.c')"));
    EXPECT_EQ(outcomes(files), texts(2, "1.5|beta|edited|1"));

    start();
    EXPECT_EQ(VCMKSCHECKIN(records({"a.c"}).data(), 1), 1);
    EXPECT_EQ(calls().at(0), R"(RCGETCHECKINPARAMS 'C:\W\a.c' {1 0 '' '' 'unknown' 'd' )"
                             "{0 0 8 2 0 8 8 0 0 0 1 0 0} null null {0 0 0 0} 0 0}");
}

TEST_F(srcgate, check_out_reports_a_number_or_a_label)
{
    start();
    VCSETWINDOW(77);
    VCSETHELPFILE("a.hlp");
    // done picks a case per file: the first goes by default revision, the second by number, the
    // third by neither. The first two report X as revision and the third as label, and the fields
    // not reported are emptied.
    int done = 0;
    change_record = [&](const std::string& entry, void* record) {
        auto* request = static_cast<RcCheckOutStruct*>(record);
        if (entry == "RCCHECKOUTFILE") {
            store_field(request->revision, "X");
            request->byDefaultRev = done == 0;
            request->byRevNumber = done++ == 1;
        }
    };
    auto files = records({"a.c", "b.c", "c.c"});
    EXPECT_EQ(VCCHECKOUT(files.data(), 3), 1);
    EXPECT_THAT(outcomes(files), ElementsAre("X|||1", "X|||1", "|X||1"));
    EXPECT_THAT(
        first(3, calls()),
        ElementsAre(
            R"(RCGETCHECKOUTPARAMS 'C:\W\a.c' {1 77 {2 1 1} '' {2 1 2 8 8 4} null 'a.hlp' {0 0} 0})",
            R"(RCCHECKOUTFILE 'C:\W\a.c')",
            R"(RCGETCHECKOUTPARAMS 'C:\W\b.c' {1 77 {1 0 1} 'X' {2 1 2 8 8 4} null 'a.hlp' {0 0} 1})"));

    // A new call starts a new request: the X carried over to the second file above is gone.
    EXPECT_EQ(VCMKSCHECKOUT(files.data(), 1), 1);
    EXPECT_THAT(calls().at(0), HasSubstr("{2 1 1} '' {2 1 8 8 8 4} null 'a.hlp' {0 0} 0}"));
}

TEST_F(srcgate, a_file_is_done_skipped_failed_or_stops_the_rest)
{
    start();
    for (const auto operation : {VCCHECKIN, VCCHECKOUT}) {
        for (const std::uint32_t stop : {0, 4}) {
            auto files = records({"done", "skipped", "too", "failed", "stopped", "later"});
            // Each file takes an answer for its parameters and, if that is 1, another for the
            // operation. The first gets 1 and 5, and 5 counts as success; 2 and 3 skip a file and
            // leave its record alone; the fourth gets 1 and 0 and fails. Then 0 or 4 stops the
            // rest, so the last record is set to 0 without a call. That makes 7 calls.
            answers = {1, 5, 2, 3, 1, 0, stop};
            EXPECT_EQ(operation(files.data(), 6), 0);
            EXPECT_THAT(outcomes(files), ElementsAre(::testing::EndsWith("|1"), untouched,
                                                     untouched, "r|l|d|0", "r|l|d|0", "r|l|d|0"));
            EXPECT_EQ(calls().size(), 7U);
        }
        answers = {1, 0};
        // A failed file shows in its record only; unlike a stop, it does not make the operation
        // answer 0.
        EXPECT_EQ(operation(records({"failed"}).data(), 1), 1);
        EXPECT_EQ(operation(nullptr, 0), 1);
        EXPECT_EQ(calls().size(), 2U);
    }
}

TEST_F(srcgate, passes_on_nothing_of_a_request_that_is_not_whole)
{
    const auto expect_refused = [&](auto operation, std::vector<fileinfo> files) {
        EXPECT_EQ(operation(files.data(), 2), 0);
        EXPECT_EQ(files[0].Success + files[1].Success, 0);
        EXPECT_THAT(calls(), IsEmpty());
    };
    start();
    auto files = records({"a", "b"});
    // One field without a terminator refuses the request as a whole before the library is called,
    // and both records are marked 0.
    std::memset(files[0].Description, 'x', sizeof files[0].Description);
    expect_refused(VCCHECKIN, files);
    std::memset(files[1].FileName, 'x', sizeof files[1].FileName);
    expect_refused(VCCHECKOUT, files);
    EXPECT_EQ(VCCHECKIN(nullptr, 1), 0);

    // 4090 characters, a separator and "too-long" make 4099, too many for a path. The shorter
    // first name is not passed on either.
    VCSETDIRECTORIES(std::string(4090, 'w').c_str(), "a");
    expect_refused(VCCHECKIN, records({"a", "too-long"}));
    VCINITIALIZE();
    expect_refused(VCMKSCHECKOUT, records({"a", "b"}));
}

class srcgate_with_standin : public link_test {
protected:
    srcgate_with_standin()
    {
        install_standins();
        EXPECT_EQ(VCSETVC(VC_MKS), 1);
    }
};

TEST_F(srcgate_with_standin, gives_back_the_newest_of_what_was_checked_in)
{
    // The work directory has = in its name, the character that also parts the two directories of
    // an entry.
    ASSERT_EQ(VCSETDIRECTORIES(path_of("w=x").c_str(), path_of("arc").c_str()), 1);
    VCSETAUTHOR("ann");
    // Zero bytes, line ends and 1A must come back unchanged, so the contents may not be treated as
    // text.
    const std::string binary = hex("00 FF 0D 0A 1A");
    const std::string longest(2047, 'd');
    write_file("w=x/a.c", "one\n");
    write_file("w=x/sub/b.bin", binary);
    write_file("outside", "x");
    auto files = records({"a.c", "sub\\b.bin", "missing", "..\\outside"});
    EXPECT_EQ(VCCHECKIN(files.data(), 4), 1);
    EXPECT_THAT(outcomes(files), ElementsAre("1.1||d|1", "1.1||d|1", "r|l|d|0", "r|l|d|0"));

    write_file("w=x/a.c", "two\n");
    store_field(files[0].Description, longest);
    EXPECT_EQ(VCCHECKIN(files.data(), 1), 1);
    EXPECT_EQ(read_file("arc/a.c,1.2.log"), "ann\n" + longest + "\n");
    EXPECT_EQ(read_file("arc/a.c,1.1"), "one\n");

    std::filesystem::remove_all("w=x");
    // Three of the four records are passed, so the last keeps its result from the check-in. The
    // deleted directories are made anew.
    EXPECT_EQ(VCCHECKOUT(files.data(), 3), 1);
    EXPECT_THAT(outcomes(files), ElementsAre("1.2|||1", "1.1|||1", "r|l|d|0", "r|l|d|0"));
    EXPECT_THAT(list_files("w=x"), ElementsAre("a.c", "sub/b.bin"));
    EXPECT_EQ(read_file("w=x/a.c"), "two\n");
    EXPECT_EQ(read_file("w=x/sub/b.bin"), binary);
}

TEST_F(srcgate_with_standin, keeps_projects_apart_also_on_drives)
{
    set_environment("VESK_DRIVES", ("C=" + root.native()).c_str());
    write_file("w/a", "first");
    write_file("w2/a", "second");
    // W is the beginning of W2, and W2 is entered first, so finding a project by the beginning of
    // its name would take the wrong archive.
    ASSERT_EQ(VCSETDIRECTORIES("C:\\W2", "C:\\arc2"), 1);
    ASSERT_EQ(VCSETDIRECTORIES("C:\\W", "C:\\arc"), 1);
    VCCHECKIN(records({"A"}).data(), 1);
    ASSERT_EQ(VCSETDIRECTORIES("c:\\w2", "c:\\ARC2"), 1);
    VCCHECKIN(records({"A"}).data(), 1);
    EXPECT_EQ(read_file("arc/a,1.1"), "first");
    EXPECT_EQ(read_file("arc2/a,1.1"), "second");

    write_file("w2/a", "spoilt");
    auto files = records({"a"});
    VCCHECKOUT(files.data(), 1);
    EXPECT_EQ(read_file("w2/a"), "second");
}

} // namespace
} // namespace vesk::test
