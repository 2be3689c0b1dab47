// The process ends at every file call in turn; and the calls come in an order that would also
// survive a loss of power.
#include "platform/testing/file_faults.h"
#include "tests/reliability/trial.h"

#include <set>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;
using platform::testing::file_call;
using platform::testing::intercepted_files;

// Follows which files and directories hold something that is not on the disk yet.
class durability_check {
public:
    // Keeps only a reference to old_files, so the image has to outlive the check. Paths are made
    // absolute here and in see(), so that different spellings of one file compare equal.
    durability_check(const char* store, const folder_image& old_files)
        : store_(full(store)), old_files_(old_files)
    {}

    void see(const file_call& call)
    {
        const fs::path path = full(call.path);
        if (call.name == "write" || call.name == "truncate") {
            unsynced_.insert(path);
            store_written_ |= path == store_;
        } else if (call.name == "sync") {
            // A directory is synced under its own path, so this also clears the mark that
            // see_rename() puts on the store's folder.
            unsynced_.erase(path);
        } else if (call.name == "remove") {
            see_loss_of(path);
        } else if (call.name == "rename") {
            see_rename(path, full(call.target));
        }
    }

    // False until the store is first written or renamed into place, so an old file that goes too
    // early is caught even while nothing is unsynced.
    bool store_is_durable() const
    {
        return store_written_ && !unsynced_.contains(store_) &&
               !unsynced_.contains(store_.parent_path());
    }

private:
    static fs::path full(std::string_view path)
    {
        return fs::weakly_canonical(fs::current_path() / path);
    }

    void see_rename(const fs::path& from, const fs::path& to)
    {
        // A rename onto an existing file destroys that file just as a removal would.
        if (to != store_)
            return see_loss_of(to);
        EXPECT_FALSE(unsynced_.contains(from)) << from << " is renamed before it is synced";
        store_written_ = true;
        // The new name lives in the folder, so the folder needs a sync of its own before the store
        // counts as durable.
        unsynced_.insert(store_.parent_path());
    }

    void see_loss_of(const fs::path& path) const
    {
        // Files that were not there beforehand, such as scratch files, may go at any time.
        EXPECT_TRUE(!old_files_.contains(path.filename()) || store_is_durable())
            << path << " goes before the store is durable";
    }

    fs::path store_;
    const folder_image& old_files_;
    std::set<fs::path> unsynced_;
    bool store_written_ = false;
};

class crash : public trial_test {
protected:
    // False when the operation ends first.
    static bool run_until(int point)
    {
        // Leaving by _Exit(0) makes in_child() true, the plain return makes it false. With point 3
        // the first two calls go through and the third ends the process before it is carried out,
        // with no destructor to tidy up.
        return in_child([&] {
            const intercepted_files files([&](const file_call&) {
                if (--point == 0)
                    std::_Exit(0);
                return 0;
            });
            work().run();
            return false;
        });
    }

    // The user removes a semaphore file by hand. Scratch files stay, and must be in nobody's way.
    void expect_recovery() const
    {
        const folder_image now = take_image();
        expect_nothing_lost(now);
        for (const std::string& name : strays(now))
            if (!name.ends_with(".tmp"))
                fs::remove(name);
        if (is_old(now, work().store) || is_new(now, work().store))
            expect_work_to_go_on(now);
        else
            EXPECT_TRUE(site().in_place()) << "the store is damaged";
    }
};

TEST_P(crash, at_any_file_call_leaves_the_old_or_the_new)
{
    for_every_point("crash", [&](int point) {
        const auto recover = [&] {
            expect_recovery();
            return true;
        };
        // In cold surroundings the recovery has to start the engine afresh, so it gets a child of
        // its own.
        return run_until(point) && (site().cold ? in_child(recover) : recover());
    });
}

TEST_P(crash, finds_the_store_synced_before_anything_relies_on_it)
{
    // An operation that leaves the store as it was, such as a refused one, has nothing to sync.
    if (is_old(new_files, work().store))
        return;
    restore_old_files();
    durability_check check(work().store, old_files);
    const intercepted_files files([&](const file_call& call) {
        check.see(call);
        return 0;
    });
    EXPECT_EQ(work().run(), VESK_OK);
    EXPECT_TRUE(check.store_is_durable());
}

INSTANTIATE_TEST_SUITE_P(, crash, ::testing::ValuesIn(scenarios().begin(), scenarios().end()),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace vesk::test
