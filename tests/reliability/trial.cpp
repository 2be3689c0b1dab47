/*
 * Puts a simulated disk under the engine and judges what an operation leaves on it when it is
 * disturbed. SetUp runs the preparation in one child process and takes the old image, then runs
 * the operation undisturbed in a second child and takes the new one. After that, for_every_point
 * restores the old files before each trial, and the expect_ methods hold an image of the folder
 * against both. The disk keeps its state in two globals of this process, which a child inherits as
 * they stand when it starts.
 */
#include "tests/reliability/trial.h"

#include "engine/framework/config/settings.h"
#include "platform/clock.h"
#include "platform/file_table.h"

#include <cerrno>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;
using platform::system_file_table;
using answer = platform::file_table::answer;

constexpr int16_t database_handles = 5;
constexpr block_cache_settings small_cache{.block_size = 512, .min_blocks = 0, .max_blocks = 6};

// ---- The disk

bool disk_is_full = false;
// Flipped by each write and set back by restore_old_files, so that the same writes are halved in
// every trial, beginning with the first.
bool halve = false;

answer open_unless_full(const char* path, platform::access_mode access, platform::creation how,
                        platform::file_status* status)
{
    // Only the making of a new file is refused; other ways of opening still reach the real disk
    // when it is full. A failure is a negative errno value.
    if (disk_is_full && how == platform::creation::create_new)
        return -ENOSPC;
    return system_file_table.open(path, access, how, status);
}

// Every other call takes only half of what it is given, so that failures also fall inside a write.
answer write_in_parts(int file, const void* data, std::size_t size, std::int64_t offset)
{
    // The assignment is intended: it flips the flag and tests the new value. The larger half is
    // kept, so 5 bytes become 3 and a single byte stays 1, and a write that is not empty still
    // makes progress.
    if ((halve = !halve))
        size -= size / 2;
    platform::file_status status{};
    // The size compared is the one already halved. With a file of 100 bytes, 11 bytes at offset 90
    // become 6 and end at 96, which passes; the other 5 would then end at 101 and are refused. A
    // write at the current position is refused without asking where that is.
    if (disk_is_full && system_file_table.status_of_file(file, &status) == 0 &&
        (offset == platform::at_position || offset + std::int64_t(size) > status.size))
        return -ENOSPC;
    return system_file_table.write(file, data, size, offset);
}

answer rename_within_disk(const char* from, const char* to, bool replace)
{
    // EXDEV is what a rename across file systems gives, so a folder of this name acts as a second
    // disk without one being mounted. The source path alone decides.
    if (std::string_view(from).find("other_disk") != npos)
        return -EXDEV;
    return system_file_table.rename(from, to, replace);
}

// A sync only takes time here: what matters is when it is called.
void install_disk()
{
    // Static because file_calls keeps pointing to it after the return. It starts as a copy of the
    // system's table, so the calls not replaced below remain the real ones.
    static platform::file_table disk = system_file_table;
    disk.open = open_unless_full;
    disk.write = write_in_parts;
    disk.rename = rename_within_disk;
    disk.sync = [](int) -> answer { return 0; };
    platform::file_calls = &disk;
}

// ---- Images

bool has_same_content(const folder_image& left, const folder_image& right, const std::string& name)
{
    // Missing on both sides counts as the same, missing on one side as different. Permissions are
    // not compared here, although the == of two images does compare them.
    if (!left.contains(name) || !right.contains(name))
        return left.contains(name) == right.contains(name);
    return left.at(name).content == right.at(name).content;
}

void update_store(std::string_view store)
{
    if (store == the_archive) {
        EXPECT_EQ(VeskAssignVersion(VESK_NO_HANDLE, the_archive, "NEXT", nullptr, 0), VESK_OK);
        return;
    }
    int16_t handle = 0;
    // ASSERT leaves the function on failure, so the calls below do not go on with a handle that
    // was never opened.
    ASSERT_EQ(VeskAccessOpenDB(the_database, VESK_DB_UPDATE, &handle), VESK_OK);
    EXPECT_EQ(VeskAccessDefineUser(handle, "next", "word", nullptr, nullptr, 0), VESK_OK);
    EXPECT_EQ(VeskAccessCloseDB(handle), VESK_OK);
}

} // namespace

folder_image take_image()
{
    folder_image image;
    for (const std::string& name : list_files())
        image[name] = {read_file(name), is_writable(name)};
    return image;
}

// Neither reset_engine nor restore_old_files clears this flag. Set in a child it ends with the
// child; set in the parent it stays for the trials that follow.
void set_disk_full(bool full)
{
    disk_is_full = full;
}

// The files are made in other processes, so that no trial finds anything in the engine's memory.
void trial_test::SetUp()
{
    // Clock and disk are replaced before the first child starts, so that both children and all
    // trials inherit them.
    platform::calendar_seconds = []() -> std::int64_t { return 1'000'000'000; };
    install_disk();
    if (site().small_cache)
        cache_settings = small_cache;
    for (const char* folder : {"other_disk", "elsewhere"})
        fs::create_directory(folder);
    const auto prepare = [] {
        work().prepare();
        return true;
    };
    ASSERT_TRUE(in_child(prepare));
    old_files = take_image();

    // Writing the files again straight after taking their image gives them the modification time
    // and permissions that each trial will find, so the undisturbed run starts from the same
    // state.
    reset_engine();
    restore_old_files();
    const auto undisturbed = [&] {
        EXPECT_EQ(work().run(), work().answer);
        if (old_files.contains(the_archive))
            expect_earlier_revisions();
        return true;
    };
    ASSERT_TRUE(in_child(undisturbed));
    new_files = take_image();
    // An operation that succeeds must change something, and one that is expected to fail must
    // change nothing. Without a difference, the old and the new state could not be told apart in a
    // trial.
    ASSERT_EQ(new_files == old_files, work().answer != VESK_OK);
}

// A database that could not be written is still open.
void trial_test::reset_engine()
{
    // A cold site returns before any call to the engine.
    if (site().cold)
        return;
    // The results are ignored, since most of these handles need not be open.
    for (int16_t handle = 0; handle < database_handles; ++handle)
        VeskAccessCloseDB(handle);
    VeskCloseAll();
    // The site's directives must be empty or end with a line break, or the last one would run
    // together with the one added here.
    configure(std::string(site().directives) + "SEMAPHOREDELAY=0\n");
}

bool trial_test::in_child(const std::function<bool()>& checks)
{
    enum { answered_true = 0, failed = 1, answered_false = 2 };
    child_process child([&] {
        const bool answered = checks();
        // A failed check outranks the answer, so a child that answers true after a failure still
        // ends with 1.
        return HasFailure() ? failed : answered ? answered_true : answered_false;
    });
    const int status = child.wait();
    // The parent does not see the failures recorded in the child, only its status. Any status but
    // 0 and 2 therefore has to fail the test here.
    EXPECT_THAT(status, ::testing::AnyOf(answered_true, answered_false));
    return status == answered_true;
}

// Nothing but a failure or the answer false ends the loop, so a trial must answer false once its
// point lies beyond the end of the operation. If that happens at point 8, 7 points are reported.
void trial_test::for_every_point(std::string_view what, const std::function<bool(int)>& trial) const
{
    for (int point = 1; !HasFailure(); ++point) {
        SCOPED_TRACE(std::string(what) + ", point " + std::to_string(point));
        reset_engine();
        restore_old_files();
        if (!trial(point)) {
            std::cout << what << ": " << point - 1 << " points\n";
            return;
        }
    }
}

void trial_test::restore_old_files() const
{
    // Computed once, so that all files get the same time in every trial: an hour after the first
    // call.
    static const auto modified = fs::file_time_type::clock::now() + std::chrono::hours(1);
    halve = false;
    for (const std::string& name : list_files())
        fs::remove(name);
    for (const auto& [name, image] : old_files) {
        write_file(name, image.content);
        fs::last_write_time(name, modified);
        // Permissions come last, because the file has to exist and be written before it can become
        // read-only.
        if (!image.writable)
            fs::permissions(name, fs::perms::owner_read);
    }
}

bool trial_test::is_old(const folder_image& now, const std::string& name) const
{
    return has_same_content(now, old_files, name);
}

bool trial_test::is_new(const folder_image& now, const std::string& name) const
{
    return has_same_content(now, new_files, name);
}

void trial_test::expect_nothing_lost(const folder_image& now) const
{
    // Going through both images also covers files that the operation makes or deletes. A file
    // missing from the folder passes if it was missing in the old image, or in the new one once
    // the store is new.
    for (const folder_image* known : {&old_files, &new_files})
        for (const auto& [name, image] : *known) {
            if (name == work().store || name == the_journal || is_old(now, name))
                continue;
            EXPECT_TRUE(is_new(now, name)) << name << " is neither the old nor the new";
            EXPECT_TRUE(is_new(now, work().store)) << name << " has changed before the store";
        }
}

std::vector<std::string> trial_test::strays(const folder_image& now) const
{
    std::vector<std::string> names;
    for (const auto& [name, image] : now)
        if (!old_files.contains(name) && !new_files.contains(name))
            names.push_back(name);
    return names;
}

void trial_test::expect_work_to_go_on(const folder_image& now) const
{
    // With store and workfile both old, the operation counts as not done and is run again. As the
    // clock stands still, it must now give the very content of the new image. Otherwise the store
    // has to accept one further update.
    if (is_old(now, work().store) && is_old(now, the_workfile)) {
        EXPECT_EQ(work().run(), work().answer) << "at the second try";
        const folder_image again = take_image();
        for (const auto& [name, image] : new_files)
            EXPECT_TRUE(name == the_journal || is_new(again, name)) << name << " at the second try";
    } else {
        update_store(work().store);
    }
}

} // namespace vesk::test
