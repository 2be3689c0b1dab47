/*
 * Turns the engine's C interface into short calls for tests and records what its callbacks report.
 * Files that the helpers need for themselves go to a side folder, which the constructor of
 * engine_test makes and its destructor removes; get, configure and output therefore work only
 * while such a fixture lives. The callbacks are plain functions that can capture nothing, so the
 * reply, the reaction and the recordings are kept in static storage.
 */
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// For what these functions write, which tests that look at the scratch folder should not find
// there.
fs::path side_folder;

int reply_to_questions = VESK_REPLY_NO;
std::function<int(const heard_change&)> react_to_change;

// The pointer belongs to the string passed in and is good only as long as that string lives
// unchanged.
const char* or_null(const std::string& text)
{
    return text.empty() ? nullptr : text.c_str();
}

std::string side_file(std::string_view name)
{
    return side_folder / name;
}

} // namespace

int check_out(const std::string& workfile, const get_arguments& with)
{
    return VeskGetRevision(with.handle, with.archive, or_null(workfile), with.revision, with.before,
                           with.from, with.user, with.group, with.keywords, with.options);
}

int check_in(const std::string& workfile, const put_arguments& with)
{
    return VeskPutRevision(with.handle, with.user, with.archive, or_null(workfile), with.revision,
                           with.description, with.archive_description, with.version, with.group,
                           with.attribute, 0, with.options);
}

int lock(const std::string& workfile, const char* revision, const char* user)
{
    return check_out(workfile, {.revision = revision,
                                .user = user,
                                .options = VESK_GET_LOCK | VESK_GET_OVERWRITE | VESK_GET_MULTILOCK |
                                           VESK_GET_BRANCH});
}

// The arguments are a copy, so the option added here does not reach the caller's own.
int put(const std::string& workfile, std::string_view text, put_arguments arguments)
{
    write_file(workfile, text);
    arguments.options |= VESK_PUT_FORCE;
    return check_in(workfile, arguments);
}

// The lock has to come before the new text, because checking out overwrites the workfile. After
// that, put writes the text over it and checks it in.
void add_revision(const std::string& workfile, std::string_view text, const char* parent,
                  put_arguments arguments)
{
    const int locked =
        check_out(workfile, {.handle = arguments.handle,
                             .archive = arguments.archive,
                             .revision = parent,
                             .user = arguments.user,
                             .group = arguments.group,
                             .options = VESK_GET_LOCK | VESK_GET_OVERWRITE | VESK_GET_BRANCH});
    // Without a parent the lock may fail, for instance because there is no archive yet, and the
    // result of put decides. With a parent it must succeed. The message can print the parent
    // because this fails only when there is one.
    ASSERT_TRUE(locked == VESK_OK || !parent) << workfile << ' ' << parent << ": " << locked;
    ASSERT_EQ(put(workfile, text, arguments), VESK_OK) << workfile << ", lock: " << locked;
}

std::string get(const std::string& workfile, const char* revision)
{
    char archive[4096];
    // The archive's name is computed from the real workfile and passed explicitly, since the copy
    // has a name of its own. The copy of an earlier call may still be there, hence the option to
    // overwrite.
    const std::string copy = side_file("revision");
    int code = VeskComputeArchiveName(workfile.c_str(), archive, sizeof archive);
    if (code == VESK_OK)
        code = check_out(copy,
                         {.archive = archive, .revision = revision, .options = VESK_GET_OVERWRITE});
    return code == VESK_OK ? read_file(copy) : "<result " + std::to_string(code) + '>';
}

void configure(std::string_view directives)
{
    const std::string file = side_file("vcs.cfg");
    write_file(file, directives);
    // ASSERT ends only this function; a caller that must not go on has to check for the failure
    // itself.
    ASSERT_EQ(VeskQueryConfiguration(file.c_str(), nullptr, 0, 0), VESK_OK) << directives;
}

ARCHIVEHANDLE open_for_update(const char* name)
{
    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    // After a failure the test goes on, and the caller gets whatever the handle then holds.
    EXPECT_EQ(VeskOpenArchive(name, nullptr, 0, nullptr, 0, VESK_OPEN_UPDATE, &handle), VESK_OK);
    return handle;
}

std::map<std::string, std::string> folder_state()
{
    std::map<std::string, std::string> state;
    for (const std::string& name : list_files())
        state[is_writable(name) ? name : name + " (read-only)"] = read_file(name);
    return state;
}

engine_test::engine_test()
{
    // The name extends that of the scratch folder, so the side folder lies beside it and not
    // within it. The recordings are static and would otherwise carry over from the test before.
    side_folder = platform::testing::make_unique_directory(root.string() + "-side-");
    questions.clear();
    changes.clear();
}

engine_test::~engine_test()
{
    // With an error code remove_all reports a failed removal without throwing, which a destructor
    // must not do.
    std::error_code ignored;
    fs::remove_all(side_folder, ignored);
}

std::string engine_test::output()
{
    if (output_path_.empty()) {
        output_path_ = side_file("output");
        EXPECT_EQ(
            VeskRedirectOutput(output_path_.c_str(), VESK_REDIRECT_OUTPUT | VESK_REDIRECT_ERROR),
            VESK_OK);
    }
    // Reads the whole file and skips what earlier calls returned: after 100 bytes, a file of 130
    // yields the last 30. The file may only grow, since substr throws when the offset lies beyond
    // the end.
    std::string text = read_file(output_path_).substr(output_seen_);
    // Counted before the folder's path is taken out, because the offset refers to bytes in the
    // file and not to the text returned.
    output_seen_ += text.size();
    const std::string folder = root.string() + '/';
    // The position is not advanced after an erasure, as the text behind it has moved there and may
    // begin with the path again.
    for (std::size_t at = 0; (at = text.find(folder, at)) != std::string::npos;)
        text.erase(at, folder.size());
    return text;
}

void engine_test::answer_questions(int reply)
{
    reply_to_questions = reply;
    const auto hear = [](const char* text, int16_t kind, int32_t) -> int16_t {
        questions.push_back({kind, text});
        return static_cast<int16_t>(reply_to_questions);
    };
    // The plus sign turns the lambda into a plain function pointer, which works only because it
    // captures nothing.
    VeskRegisterCallback(VESK_CB_QUESTION, VESK_PROCEDURE(+hear));
}

void engine_test::listen_to_changes(std::function<int(const heard_change&)> react)
{
    // The reaction is kept until the next call of this function, so whatever it refers to must
    // live as long as changes can still be reported.
    react_to_change = std::move(react);
    const auto hear = [](const char* archive, const char* workfile, uint32_t kinds, int16_t locks,
                         int32_t) -> int16_t {
        const heard_change change{archive, workfile, kinds, locks};
        // Recorded before the reaction runs, so that the reaction already finds this change at the
        // end of the list.
        changes.push_back(change);
        return static_cast<int16_t>(react_to_change ? react_to_change(change) : 0);
    };
    VeskRegisterCallback(VESK_CB_ARCHIVE_CHANGED, VESK_PROCEDURE(+hear));
}

} // namespace vesk::test
