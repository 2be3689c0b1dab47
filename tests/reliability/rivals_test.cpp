// Eight writers take turns at one archive while others read, label and compress it.
//
// Every check-in adds one line, so revision 1.N is the first N lines of every later revision. A
// lost update, and a text that mixes two states of the archive, both break that rule.
#include "engine/services/text/text.h"
#include "platform/clock.h"
#include "tests/support/engine.h"

#include <algorithm>
#include <set>
#include <thread>

namespace vesk::test {
namespace {

using ::testing::MatchesRegex;
using ::testing::UnorderedElementsAre;

constexpr int writer_count = 8;
constexpr int turns = 50;
// 1.1 comes from begin(), the rest from the writers: 1 + 8 * 50 = 401.
constexpr int revision_count = 1 + writer_count * turns;
constexpr int revisions_between_chores = 20;
// 401 / 20 = 20 chores, at revisions 20, 40 and so on up to 400.
constexpr int chore_count = revision_count / revisions_between_chores;
constexpr int longest_pause = 32; // milliseconds

constexpr const char* archive = "shared.c_v";
// Lies in the shared folder, so that threads and processes alike can see it.
constexpr const char* give_up_file = "failed";

using role = std::function<void()>;

std::string number(int revision)
{
    return "1." + std::to_string(revision);
}

int line_count(std::string_view text)
{
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

// False when somebody has failed, for whom it is no use to wait.
bool pause(int milliseconds)
{
    platform::sleep_milliseconds(milliseconds);
    return !std::filesystem::exists(give_up_file);
}

// Tries again while the archive is busy or locked.
int persist(const std::function<int()>& operation)
{
    // Waits 1, 2, 4, 8, 16 and then 32 milliseconds each time. The attempts have no limit, so the
    // failure of a rival is what ends a hopeless wait; the busy code then goes back to the caller.
    for (int wait = 1;; wait = std::min(2 * wait, longest_pause)) {
        const int code = operation();
        if ((code != VESK_E_FILE_BUSY && code != VESK_E_LOCKED_REVISION) || !pause(wait))
            return code;
    }
}

// Each role needs a copy name of its own, because the file is overwritten, read and removed here.
std::string fetch(const std::string& copy, const std::string& revision = "")
{
    const get_arguments with{
        .archive = archive, .revision = revision.c_str(), .options = VESK_GET_OVERWRITE};
    EXPECT_EQ(persist([&] { return check_out(copy, with); }), VESK_OK) << revision;
    std::string text = read_file(copy);
    std::filesystem::remove(copy);
    return text;
}

void expect_beginning_of(const std::string& head, const std::string& text, int lines)
{
    // A prefix alone would let a text that is cut short pass, so the final newline and the number
    // of lines are checked too.
    EXPECT_TRUE(head.starts_with(text) && text.ends_with('\n') && line_count(text) == lines)
        << number(lines) << " is\n"
        << text;
}

void write_in_turns(const std::string& user)
{
    const std::string workfile = user + ".c";
    const get_arguments locking{.archive = archive, .user = user.c_str(), .options = VESK_GET_LOCK};
    const put_arguments storing{.user = user.c_str(), .archive = archive};
    for (int turn = 0; turn < turns; ++turn) {
        // The lock is held from here to the check-in, so no other writer can add a line between
        // the read and the put. The user and the turn make each added line unique, for example
        // "user3 17".
        ASSERT_EQ(persist([&] { return check_out(workfile, locking); }), VESK_OK) << user;
        write_file(workfile, read_file(workfile) + user + ' ' + std::to_string(turn) + '\n');
        ASSERT_EQ(persist([&] { return check_in(workfile, storing); }), VESK_OK) << user;
    }
}

void read_throughout(const std::string& copy)
{
    constexpr int stride = 37;
    std::string known = fetch(copy);
    for (int round = 0; line_count(known) < revision_count; ++round) {
        const std::string head = fetch(copy);
        // Later texts must begin with earlier ones, so an archive that falls back to an older
        // state is noticed.
        expect_beginning_of(head, known, line_count(known));
        known = head;
        // Jumps about in the range from 1 to the line count: with 100 lines, rounds 0 to 3 read
        // revisions 1, 38, 75 and 12. The max() avoids a division by zero after an empty text.
        const int older = 1 + round * stride % std::max(line_count(head), 1);
        expect_beginning_of(head, fetch(copy, number(older)), older);
        if (testing::Test::HasFailure() || !pause(longest_pause / 2))
            return;
    }
}

// Spreads the chores over the time that the writers take.
void now_and_then(const std::string& copy, int (*chore)(int revision))
{
    for (int round = 1; round <= chore_count; ++round) {
        const int revision = round * revisions_between_chores;
        while (line_count(fetch(copy)) < revision)
            ASSERT_TRUE(pause(longest_pause));
        ASSERT_EQ(persist([&] { return chore(revision); }), VESK_OK) << copy << ' ' << revision;
    }
}

std::string label_of(int revision)
{
    return "at" + std::to_string(revision);
}

int label(int revision)
{
    return VeskAssignVersion(VESK_NO_HANDLE, archive, label_of(revision).c_str(),
                             number(revision).c_str(), VESK_VERSION_NO_MOVE);
}

bool expands_at(int revision)
{
    // Compresses at 20, expands at 40, compresses at 60; expect_whole_journal() relies on the same
    // rule.
    return revision / revisions_between_chores % 2 == 0;
}

int compress_or_expand(int revision)
{
    return logfile_compress(archive, expands_at(revision), 0, 0);
}

std::vector<role> everybody()
{
    std::vector<role> roles{[] { read_throughout("reader1"); }, [] { read_throughout("reader2"); },
                            [] { now_and_then("labeller", label); },
                            [] { now_and_then("compressor", compress_or_expand); }};
    // Makes twelve roles in all; [=] copies the number, which changes with the loop.
    for (int writer = 0; writer < writer_count; ++writer)
        roles.emplace_back([=] { write_in_turns("user" + std::to_string(writer)); });
    return roles;
}

bool play(const role& part)
{
    part();
    // An ASSERT only leaves the function it stands in, so a failure is looked up here and made
    // known to the others by the file.
    if (testing::Test::HasFailure())
        write_file(give_up_file, "");
    return !testing::Test::HasFailure();
}

void expect_every_revision()
{
    const std::string head = fetch("check");
    // The final newline is cut off, for it ends the last line and starts no new one.
    const auto lines = split_fields(std::string_view(head).substr(0, head.size() - 1), '\n');
    ASSERT_EQ(lines.size(), revision_count);
    // A doubled line could keep the count right while another is lost.
    EXPECT_EQ(std::set(lines.begin(), lines.end()).size(), revision_count);
    for (int revision = 1; revision <= revision_count; ++revision) {
        expect_beginning_of(head, fetch("check", number(revision)), revision);
        if (revision % revisions_between_chores == 0)
            expect_beginning_of(head, fetch("check", label_of(revision)), revision);
    }
}

// Compares the commands as a multiset, since the order in which rivals finish is open. For 401
// revisions it expects 842 lines: 2 for the creation, 400 pairs of locking get and put, and 20
// chores of each kind. Plain reads are not expected to leave a line.
void expect_whole_journal()
{
    std::multiset<std::string> expected{"put (created)", "put -r1.1"};
    for (int revision = 1; revision < revision_count; ++revision) {
        expected.insert({"get -l" + number(revision), "put -r" + number(revision + 1)});
        if (revision % revisions_between_chores == 0)
            expected.insert({"vcs -v" + label_of(revision) + ':' + number(revision),
                             expands_at(revision) ? "vcompres -u" : "vcompres"});
    }

    std::multiset<std::string> commands;
    const std::string journal = read_file("journal.vcs");
    const auto whole = MatchesRegex("/[^,]*/shared.c_v, [a-z0-9]+, [0-9]+, [0-9]{6}, [^,]*\r");
    for (std::string_view rest = journal; !rest.empty();) {
        const std::string line(take_field(rest, '\n'));
        ASSERT_THAT(line, whole);
        // The command follows the last comma; the length leaves out the closing carriage return.
        const std::size_t start = line.rfind(", ") + 2;
        commands.insert(line.substr(start, line.size() - 1 - start));
    }
    EXPECT_THAT(commands, testing::ContainerEq(expected));
}

class rivals : public engine_test {
protected:
    // The engine's own wait is a tenth of a second or nothing; the callback makes it shorter.
    static void begin(const std::string& directives)
    {
        configure("JOURNAL\nSEMAPHORERETRY 30000\nSEMAPHOREDELAY 0\n" + directives);
        const auto wait = [](const char*, std::int16_t, std::int32_t) -> std::int16_t {
            return !pause(2);
        };
        VeskRegisterCallback(VESK_CB_SEMAPHORE_WAIT, VESK_PROCEDURE(+wait));
        ASSERT_EQ(put("shared.c", "first\n"), VESK_OK);
    }

    static void expect_nothing_lost()
    {
        ASSERT_FALSE(HasFailure());
        expect_every_revision();
        expect_whole_journal();
        EXPECT_THAT(list_files(), UnorderedElementsAre(archive, "journal.vcs"));
    }

    static void run_processes(const std::string& directives)
    {
        begin(directives);
        std::vector<child_process> processes;
        for (const role& part : everybody())
            processes.emplace_back([&] { return play(part) ? 0 : 1; });
        for (child_process& process : processes)
            if (const int status = process.wait()) {
                // A child that crashes does not get to write the file itself, and the others could
                // then wait without end for revisions that it owes them.
                ADD_FAILURE() << "a rival ended with " << status;
                write_file(give_up_file, "");
            }
        expect_nothing_lost();
    }
};

TEST_F(rivals, processes_with_semaphore_files_lose_nothing)
{
    run_processes("SEMAPHORE FILE");
}

TEST_F(rivals, processes_with_network_semaphores_lose_nothing)
{
    run_processes("SEMAPHORE NETWARE");
}

// Here only the share modes keep a reader from a half-written archive.
TEST_F(rivals, processes_that_update_in_place_lose_nothing)
{
    run_processes("NOARCHIVEWORK");
}

TEST_F(rivals, threads_lose_nothing)
{
    begin("");
    std::vector<std::jthread> threads;
    // The thread takes a copy of the role, because the vector of roles ends with the loop.
    for (const role& part : everybody())
        threads.emplace_back(play, part);
    // Joins the threads, so that the checks begin after the last of them has ended.
    threads.clear();
    expect_nothing_lost();
}

} // namespace
} // namespace vesk::test
