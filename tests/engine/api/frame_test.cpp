// What every operation has in common: the start-up, the streams, the trace and the way it ends.
#include "engine/framework/config/settings.h"
#include "platform/mailbox.h"
#include "tests/support/engine.h"

#include <span>

namespace vesk::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// The default size of a cache block, which the last row of the refused-cache test expects in
// cache_settings when no option has changed it. The tests that leave the block size alone build
// their memory bounds from it.
constexpr long long block_size = 4096;
// Allowance above the blocks themselves. With 256 blocks the high water must lie from 1,048,576 up
// to, but not including, 1,114,112 bytes.
constexpr long long records_room = 64 * 1024;

class frame : public engine_test {
protected:
    // A front end's vector of these words, closed by a null.
    static std::vector<char*> command_line(std::span<std::string> words)
    {
        // The pointers lead into the strings' own buffers, so the words must outlive the vector
        // and must not be changed while it is in use.
        std::vector<char*> vector;
        for (std::string& word : words)
            vector.push_back(word.data());
        // The null makes the vector one longer than the count passed beside it, so callers take
        // the count from the words and not from vector.size().
        vector.push_back(nullptr);
        return vector;
    }

    // The most memory that the block cache has held, as the benchmark report gives it; -1 without
    // it.
    long long cache_high_water()
    {
        // Empties what has been captured so far, so that the text searched below is the benchmark
        // report alone. The tests that need the figure pass -xbmmem beforehand.
        output();
        bench_rpt();
        const std::string report = output();
        const std::string figure = "VMFM   HWM  : ";
        const std::size_t at = report.find(figure);
        // stoll skips the blanks before the number and stops at the first character after it, so
        // the rest of the report does no harm. An answer of -1 fails the callers' lower bounds.
        return at == std::string::npos ? -1 : std::stoll(report.substr(at + figure.size()));
    }

    // Checks in two revisions of a text of about 47 bytes a line, one line in a thousand changed,
    // and reads both back; answers the older.
    static std::string check_in_and_out(int lines)
    {
        std::string older, newer;
        for (int line = 0; line < lines; ++line) {
            const std::string text =
                "line " + std::to_string(line) + " of a text that passes through the cache\n";
            older += text;
            newer += line % 1000 == 7 ? "changed\n" : text;
        }
        add_revision("a.txt", older);
        add_revision("a.txt", newer);
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts, which can be
        // megabytes long, when they differ.
        EXPECT_TRUE(get("a.txt", "1.1") == older);
        EXPECT_TRUE(get("a.txt") == newer);
        return older;
    }
};

TEST_F(frame, the_first_call_starts_the_engine_under_the_hosts_name)
{
    EXPECT_EQ(VeskInit("editor"), VESK_OK);
    // The second start is refused and must leave the first name in force, which the prefix of the
    // error message below confirms.
    EXPECT_EQ(VeskInit("other"), VESK_E_DLL_INUSE);
    EXPECT_STREQ(uid, "ann");

    output();
    EXPECT_NE(check_out("missing.txt"), VESK_OK);
    EXPECT_THAT(output(), StartsWith("editor: "));
}

TEST_F(frame, a_start_that_failed_is_tried_again)
{
    std::filesystem::create_directory("home");
    set_environment("VESK_HOME", path_of("home").c_str());
    // The home folder is still empty here. The same query succeeds once the configuration library
    // lies in it, with no VeskInit or VeskCloseAll in between, so the failure is not remembered.
    EXPECT_NE(VeskQueryConfiguration("", nullptr, 0, 0), VESK_OK);

    std::filesystem::copy(built("lib/vesk/veskcfg.dll"), "home");
    EXPECT_EQ(VeskQueryConfiguration("", nullptr, 0, 0), VESK_OK);
}

TEST_F(frame, a_name_that_a_front_end_has_set_is_kept)
{
    // Set directly, as a front end does, and not through VeskInit; closing must not clear it.
    prog = "front";
    EXPECT_EQ(VeskCloseAll(), VESK_OK);
    EXPECT_STREQ(prog, "front");
}

TEST_F(frame, closing_all_heeds_the_environment_again_and_restarts_a_nameless_engine)
{
    // Even with an empty value the variable turns questions off: the first check-out below answers
    // VESK_E_PROMPT, where an engine started without it would answer VESK_E_USER_ABORTED.
    set_environment("VESK_DEBUG_NOPROMPT", "");
    set_environment("VESK_DEBUG_TRACE", "1");
    // Text already in the log shows that the trace asked for by the environment is appended. The
    // pattern also requires the trace's own opening to be listed before the VeskInit that caused
    // it.
    write_file("veskqdx.log", "earlier\n");
    ASSERT_EQ(VeskInit(""), VESK_OK);
    EXPECT_THAT(read_file("veskqdx.log"),
                ContainsRegex("^earlier\nVeskDiagnosticEnable, .*\nVeskInit, "));

    add_revision("a.txt", "one\n");
    write_file("a.txt", "mine\n");
    EXPECT_EQ(check_out("a.txt"), VESK_E_PROMPT);
    // Overrides the environment for the running engine. The question is then put, and with no host
    // callback to answer it the check-out counts as aborted by the user.
    ASSERT_EQ(VeskSetGlobalParameter(VESK_PROMPTING_ON), VESK_OK);
    EXPECT_EQ(check_out("a.txt"), VESK_E_USER_ABORTED);

    ASSERT_EQ(VeskCloseAll(), VESK_OK);
    // The engine is already running again after the close, hence the refusal, but as it has no
    // name yet it still takes this one.
    EXPECT_EQ(VeskInit("named"), VESK_E_DLL_INUSE);
    EXPECT_STREQ(prog, "named");
    // VESK_E_PROMPT once more: the close dropped the VESK_PROMPTING_ON set above and read the
    // environment afresh.
    EXPECT_EQ(check_out("a.txt"), VESK_E_PROMPT);
}

// Neither an option nor a directive sets a cache that the block-file layer refuses, so the settings
// are made so here.
TEST_F(frame, a_front_ends_start_that_failed_does_not_answer_success)
{
    cache_settings.block_size = 0;
    // vcs_init answers 1 for success and 0 for failure, unlike the Vesk calls, which answer
    // VESK_OK or an error code.
    EXPECT_EQ(vcs_init("front"), 0);
}

TEST_F(frame, the_user_and_the_source_are_given_together_or_not_at_all)
{
    // Both buffers fit their answers exactly: 4 bytes for "ann" and 6 for "VCSID", each with its
    // closing null. One byte less for the source is therefore already an overflow.
    char user[] = "???";
    char source[] = "?????";
    int16_t number = -1;
    EXPECT_EQ(VeskGetUserInfo(user, sizeof user, nullptr, 0, &number), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskGetUserInfo(user, sizeof user, source, sizeof source - 1, &number),
              VESK_E_BUFFER_OVERFLOW);
    // The user's buffer was large enough in the call that failed, yet it is untouched: both sizes
    // are checked before either text is copied.
    EXPECT_STREQ(user, "???");
    EXPECT_EQ(VeskGetUserInfo(user, sizeof user, source, sizeof source, &number), VESK_OK);
    EXPECT_STREQ(user, "ann");
    EXPECT_STREQ(source, "VCSID");
    EXPECT_EQ(number, VESK_ID_VCSID);
}

TEST_F(frame, texts_are_copied_whole_or_not_at_all)
{
    char buffer[64] = "untouched";
    EXPECT_EQ(IDENT(buffer, 2), 1);
    // "VESK_E_NO_MEMORY" has 16 characters, so 16 bytes leave no room for the closing null and 17
    // are just enough.
    EXPECT_EQ(VeskGetErrorMessage(VESK_E_NO_MEMORY, buffer, 16), VESK_E_BUFFER_OVERFLOW);
    EXPECT_STREQ(buffer, "untouched");

    EXPECT_EQ(VeskGetErrorMessage(VESK_E_NO_MEMORY, buffer, 17), VESK_OK);
    EXPECT_STREQ(buffer, "VESK_E_NO_MEMORY");
    EXPECT_EQ(VeskGetErrorMessage(VESK_E_WRITE_FAILED, buffer, 64), VESK_E_INVALID_PARAMETER);
    // A code without a text is the exception to leaving the buffer alone on failure: the call
    // answers an error and still writes this word.
    EXPECT_STREQ(buffer, "Undefined");
    EXPECT_EQ(IDENT(buffer, sizeof buffer), 0);
    EXPECT_THAT(buffer, HasSubstr("5.2"));
}

TEST_F(frame, the_two_streams_go_where_they_are_sent)
{
    ASSERT_EQ(VeskRedirectOutput("out", VESK_REDIRECT_OUTPUT), VESK_OK);
    // Sent while only the output stream is redirected, so it must turn up neither in "out" nor in
    // "err".
    errmsg("lost");
    ASSERT_EQ(VeskRedirectOutput("err", VESK_REDIRECT_ERROR), VESK_OK);
    Report(VESK_TO_OUTPUT, "%s %05d|%-3s|%lx", "a", 7, "b", 255L);
    // quiet silences what Report sends to the error stream, but not errmsg, so "err" holds "loud"
    // alone.
    quiet = 1;
    Report(VESK_TO_ERROR, "silent");
    errmsg("loud");
    EXPECT_EQ(read_file("out"), "a 00007|b  |ff");
    EXPECT_EQ(read_file("err"), "loud");

    quiet = 0;
    // After the plus, "e" takes the error stream along and the rest is the file's name, so both
    // texts land in "both" in the order written. Another letter there, as in "+xfile", is refused.
    ASSERT_EQ(VeskRedirectOutput("+eboth", VESK_REDIRECT_OUTPUT), VESK_OK);
    Report(VESK_TO_OUTPUT, "one ");
    errmsg("two");
    EXPECT_EQ(read_file("both"), "one two");

    EXPECT_EQ(VeskRedirectOutput("+xfile", VESK_REDIRECT_OUTPUT), VESK_E_BAD_REDIRECT);
    EXPECT_EQ(VeskRedirectOutput("no/folder", VESK_REDIRECT_OUTPUT), VESK_E_ACCESS_DENIED);
}

TEST_F(frame, the_trace_lists_each_call_with_its_arguments)
{
    // Opening needs a named file, so null and the empty name are refused in either mode, and so is
    // the unknown mode 9. Closing takes no name and fails below only because no trace is open.
    const uint16_t opening_modes[] = {VESK_TRACE_WRITE, VESK_TRACE_APPEND, 9};
    for (const uint16_t mode : opening_modes)
        for (const char* file : {static_cast<const char*>(nullptr), ""})
            EXPECT_EQ(VeskDiagnosticEnable(file, mode, 0), VESK_E_INVALID_PARAMETER) << mode;
    EXPECT_EQ(VeskDiagnosticEnable(nullptr, VESK_TRACE_CLOSE, 0), VESK_E_DIAG_FILE);
    ASSERT_EQ(VeskDiagnosticEnable("trace", VESK_TRACE_WRITE, VESK_TRACE_CALLS), VESK_OK);
    // One trace at a time: a second opening fails and leaves the first running, as the call listed
    // afterwards shows.
    EXPECT_EQ(VeskDiagnosticEnable("other", VESK_TRACE_WRITE, 0), VESK_E_DIAG_FILE);
    VeskRegisterEvent(VESK_EVENT_PRE_GET, 1, "true");
    ASSERT_EQ(VeskDiagnosticEnable(nullptr, VESK_TRACE_CLOSE, 0), VESK_OK);
    VeskUnRegisterEvent(VESK_EVENT_PRE_GET);

    // Arguments are numbered from 1, numbers stand in decimal and strings in quotes. The call made
    // after the close must be missing.
    EXPECT_THAT(read_file("trace"),
                ContainsRegex("VeskRegisterEvent, [^\n]+\n 1: 4\n 2: 1\n 3: \"true\"\n"));
    EXPECT_THAT(read_file("trace"), Not(HasSubstr("VeskUnRegisterEvent")));
}

TEST_F(frame, a_question_is_answered_by_the_host_or_not_at_all)
{
    add_revision("a.txt", "one\n");
    write_file("a.txt", "mine\n");
    EXPECT_EQ(check_out("a.txt"), VESK_E_USER_ABORTED);
    answer_questions(VESK_REPLY_CANCEL);
    EXPECT_EQ(check_out("a.txt"), VESK_E_USER_ABORTED);

    answer_questions(VESK_REPLY_YES);
    // With prompting off the question never reaches the host, so its ready "yes" does not count
    // and the workfile stays as it was.
    ASSERT_EQ(VeskSetGlobalParameter(VESK_PROMPTING_OFF), VESK_OK);
    EXPECT_EQ(check_out("a.txt"), VESK_E_PROMPT);
    EXPECT_EQ(get_user_line(nullptr, 0), VESK_E_PROMPT);
    EXPECT_EQ(read_file("a.txt"), "mine\n");

    // Consent given beforehand needs no question, so the check-out goes ahead and overwrites the
    // file even though prompting is still off.
    affirmative = 1;
    EXPECT_EQ(check_out("a.txt"), VESK_OK);
    EXPECT_EQ(read_file("a.txt"), "one\n");
}

TEST_F(frame, a_callback_can_end_the_operation_in_four_ways)
{
    constexpr int out_of_memory = 0x200E;
    // The first callback ends the operation by its return value. The others call an engine
    // function that ends it with its own code; their ", 0" merely gives the lambda a value to
    // return.
    const std::pair<int16_t (*)(), int> ways[] = {
        {[]() -> int16_t { return 1; }, VESK_E_USER_ABORTED},
        {[]() -> int16_t { return vcs_abort(VESK_E_BAD_DATE, ""), 0; }, VESK_E_BAD_DATE},
        {[]() -> int16_t { return rpt_gen_err(0, out_of_memory), 0; }, VESK_E_NO_MEMORY},
        {[]() -> int16_t { return cc_handler(), 0; }, VESK_E_PROCESS_ABORTED},
    };
    for (const auto& [callback, code] : ways) {
        ASSERT_EQ(VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(callback)), VESK_OK);
        EXPECT_EQ(put("a.txt", "one\n"), code);
        // Each ending must clean up: neither an archive nor a temporary file may remain beside the
        // workfile, or the next round would not start from the same state.
        EXPECT_EQ(list_files(), std::vector<std::string>{"a.txt"});
    }
    // Registering null removes the callback. Without this the last one would also end the check-in
    // expected to succeed below.
    EXPECT_EQ(VeskRegisterCallback(VESK_CB_YIELD, nullptr), VESK_OK);
    EXPECT_EQ(VeskRegisterCallback(7, nullptr), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(put("a.txt", "one\n"), VESK_OK);
}

// With lines of a byte or two, reading and writing alone would yield far too seldom. A comparison
// goes over the lines of both its texts, and a merge makes two comparisons.
TEST_F(frame, long_work_yields_for_each_8192_lines_or_64_kilobytes)
{
    // 131,072 lines, or 16 yields per text by the count of lines. The base is also 131,072 bytes,
    // which is just two yields by the count of bytes.
    constexpr int line_count = 16 * 8192;
    constexpr int per_text = line_count / 8192;
    std::string base, mine, theirs;
    for (int line = 0; line < line_count; ++line) {
        base += '\n';
        mine += line % 1000 == 1 ? "c\n" : "\n";
        // The changes in "theirs" lie two lines after those in "mine", with an unchanged line
        // between, so the merge is expected to finish with VESK_OK.
        theirs += line % 1000 == 3 ? "d\n" : "\n";
    }
    write_file("base", base);
    write_file("mine", mine);
    write_file("theirs", theirs);
    add_revision("a.txt", base);
    ASSERT_EQ(lock("a.txt"), VESK_OK);
    // Static, because a lambda registered as a plain function pointer cannot capture anything.
    static int calls;
    const auto count = []() -> int16_t {
        ++calls;
        return 0;
    };
    VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(+count));

    const std::tuple<const char*, std::function<int()>, int> works[] = {
        {"check-in", [&] { return put("a.txt", mine); }, 2 * per_text},
        {"check-out", [] { return check_out("a.txt", {.revision = "1.1"}); },
         line_count / (64 * 1024)},
        {"difference report",
         [] {
             return VeskReportDifferences(VESK_NO_HANDLE, "base", nullptr, "mine", nullptr,
                                          "report", 0, 0, 0, nullptr, 0);
         },
         2 * per_text},
        {"merge",
         [] {
             return VeskMerge(VESK_NO_HANDLE, "base", nullptr, "mine", nullptr, "theirs", nullptr,
                              "merged", 0);
         },
         4 * per_text},
    };
    for (const auto& [name, work, least] : works) {
        calls = 0;
        ASSERT_EQ(work(), VESK_OK) << name;
        // A lower bound, since reading and writing may add yields of their own. It asks 32 of the
        // check-in and the report, 2 of the check-out and 64 of the merge.
        EXPECT_GE(calls, least) << name;
    }
}

TEST_F(frame, a_failure_inside_a_callback_ends_only_the_inner_operation)
{
    // Starts as VESK_OK so that the error expected below also proves that the callback ran.
    static int inner = VESK_OK;
    listen_to_changes([](const heard_change&) {
        inner = VeskMakeDB("site.db", "missing.txt", nullptr);
        return 0;
    });
    EXPECT_EQ(put("a.txt", "one\n"), VESK_OK);
    EXPECT_EQ(inner, VESK_E_FILE_NOT_FOUND);
    EXPECT_EQ(get("a.txt"), "one\n");
}

TEST_F(frame, a_catalog_replaces_the_built_in_texts)
{
    // One set, with the one message 977.
    write_file("own.cat", hex("32 32 89 34 01000000 0100 0000") + std::string(72, '\0') +
                              hex("01000000 0100 5E000000  D1030000 68000000 0500") + "nein." +
                              '\0');
    ASSERT_EQ(vcs_init("front"), 1);
    vcs_setlocale();
    // A catalog that cannot be opened answers null, and the next attempt is not hindered by it.
    EXPECT_EQ(vcs_catopen("./missing.cat", VESK_CATALOG_ON_DEMAND), nullptr);
    ASSERT_NE(vcs_catopen("./own.cat", VESK_CATALOG_ON_DEMAND), nullptr);
    EXPECT_STREQ(vcs_catgets(1, 977, "built in"), "nein.");
    // A number that the catalog lacks falls back to the text the caller passes, and so does every
    // number once the catalog is closed.
    EXPECT_STREQ(vcs_catgets(1, 978, "built in"), "built in");
    vcs_catclose();
    EXPECT_STREQ(vcs_catgets(1, 977, "built in"), "built in");
}

TEST_F(frame, benchmark_options_are_taken_out_and_ask_for_a_report)
{
    output();
    BenchReport();
    EXPECT_THAT(output(), IsEmpty());

    // A number beyond its 16 bits leaves its option to the front end.
    std::string words[] = {"front",           "-xbmio:title",          "file",
                           "-xmemlimit=64",   "-xmemlimit=4294967297", "-xmemlimit=70000",
                           "-xvmaxblks=4096", "-xvmaxblks=65536",      "-xvblksize=-1"};
    std::vector<char*> vector = command_line(words);
    auto count = static_cast<int16_t>(std::size(words));
    EXPECT_EQ(BenchInit(&count, vector.data()), 1);
    // Three of the nine words are taken: the title, the limit of 64 and the 4096 blocks. Cut to 32
    // bits, 4294967297 would pass for 1, and cut to 16 bits, 65536 would pass for 0.
    ASSERT_EQ(count, 6);
    EXPECT_THAT(std::vector<std::string>(vector.begin(), vector.begin() + count),
                ElementsAre("front", "file", "-xmemlimit=4294967297", "-xmemlimit=70000",
                            "-xvmaxblks=65536", "-xvblksize=-1"));
    // The closing null moves down with the words that are left, so the front end can go by either
    // the count or the null.
    EXPECT_EQ(vector[count], nullptr);
    EXPECT_EQ(bnchinit(count, vector.data()), 0);

    add_revision("a.txt", "one\n");
    output();
    bench_rpt();
    EXPECT_THAT(output(), ContainsRegex("^[|][*][*] title .*VIO perm out: [1-9].*limit: 64K\n$"));
}

TEST_F(frame, the_cache_holds_a_megabyte_and_a_text_of_many_passes_through_it)
{
    std::string words[] = {"front", "-xbmmem"};
    char* vector[] = {words[0].data(), words[1].data(), nullptr};
    ASSERT_EQ(bnchinit(2, vector), 1);
    // About 5 million bytes per revision, nearly five times the cache, so blocks have to be reused
    // for the high water to stay within the bounds below.
    check_in_and_out(100'000);

    // 256 blocks, and the small records of the files opened.
    const long long block_memory = cache_high_water();
    EXPECT_GE(block_memory, 256 * block_size);
    EXPECT_LT(block_memory, 256 * block_size + records_room);
}

// A front end that asks for fewer blocks than the default minimum gets a cache of that many.
TEST_F(frame, a_cache_below_the_default_minimum_serves)
{
    std::string words[] = {"front", "-xvmaxblks=64", "-xbmmem"};
    char* vector[] = {words[0].data(), words[1].data(), words[2].data(), nullptr};
    ASSERT_EQ(bnchinit(3, vector), 1);
    add_revision("a.txt", "one\n");
    EXPECT_TRUE(get("a.txt") == "one\n");

    const long long block_memory = cache_high_water();
    // A text of four bytes cannot fill 64 blocks, so the cache holds its least number from the
    // start. The bounds are 262,144 and 327,680 bytes.
    EXPECT_GE(block_memory, 64 * block_size);
    EXPECT_LT(block_memory, 64 * block_size + records_room);
}

// The layer takes no block of no bytes and no cache without blocks; such an option is left to the
// front end. Any other size is taken, however large the cache that it allows.
TEST_F(frame, a_cache_that_the_block_layer_cannot_take_is_left_to_the_front_end)
{
    const struct {
        std::vector<std::string> options;
        std::vector<std::string> left;
        std::pair<int, int> sizes; // of a block, and the most blocks
    } cases[] = {
        {{"-xvblksize=65535", "-xvmaxblks=65535"}, {}, {65535, 65535}},
        {{"-xvmaxblks=8192", "-xvblksize=65535"}, {}, {65535, 8192}},
        {{"-xvmaxblks=1", "-xvblksize=1"}, {}, {1, 1}},
        {{"-xvmaxblks=0", "-xvblksize=0"}, {"-xvmaxblks=0", "-xvblksize=0"}, {4096, 256}},
    };
    // Each case is copied, because the program's name is inserted into its lists and the vector
    // needs words that can be written to.
    for (auto each : cases) {
        // Settings outlast a case. Without the reset the last one would find the block size of 1
        // and the single block left by the case before it, and not the defaults.
        cache_settings = {};
        each.options.insert(each.options.begin(), "front");
        std::vector<char*> vector = command_line(each.options);
        auto count = static_cast<int16_t>(std::size(each.options));
        // Sizes alone ask for no report, so the answer is 0 even when the options are taken.
        EXPECT_EQ(BenchInit(&count, vector.data()), 0);
        each.left.insert(each.left.begin(), "front");
        EXPECT_EQ(std::vector<std::string>(vector.begin(), vector.begin() + count), each.left);
        EXPECT_EQ(std::pair(cache_settings.block_size, cache_settings.max_blocks), each.sizes);
    }
}

// The most that the options allow: the cache starts with its usual least number of blocks and grows
// only as the work needs it, and the files' blocks are of an odd size.
TEST_F(frame, the_largest_cache_serves_a_check_in_and_a_check_out)
{
    std::string words[] = {"front", "-xvblksize=65535", "-xvmaxblks=65535", "-xbmmem"};
    std::vector<char*> vector = command_line(words);
    auto count = static_cast<int16_t>(std::size(words));
    ASSERT_EQ(BenchInit(&count, vector.data()), 1);
    // Just the program's name is left, so the three options were accepted together.
    ASSERT_EQ(count, 1);

    const std::string older = check_in_and_out(20'000);
    ASSERT_EQ(check_out("a.txt", {.revision = "1.1", .options = VESK_GET_OVERWRITE}), VESK_OK);
    EXPECT_TRUE(read_file("a.txt") == older);

    const long long block_memory = cache_high_water();
    EXPECT_GE(block_memory, 256 * 65535);
    // Each revision is about a million bytes, some 16 blocks of this size, so the least number of
    // 256 suffices. Staying below 512 shows that the cache does not grow towards the 65,535 it may
    // use.
    EXPECT_LT(block_memory, 512 * 65535);
}

TEST_F(frame, the_devices_notification_is_posted_only_to_a_window)
{
    // Static so that the sink's lambda needs no capture. The four values of a message are appended
    // in one run, which lets the check cover both calls at once.
    static std::vector<std::uint32_t> posted;
    platform::set_window_message_sink([](auto window, auto message, auto word, auto value) {
        posted.insert(posted.end(), {window, message, word, value});
    });
    // Window 0 means no window: nothing may be posted, so the list below holds the second call's
    // message alone.
    VHOOKNOTIFYPROC(0, 1);
    VHOOKNOTIFYPROC(7, 2);
    EXPECT_THAT(posted, ::testing::ElementsAre(7, 0x401, 0, 2));
}

TEST_F(frame, the_entry_points_without_work_leave_no_trace)
{
    // Drops whatever was captured earlier, so the emptiness checked at the end speaks for these
    // three calls.
    output();
    openDiagFile(nullptr);
    tmReport(nullptr);
    EXPECT_EQ(VeskEnvAliases(nullptr), VESK_OK);
    EXPECT_THAT(output(), IsEmpty());
}

} // namespace
} // namespace vesk::test
