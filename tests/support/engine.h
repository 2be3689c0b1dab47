// A host for tests: it checks files in and out through the interface, and records what it is told.
#pragma once

#include "tests/support/scratch.h"
#include "veskapi.h"

#include <functional>
#include <map>

namespace vesk::test {

// The arguments of the two operations, by name: `VESK_GET_LOCK` on 1.2 is
// `{.revision = "1.2", .options = VESK_GET_LOCK}`.
struct get_arguments {
    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    const char* archive = nullptr;
    const char* revision = nullptr;
    const char* before = nullptr;
    const char* from = nullptr;
    const char* user = nullptr;
    const char* group = nullptr;
    const KEYWORDINFO* keywords = nullptr;
    VESK_FLAGS options = 0;
};

struct put_arguments {
    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    const char* user = nullptr;
    const char* archive = nullptr;
    const char* revision = nullptr;
    const char* description = "A change.";
    const char* archive_description = "A file.";
    const char* version = nullptr;
    const char* group = nullptr;
    const void* attribute = nullptr;
    VESK_FLAGS options = 0;
};

// One call each; an empty workfile is none.
int check_out(const std::string& workfile, const get_arguments& arguments = {});
int check_in(const std::string& workfile, const put_arguments& arguments = {});

// Checks out with a lock, over any workfile.
int lock(const std::string& workfile, const char* revision = nullptr, const char* user = nullptr);

// Writes the workfile and checks it in, even when it is unchanged; the first time, that creates the
// archive. Under lock checking a later one needs a lock.
int put(const std::string& workfile, std::string_view text, put_arguments arguments = {});

// Locks and checks in a revision after `parent`. Without one it follows the head, whether or not
// the archive checks locks or even exists. Fails the test when it cannot.
void add_revision(const std::string& workfile, std::string_view text, const char* parent = nullptr,
                  put_arguments arguments = {});

// The text of a revision, read without touching the workfile; else "<result 18>" or the like.
std::string get(const std::string& workfile, const char* revision = nullptr);

// Resets the settings and reads these directives. Fails the test when they are refused.
void configure(std::string_view directives);

// Fails the test when the archive cannot be opened.
ARCHIVEHANDLE open_for_update(const char* name);

// Every file below the current directory with its content; a read-only one has " (read-only)"
// behind its name.
std::map<std::string, std::string> folder_state();

struct heard_question {
    int kind;
    std::string text;
};

struct heard_change {
    std::string archive;
    std::string workfile;
    std::uint32_t changes;
    int own_locks;
};

class engine_test : public scratch_test {
protected:
    engine_test();
    ~engine_test() override;

    // What the engine has written to its two streams since the last call, without the path of the
    // scratch folder. The first call begins the capture, which starts the engine.
    std::string output();

    // From now on questions are recorded, and get this VESK_REPLY_ value.
    static void answer_questions(int reply);
    static inline std::vector<heard_question> questions;

    // From now on VESK_CB_ARCHIVE_CHANGED is recorded; `react` may give its reply.
    static void listen_to_changes(std::function<int(const heard_change&)> react = {});
    static inline std::vector<heard_change> changes;

private:
    std::string output_path_;
    std::size_t output_seen_ = 0;
};

} // namespace vesk::test
