// Checked file operations, exclusions and project semaphores.
#include "engine/framework/abort.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/files/replacement_lock.h"
#include "engine/services/scope.h"
#include "platform/clock.h"
#include "platform/testing/file_faults.h"
#include "tests/engine/framework/config_fixture.h"

#include <cerrno>
#include <optional>

#include <unistd.h>

namespace vesk::test {
namespace {

using namespace platform::testing;
namespace fs = std::filesystem;

// With a delay of 0 the waits cost no time, and the callback notes each one in `heard` as the file
// and the number of tries left. Reading another configuration resets the delay, so a test that
// does so has to repeat the directive.
struct checked_files : config_test {
    void SetUp() override
    {
        ASSERT_EQ(read("SEMAPHOREDELAY 0\n"), 0);
        const auto waiting = [](const char* file, int16_t left, int32_t) {
            return note(file + (' ' + std::to_string(left)));
        };
        VeskRegisterCallback(VESK_CB_SEMAPHORE_WAIT, VESK_PROCEDURE(+waiting));
    }
};

// The last argument is the wording that messages put before the file name.
exclusion for_update(std::string_view file)
{
    return {file, open_mode::update, "archive "};
}

// Takes the exclusion and gives it back at once, so a success, reported as 0, leaves nothing held.
result try_update(std::string_view file)
{
    return attempt([&] { for_update(file).release(); });
}

TEST_F(checked_files, a_held_file_is_waited_for_and_then_given_up)
{
    write_file("a", "text");
    // It is static so that `let_go` below can use it without a capture; a lambda with captures
    // would not convert to the function pointer that a callback has to be.
    static int holder = ::vcs_vsopen("a", VESK_SOPEN_UPDATE);
    ASSERT_GE(holder, 0);
    EXPECT_EQ(attempt([] { open_checked("", "a"); }), VESK_E_FILE_BUSY);
    EXPECT_THAT(heard, ElementsAre("a 1", "a 0"));
    // The refusal has to come before the truncation, or the holder would lose its text although
    // the call failed.
    EXPECT_EQ(::vcs_sopen("a", VESK_SOPEN_WRITE | VESK_SOPEN_TRUNCATE, 0), -1);
    EXPECT_EQ(read_file("a"), "text");
    {
        // Without sharing for local files the held lock is not consulted, so the same file opens
        // for reading. The setting returns to its old value at the end of the block.
        const scoped_value unshared(settings.shareLocal, 0);
        EXPECT_TRUE(platform::file(::vcs_sopen("a", VESK_SOPEN_READ, 0)));
    }

    // The holder lets go during the first wait, so the next try gets the file and the open
    // succeeds.
    const auto let_go = [](const char*, int16_t, int32_t) -> int16_t { return !xio_close(holder); };
    VeskRegisterCallback(VESK_CB_SEMAPHORE_WAIT, VESK_PROCEDURE(+let_go));
    EXPECT_EQ(attempt([] { open_checked("", "a"); }), 0);
}

TEST_F(checked_files, a_front_end_creates_files_with_the_permission_that_it_asks_for)
{
    constexpr int create = VESK_SOPEN_WRITE | VESK_SOPEN_CREATE;
    EXPECT_TRUE(platform::file(::vcs_sopen("a", create, VESK_PERMIT_WRITE)).write("one"));
    // The permission counts only when the file is created: `a` exists by now and stays writable
    // despite the 0, while `b` is created read-only.
    EXPECT_TRUE(platform::file(::vcs_sopen("a", create | VESK_SOPEN_APPEND, 0)).write("two"));
    EXPECT_TRUE(platform::file(::vcs_sopen("b", create, 0)));
    EXPECT_EQ(::vcs_sopen("a", create | VESK_SOPEN_EXCLUSIVE, 0), -1);
    EXPECT_EQ(read_file("a"), "onetwo");
    EXPECT_TRUE(is_writable("a"));
    EXPECT_FALSE(is_writable("b"));
}

TEST_F(checked_files, each_failure_ends_with_its_own_result)
{
    // The copy passes through opening, reading and writing, so a fault put into any one of these
    // calls has to surface as the result of the whole.
    const auto copy = [] {
        const block_file source = open_checked("", "a");
        const block_file copied = vcs_create_checked("", "b", 0);
        vcs_copy_range_checked(whole_file(source.get()), copied.get());
    };
    write_file("a", std::string(200'000, 'x'));
    const struct {
        const char* call;
        int error;
        // The error number matters as well as the call: a failed open is a denied access with
        // `EACCES` but a lack of handles with `EMFILE`.
        result expected;
    } cases[] = {
        {"open", EACCES, VESK_E_ACCESS_DENIED},
        {"open", EMFILE, VESK_E_NO_HANDLES},
        {"read", EIO, VESK_E_INTERNAL},
        {"write", ENOSPC, VESK_E_WRITE_FAILED},
    };
    for (const auto& each : cases) {
        const intercepted_files faulty(failing(each.call, each.error));
        EXPECT_EQ(attempt(copy), each.expected) << each.call;
    }
    EXPECT_EQ(attempt([] { vcs_fmove("missing", "", "b", ""); }), VESK_E_ACCESS_DENIED);
    EXPECT_EQ(attempt([] { vcs_set_attributes("missing", "", true); }), VESK_E_ACCESS_DENIED);
    // The range reaches far beyond the 200,000 bytes of the file. Running out of data is an error
    // here, not a shorter text. The opened file is a temporary that lives until `read_range` has
    // returned.
    EXPECT_EQ(attempt([] {
                  read_range({open_checked("", "a").get(), 1, 1LL << 40});
              }),
              VESK_E_INTERNAL);
}

TEST_F(checked_files, a_long_range_can_be_copied_over_itself)
{
    std::string text;
    // The running numbers make a text of 2,288,890 characters in which a misplaced or repeated
    // block shows up, as it would not in a uniform filling.
    for (int number = 0; number < 400'000; ++number)
        text += std::to_string(number);
    const block_file file = vcs_make_temp_file("__delta_._v_");
    write_checked(file.get(), text);
    // Source and target overlap, shifted by 10 bytes. Copying block by block from the front would
    // overwrite bytes that are still to be read, so the order of the blocks matters.
    vcs_copy_range_checked(whole_file(file.get()), file.get(), 10);
    EXPECT_TRUE(read_range(whole_file(file.get())) == text.substr(0, 10) + text);
}

TEST_F(checked_files, diagnostic_bits_name_and_keep_scratch_files)
{
    fs::create_directory(settings.workDir = "work");
    // Bit 0x10 keeps the file and 0x08 gives it the requested name. The two passes with 0x10 leave
    // `vesk0000.tmp` and `vesk0001.tmp`, the two with 0x18 write the same `__delta_._v_`, and
    // those without 0x10 add nothing to the list.
    for (const int bits : {0, 0x08, 0x10, 0x10, 0x18, 0x18}) {
        diag = bits;
        write_checked(vcs_make_temp_file("__delta_._v_").get(), "kept");
    }
    EXPECT_THAT(list_files("work"), ElementsAre("__delta_._v_", "vesk0000.tmp", "vesk0001.tmp"));
    // The second pass with 0x18 replaced the content of the first; appending would have left the
    // word twice.
    EXPECT_EQ(read_file("work/__delta_._v_"), "kept");

    // The numbering goes on after the kept files, and the new path is spelled with a backslash
    // even though the old one had a slash.
    EXPECT_EQ(vcs_rename_to_temp("work/__delta_._v_"), "work\\vesk0002.tmp");
    EXPECT_EQ(vcs_rename_to_temp("work/missing"), std::nullopt);
}

struct exclusions : checked_files {};

// Each process adds to a number in a file, with a pause between reading and writing it.
int count_under_exclusion(int rounds)
{
    // A round counts only once the semaphore was obtained. Null means that the other process has
    // it, and the loop simply tries again, without limit.
    for (int round = 0; round < rounds;) {
        void* semaphore = exclude("count.c_v", VESK_SOPEN_UPDATE, "", 0);
        if (semaphore) {
            const int count = std::stoi(read_file("count.c_v"));
            // The pause gives the other process time to read the same number. If both got in
            // together, one addition would be lost and the sum would stay below 80.
            platform::sleep_milliseconds(1);
            write_file("count.c_v", std::to_string(count + 1));
            if (const result failed = unexclude(semaphore))
                return failed;
            ++round;
        }
    }
    return 0;
}

TEST_F(exclusions, processes_take_turns_with_either_kind_of_semaphore)
{
    for (const char* kind : {"FILE", "NETWARE"}) {
        ASSERT_EQ(read(std::string("SEMAPHOREDELAY 0\nSEMAPHORE ") + kind), 0);
        write_file("count.c_v", "0");
        {
            // This has to be released at the end of the block, before the counting starts: the
            // children below try without end and would otherwise not finish.
            const exclusion held = for_update("count.c_v");
            // Only the `FILE` kind leaves a visible file beside the archive.
            EXPECT_EQ(fs::exists("count.c_$"), kind[0] == 'F');
            // The rival comes through a link to the current directory, so the path differs but the
            // file is the same, and it has to be refused all the same.
            child_process rival([] {
                fs::create_directory_symlink(".", "same");
                return try_update("same/count.c_v");
            });
            EXPECT_EQ(rival.wait(), VESK_E_FILE_BUSY) << kind;
            fs::remove("same");
        }
        child_process first([] { return count_under_exclusion(40); });
        child_process second([] { return count_under_exclusion(40); });
        // Each child exits with 0 or with the code of its failure, so the sum is 0 only when both
        // succeeded.
        EXPECT_EQ(first.wait() + second.wait(), 0);
        EXPECT_EQ(read_file("count.c_v"), "80") << kind;
        EXPECT_THAT(list_files(), ElementsAre("count.c_v", "t.cfg"));
    }
}

TEST_F(exclusions, a_network_semaphore_dies_with_its_holder)
{
    settings.semaphoreLocal = VESK_SEMAPHORE_NETWARE;
    // The child ends without calling `unexclude`, yet the parent gets the semaphore afterwards, as
    // nothing of it outlives the process.
    child_process holder([] { return exclude("a.c_v", VESK_SOPEN_UPDATE, "", 1) ? 0 : 1; });
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(try_update("a.c_v"), 0);
}

TEST_F(exclusions, a_taken_semaphore_is_announced_and_a_refusal_has_its_reason)
{
    capture_output();
    // A semaphore file made by hand has the same effect as one held by another process.
    write_file("a.c_$", "");
    fs::create_symlink("a.c_v", "link.c_v");
    write_file("a.c_v", "");
    EXPECT_EQ(try_update("a.c_v"), VESK_E_FILE_BUSY);
    // The wording ends in a blank and the waiting message adds its own, hence two blanks there and
    // one in the error.
    EXPECT_EQ(output(), "Vesk API: waiting for archive  \"a.c_v\" (2).\n"
                        "Vesk API: waiting for archive  \"a.c_v\" (1).\n"
                        "Vesk API: error, archive \"a.c_v\" is in use.\n");
    // The link leads to `a.c_v`, whose semaphore is taken. Going by the name of the link would
    // have looked for `link.c_$`, which is free.
    EXPECT_EQ(try_update("link.c_v"), VESK_E_FILE_BUSY);
    EXPECT_EQ(try_update("missing/a.c_v"), VESK_E_CANT_CREATE_SEMAPHORE);
    // The name of the semaphore is derived from that of the file, and here both would be the same.
    EXPECT_EQ(try_update("its_own_semaphore.c_$"), VESK_E_CANT_CREATE_SEMAPHORE);

    void* held = exclude("b.c_v", VESK_SOPEN_UPDATE, "", 1);
    const intercepted_files faulty(failing("remove", EACCES));
    EXPECT_EQ(unexclude(held), VESK_E_CANT_DELETE_SEMAPHORE);
    // A failed release leaves the semaphore held and the pointer valid, so the call can be
    // repeated and fails for the same reason.
    EXPECT_EQ(unexclude(held), VESK_E_CANT_DELETE_SEMAPHORE);
}

TEST_F(exclusions, the_kind_and_the_share_setting_follow_the_drive)
{
    settings.semaphoreNetwork = VESK_SEMAPHORE_OS2;
    settings.shareNet = 0;
    // Opens for reading and checks that no semaphore was taken for it; a refusal comes back as the
    // result instead.
    const auto try_read = [] {
        return attempt([] { EXPECT_FALSE(exclusion("a", open_mode::read, "").holds_semaphore()); });
    };
    EXPECT_EQ(try_read(), 0);
    EXPECT_EQ(try_update("a"), 0);

    platform::file_table remote = platform::system_file_table;
    // Every path now counts as remote, so the two network settings apply. Reading without sharing
    // needs a semaphore, and the kind that is set may not be used for one. `remote` is declared
    // before the guard that installs it and so outlives it.
    remote.is_remote = [](const char*) -> std::int64_t { return 1; };
    const scoped_value on_network(platform::file_calls, &remote);
    EXPECT_EQ(try_read(), VESK_E_SEMAPHORE_NOT_ALLOWED);
    settings.semaphoreNetwork = VESK_SEMAPHORE_NONE;
    EXPECT_FALSE(for_update("a").holds_semaphore());
}

TEST_F(exclusions, one_process_shares_a_semaphore_but_never_updates_a_file_twice)
{
    for (const char* directory : {"one", "two", "locks"})
        fs::create_directory(directory);
    fs::create_directory_symlink("one", "same");
    settings.semDir = "locks";
    // Without sharing, a reader takes a semaphore too, which lets `reader` keep it below after
    // `first` is gone.
    settings.shareLocal = settings.shareNet = 0;

    exclusion first = for_update("one/a.c_v");
    exclusion reader("one/a.c_v", open_mode::read, "");
    // Both archives are called `a.c_v` and therefore share `locks/a.c_$`. The process already
    // holds it, so another file is allowed, whereas `same/a.c_v` is `one/a.c_v` again and refused.
    EXPECT_EQ(try_update("two/a.c_v"), 0);
    EXPECT_EQ(try_update("same/a.c_v"), VESK_E_FILE_BUSY);
    first.release();
    EXPECT_EQ(try_update("one/a.c_v"), 0);
    // `reader` still uses the semaphore, so its file outlasts the release of `first` and of the
    // later update.
    EXPECT_THAT(list_files("locks"), ElementsAre("a.c_$"));

    // The directory was set as the relative `locks`. The release has to find the semaphore file
    // even after the current directory has changed.
    fs::current_path("two");
    reader.release();
    EXPECT_THAT(list_files(root / "locks"), IsEmpty());
}

// Another process that holds the lock of a file until it is let go.
class lock_holder {
public:
    // Returns only when the child has the lock. The child reports that with one byte through
    // `ready_` and then blocks reading `release_`. The hook, if there is one, acts in the child
    // alone.
    explicit lock_holder(const char* file, const file_call_hook& hook = nullptr)
    {
        EXPECT_EQ(::pipe(ready_), 0);
        EXPECT_EQ(::pipe(release_), 0);
        // The child first closes its own copy of the writing end of `release_`; with that open it
        // would not see the end of the pipe when the parent closes the other copy.
        holder_.emplace([&] {
            ::close(release_[1]);
            const std::optional<intercepted_files> intercepted =
                hook ? std::optional<intercepted_files>(std::in_place, hook) : std::nullopt;
            const replacement_lock locked(file, "access database ");
            char byte = 0;
            // Closing the pipe makes this read return 0, which counts as the normal end.
            return ::write(ready_[1], &byte, 1) == 1 && ::read(release_[0], &byte, 1) >= 0 ? 0 : 1;
        });
        ::close(ready_[1]);
        ::close(release_[0]);
        char byte = 0;
        // The parent has closed its writing end, so if the child dies before reporting, the read
        // returns 0 and the expectation fails instead of blocking.
        EXPECT_EQ(::read(ready_[0], &byte, 1), 1);
    }
    // The pipe has to be closed before the wait, because the child runs until it sees that end.
    ~lock_holder()
    {
        ::close(release_[1]);
        EXPECT_EQ(holder_->wait(), 0);
        ::close(ready_[0]);
    }

private:
    int ready_[2]{};
    int release_[2]{};
    // It is optional so that the child starts only after both pipes exist and can be inherited.
    std::optional<child_process> holder_;
};

result try_lock(const std::string& file)
{
    return attempt([&] { const replacement_lock locked(file, "access database "); });
}

// Whatever name another process gives the file, and whatever its semaphores, it waits for the
// lock: here no semaphore is taken, and one further try is all it makes.
TEST_F(exclusions, a_replacement_lock_is_met_by_every_name_of_the_file)
{
    for (const char* directory : {"db", "two"})
        fs::create_directory(directory);
    fs::create_directory_symlink("db", "same");
    fs::create_symlink("db/site.db", "link.db");
    write_file("db/site.db", "");
    settings.semaphoreLocal = settings.semaphoreNetwork = VESK_SEMAPHORE_NONE;
    settings.semRetry = 2;
    {
        const lock_holder held("link.db");
        for (const std::string& name : {std::string("db/site.db"), path_of("db/site.db"),
                                        std::string("same/site.db"), std::string("link.db")})
            EXPECT_EQ(try_lock(name), VESK_E_FILE_BUSY) << name;
        EXPECT_EQ(try_lock("two/site.db"), 0);
    }
    EXPECT_EQ(try_lock("db/site.db"), 0);

    // Within one process the lock is shared, so that a call from a callback is not refused, but
    // not by two replacements of one file.
    {
        const replacement_lock mine("db/site.db", "");
        // Another file in the same folder gets the lock, since this process already has it; the
        // next line is refused because `link.db` leads to the file that `mine` is for.
        EXPECT_EQ(try_lock("same/other.db"), 0);
        EXPECT_EQ(try_lock("link.db"), VESK_E_FILE_BUSY);
    }
    EXPECT_EQ(try_lock("db/site.db"), 0);

    // A folder that is renamed away while it is being locked holds the file no longer.
    bool renamed = false;
    // The first locking call in the child finds its folder renamed to `old` and a new `db` in its
    // place. The child has to notice that and lock the new `db`, so that `db/site.db` is busy and
    // `old/site.db` is free.
    const lock_holder moved("db/site.db", [&](const file_call& call) {
        if (call.name == "lock" && !std::exchange(renamed, true)) {
            fs::rename("db", "old");
            fs::create_directory("db");
        }
        return 0;
    });
    EXPECT_EQ(try_lock("db/site.db"), VESK_E_FILE_BUSY);
    EXPECT_EQ(try_lock("old/site.db"), 0);
}

struct project_semaphores : checked_files {};

TEST_F(project_semaphores, mark_every_archive_directory_and_hold_updates_off)
{
    for (const char* directory : {"arc/sub/deep", "arc/.hidden", "flat/sub"})
        fs::create_directories(directory);
    ASSERT_EQ(read("VCSDIR arc*;flat\n"), 0);
    const auto try_open = [] { return attempt([] { require_project_free("arc/sub/a.c_v"); }); };

    // A mark with a name of its own does not hold updates off, as the check that follows shows.
    EXPECT_EQ(VeskSetProjectSemaphore("arc/sub", "custom", VESK_PROJECT_LOCK), 0);
    EXPECT_EQ(try_open(), 0);
    // A null directory stands for all archive directories and a null name for the usual one.
    // Setting a mark that is already there is no error.
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(VeskSetProjectSemaphore(nullptr, nullptr, VESK_PROJECT_LOCK), 0);
    EXPECT_EQ(try_open(), VESK_E_PROJECT_BUSY);
    // The star takes in the directories below `arc`, except the hidden one, while `flat` without a
    // star does not include `flat/sub`.
    EXPECT_THAT(list_files(),
                ElementsAre("arc/projsem.$$$", "arc/sub/custom", "arc/sub/deep/projsem.$$$",
                            "arc/sub/projsem.$$$", "flat/projsem.$$$", "t.cfg"));
    // An empty name works like a null one, removing an absent mark succeeds, and the mark named
    // `custom` is left alone.
    for (int twice = 0; twice < 2; ++twice)
        EXPECT_EQ(VeskSetProjectSemaphore(nullptr, "", VESK_PROJECT_UNLOCK), 0);
    EXPECT_THAT(list_files(), ElementsAre("arc/sub/custom", "t.cfg"));
}

TEST_F(project_semaphores, a_failure_goes_to_the_callback_or_else_into_the_answer)
{
    EXPECT_EQ(VeskSetProjectSemaphore(".", nullptr, 3), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskSetProjectSemaphore("no_archive.c", nullptr, VESK_PROJECT_LOCK),
              VESK_E_INVALID_PARAMETER);
    // A directory in the place of the mark cannot be deleted as a file, which makes the unlocking
    // fail.
    fs::create_directory("stuck");
    EXPECT_EQ(VeskSetProjectSemaphore(".", "missing/mark", VESK_PROJECT_LOCK),
              VESK_E_CANT_CREATE_SEMAPHORE);
    EXPECT_EQ(VeskSetProjectSemaphore(".", "stuck", VESK_PROJECT_UNLOCK),
              VESK_E_CANT_DELETE_SEMAPHORE);

    const auto hear = [](const char* directory, const char* name, int16_t mode) {
        return note(directory + (' ' + std::string(name)) + ' ' + std::to_string(mode));
    };
    VeskRegisterCallback(VESK_CB_PROJECT_SEMAPHORE, VESK_PROCEDURE(+hear));
    // The same failure now goes to the callback, and the call itself answers 0.
    EXPECT_EQ(VeskSetProjectSemaphore(".", "stuck", VESK_PROJECT_UNLOCK), 0);
    EXPECT_THAT(heard, ElementsAre(". stuck 2"));
}

TEST_F(project_semaphores, need_the_privilege)
{
    // The privilege is taken away again after `UNLIMITED` has granted it.
    write_file("users", "USER ann (UNLIMITED, NOLOCKPROJECT)\n");
    ASSERT_EQ(VeskMakeDB("access.db", "users", nullptr), 0);
    set_access_db(path_of("access.db"));
    capture_output();
    EXPECT_EQ(VeskSetProjectSemaphore(".", nullptr, VESK_PROJECT_LOCK), VESK_E_ACCESS_VIOLATION);
    EXPECT_EQ(output(), "Vesk API: access violation LockProject not allowed by \"ann\"\n");
    // The refusal has to come before the mark is created.
    EXPECT_FALSE(fs::exists("projsem.$$$"));
}

} // namespace
} // namespace vesk::test
