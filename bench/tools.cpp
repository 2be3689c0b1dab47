/*
 * Carries out the benchmark's verbs, for Vesk by calls to its engine within the process, and for
 * the yardsticks by running their commands. Each tool is a table of plain function pointers, so a
 * work can call a verb without knowing which tool is behind it. Engine codes and exit codes both
 * pass through `require`, which turns a failure into an exception that ends the step.
 */
#include "bench/tools.h"

#include "bench/texts.h"
#include "platform/testing/process.h"
#include "veskapi.h"

namespace vesk::bench {
namespace {

using text = const std::string&;

// Like an interactive host, the benchmark wants to hear from the engine during long work.
template <class Operation, class... Arguments>
void call(Operation operation, Arguments... arguments)
{
    constexpr auto carry_on = +[]() -> int16_t { return 0; };
    VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(carry_on));
    const int code = operation(VESK_NO_HANDLE, arguments...);
    require(code == VESK_OK, "the engine answered " + std::to_string(code));
}

// The options are a template argument so that each instance is a plain function that fits a
// pointer in `tool`. The engine is called once for each file.
template <VESK_FLAGS Options>
void put(const names& files)
{
    for (text file : files)
        call(VeskPutRevision, nullptr, nullptr, file.c_str(), nullptr, "A change.", "A file.",
             nullptr, nullptr, nullptr, 0, Options);
}

void get_revision(text file, const char* revision, VESK_FLAGS options)
{
    call(VeskGetRevision, nullptr, file.c_str(), revision, nullptr, nullptr, nullptr, nullptr,
         nullptr, options);
}

template <VESK_FLAGS Options>
void get(const names& files)
{
    for (text file : files)
        get_revision(file, nullptr, Options);
}

// A yardstick is given all its files in one command.
std::string run(names command, const names& files = {}, int highest_exit_code = 0)
{
    // The names go last, after options such as git's "--", which marks all that follows as paths.
    command.insert(command.end(), files.begin(), files.end());
    auto ended = platform::testing::run_program(command);
    require(ended.exit_code <= highest_exit_code, command.front() + " failed");
    return std::move(ended.output);
}

void git_commit(const names& /*files*/)
{
    // With -a, git commits every changed file that it tracks, so the names are not needed. The
    // identity is given here because main turns the configuration files off, and gc.auto=0 keeps a
    // collection out of the measured time.
    run({"git", "-c", "user.name=b", "-c", "user.email=b@b", "-c", "gc.auto=0", "commit", "-qam",
         "A change."});
}

} // namespace

const tool vesk_tool = {
    .name = "Vesk",
    .add = put<VESK_PUT_AUTOCREATE>,
    .lock = get<VESK_GET_LOCK>,
    .check_in = put<0>,
    .check_in_and_lock = put<VESK_PUT_KEEP_LOCKED>,
    .check_out = get<0>,
    .check_out_oldest = [](text file) { get_revision(file, "1.1", 0); },
    .log =
        [](text file) {
            call(VeskLog, file.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                 nullptr, "report", 0);
        },
    .compare =
        [](text older, text newer) {
            call(VeskReportDifferences, older.c_str(), nullptr, newer.c_str(), nullptr, "report", 0,
                 0, 0, nullptr, 0);
        },
    .merge =
        [](text base, text mine, text theirs) {
            // `mine` is both a source and the target, hence the flag to overwrite.
            call(VeskMerge, base.c_str(), nullptr, mine.c_str(), nullptr, theirs.c_str(), nullptr,
                 mine.c_str(), VESK_MERGE_OVERWRITE);
        },
};

const tool rcs_tool = {
    .name = "rcs",
    .add =
        [](const names& files) {
            // The description and the message are given as options, or ci would ask for them.
            run({"ci", "-q", "-t-A file.", "-mA change."}, files);
        },
    .lock =
        [](const names& files) {
            run({"co", "-q", "-ko", "-l"}, files);
        },
    .check_in =
        [](const names& files) {
            run({"ci", "-q", "-mA change."}, files);
        },
    .check_in_and_lock =
        [](const names& files) {
            run({"ci", "-q", "-l", "-mA change."}, files);
        },
    .check_out =
        [](const names& files) {
            // With -ko no keywords are expanded, so the text comes out as it was stored.
            run({"co", "-q", "-ko"}, files);
        },
    .check_out_oldest =
        [](text file) {
            run({"co", "-q", "-ko", "-r1.1", file});
        },
    .log =
        [](text file) {
            write_text("report", run({"rlog", file}));
        },
};

// `lock` does nothing, but it must not be null: edit_many calls it for every tool. The files stay
// in place after a commit and can be edited at once.
const tool git_tool = {
    .name = "git",
    .add =
        [](const names& files) {
            run({"git", "init", "-q"});
            run({"git", "add"}, files);
            git_commit(files);
        },
    .lock = [](const names& /*files*/) {},
    .check_in = git_commit,
    .check_out =
        [](const names& files) {
            run({"git", "checkout", "-q", "--"}, files);
        },
    .merge =
        [](text base, text mine, text theirs) {
            // Git wants `mine` first and writes the result there. Its exit code counts the
            // conflicts, so a single one makes the step fail.
            run({"git", "merge-file", mine, base, theirs});
        },
};

const tool diff_tool = {
    .name = "diff",
    .compare =
        [](text older, text newer) {
            // An exit code of 1 only says that the texts differ, as they should here; 2 means
            // trouble.
            write_text("report", run({"diff", older, newer}, {}, 1));
        },
};

void require(bool condition, const std::string& what)
{
    if (!condition)
        throw std::runtime_error(what);
}

} // namespace vesk::bench
