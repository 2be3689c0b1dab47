// Two editors of one access database: a close never writes over what another has written since
// its open.
#include "engine/access/db_file.h"
#include "platform/testing/file_faults.h"
#include "tests/engine/access/access_fixture.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vesk::test {
namespace {

namespace fs = std::filesystem;

// Both passwords have three letters, which lets change_in_place() swap his for her without
// changing the size of the file.
constexpr const char* site = "USER ann/own (SuperUser)\nUSER bob/his (ViewAccessDB, Put)\n";

// Each test starts from the database of site, with the error messages gathered in said.txt for
// expect_refused() to search.
class two_editors : public access_test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(compile(site), VESK_OK);
        ASSERT_EQ(VeskRedirectOutput("said.txt", VESK_REDIRECT_ERROR), VESK_OK);
    }

    static bool is_defined(const char* user)
    {
        int16_t found = -1;
        EXPECT_EQ(VeskIsUserInDatabase(user, &found), VESK_OK);
        return found;
    }

    // A privilege list is a run of strings closed by an empty one: the written \0 ends Get, and
    // the literal's own terminator closes the list.
    static int add_user(int16_t mode, const char* user, const char* privileges = "Get\0")
    {
        int16_t handle = -1;
        if (const int code = VeskAccessOpenDB(database, mode, &handle))
            return code;
        const int code = VeskAccessDefineUser(handle, user, nullptr, privileges, nullptr, 0);
        // The handle is closed even if the definition failed, so that none stays open. The
        // definition's code then goes before the code of the close.
        const int closed = VeskAccessCloseDB(handle);
        return code ? code : closed;
    }

    // The same records with another password of the same length, written into the same file, which
    // keeps its size and its time.
    static void change_in_place()
    {
        const auto time = fs::last_write_time(database);
        auto records = db_read_file(database);
        for (db_rec& record : *records)
            if (record.type == db_type::user_password && record.name == "his")
                record.name = "her";
        // The engine's own writer makes well-formed records in a second file, whose bytes are then
        // copied over the database.
        db_write_file("other.db", *records);
        const std::string bytes = read_file("other.db");
        EXPECT_EQ(bytes.size(), fs::file_size(database));
        // Opening for both reading and writing does not truncate, and the file stays the same one.
        // The temporary stream is closed at the end of this statement, so its write cannot touch
        // the time that is restored next.
        std::fstream(database, std::ios::in | std::ios::out | std::ios::binary)
            .write(bytes.data(), std::streamsize(bytes.size()));
        fs::last_write_time(database, time);
    }

    // The close of a handle whose file changed after its open: refused, with the file as the
    // other writer left it, and the handle gone.
    static void expect_refused(int16_t handle, const std::optional<std::string>& left)
    {
        EXPECT_EQ(VeskAccessCloseDB(handle), VESK_E_OVERWRITE);
        // A second close no longer knows the handle, which shows that the refusal released it.
        EXPECT_EQ(VeskAccessCloseDB(handle), VESK_E_INVALID_PARAMETER);
        EXPECT_EQ(fs::exists(database), left.has_value());
        if (left) {
            EXPECT_TRUE(read_file(database) == *left) << "the other writer's file was replaced";
        }
        EXPECT_THAT(read_file("said.txt"),
                    HasSubstr("access database \"" + fs::absolute(database).string() +
                              "\" changed after it was opened"));
    }
};

TEST_F(two_editors, a_close_after_another_process_wrote_the_file_is_refused)
{
    reconfigure("VCSID=bob\n");
    // This handle loads the file before ann writes, so it still has bob's Put and no dan.
    const int16_t bobs = open_database();
    // The child has handles and settings of its own, as a separate editor would. It returns -1 for
    // a failure before the close, which the parent can tell from the code of the close.
    child_process ann([] {
        reconfigure("VCSID=ann\n");
        int16_t handle = -1;
        const bool changed =
            VeskAccessOpenDB(database, VESK_DB_UPDATE, &handle) == VESK_OK &&
            VeskAccessDefineUser(handle, "bob", nullptr, "ViewAccessDB\0", nullptr,
                                 VESK_DEFINE_MODIFY) == VESK_OK &&
            VeskAccessDefineUser(handle, "dan", nullptr, "Get\0", nullptr, 0) == VESK_OK;
        return changed ? VeskAccessCloseDB(handle) : -1;
    });
    ASSERT_EQ(ann.wait(), VESK_OK);
    const std::string anns = read_file(database);

    reconfigure("VCSID=bob\n");
    ASSERT_EQ(VeskAccessDefineUser(bobs, "bob", "new", nullptr, nullptr, VESK_DEFINE_MODIFY), 0);
    // Had the close landed, dan would be gone and bob would have Put back. His old password still
    // works, because the new one was dropped with the handle.
    expect_refused(bobs, anns);
    EXPECT_TRUE(is_defined("dan"));
    EXPECT_FALSE(holds("bob", "PutTrunk"));
    EXPECT_EQ(VeskLogin("bob", "his", nullptr), VESK_OK);

    // Opened again, the handle starts from ann's file, so the new password joins her changes.
    const int16_t again = open_database();
    ASSERT_EQ(VeskAccessDefineUser(again, "bob", "new", nullptr, nullptr, VESK_DEFINE_MODIFY), 0);
    close_database(again);
    EXPECT_EQ(VeskLogin("bob", "new", nullptr), VESK_OK);
    EXPECT_TRUE(is_defined("dan"));
    EXPECT_FALSE(holds("bob", "PutTrunk"));
}

TEST_F(two_editors, whoever_changed_the_file_keeps_it_from_an_earlier_handle)
{
    // Each writer changes the file in another way. The one that keeps size and time can be told
    // only by the content, and a removal counts as a change too.
    const std::pair<const char*, void (*)()> writers[] = {
        {"another handle", [] { EXPECT_EQ(add_user(VESK_DB_UPDATE, "dan"), VESK_OK); }},
        {"a new database",
         [] { EXPECT_EQ(add_user(VESK_DB_CREATE, "ann", "SuperUser\0"), VESK_OK); }},
        {"a compilation",
         [] {
             write_file("new.txt", std::string(site) + "USER dan\n");
             EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_OK);
         }},
        {"the same size and time", change_in_place},
        {"a removal", [] { fs::remove(database); }},
    };
    for (const auto& [writer, write] : writers) {
        SCOPED_TRACE(writer);
        ASSERT_EQ(compile(site), VESK_OK);
        const int16_t earlier = open_database();
        // Without a change of its own the close would write nothing and would not be refused.
        ASSERT_EQ(VeskAccessDefineUser(earlier, "eve", nullptr, nullptr, nullptr, 0), VESK_OK);
        write();
        // Taken after the other writer is done and before the close. An empty value means that the
        // file was removed and must not come back.
        const auto left = fs::exists(database) ? std::optional(read_file(database)) : std::nullopt;
        expect_refused(earlier, left);
        reconfigure();
        if (left) {
            EXPECT_FALSE(is_defined("eve"));
            EXPECT_EQ(add_user(VESK_DB_UPDATE, "eve"), VESK_OK);
            reconfigure();
            EXPECT_TRUE(is_defined("eve"));
        }
    }
}

// A handle that writes nothing has nothing to lose, and a new database is meant to replace the
// file that is there.
TEST_F(two_editors, handles_that_write_nothing_or_replace_the_file_close_as_before)
{
    const int16_t reading = open_database(VESK_DB_READ);
    const int16_t unchanged = open_database(VESK_DB_UPDATE);
    const int16_t fresh = open_database(VESK_DB_CREATE);
    ASSERT_EQ(VeskAccessDefineUser(fresh, "zed", nullptr, "SuperUser\0", nullptr, 0), VESK_OK);
    ASSERT_EQ(add_user(VESK_DB_UPDATE, "dan"), VESK_OK);
    const std::string changed = read_file(database);

    EXPECT_EQ(VeskAccessCloseDB(reading), VESK_OK);
    EXPECT_EQ(VeskAccessCloseDB(unchanged), VESK_OK);
    EXPECT_TRUE(read_file(database) == changed) << "a handle that changed nothing wrote";
    // A handle from VESK_DB_CREATE writes its own contents whatever the file holds by now, so zed
    // is there and dan is gone.
    close_database(fresh);
    EXPECT_TRUE(is_defined("zed"));
    EXPECT_FALSE(is_defined("dan"));
    EXPECT_THAT(read_file("said.txt"), Not(HasSubstr("changed after it was opened")));
}

// A handle whose every change was refused holds what it loaded, so its close has nothing to write,
// and another editor's close still finds the file that she opened.
TEST_F(two_editors, a_handle_whose_changes_were_all_refused_writes_nothing)
{
    using change = int (*)(int16_t);
    // Each row makes one call that fails on its date or privilege. The casts give the lambdas the
    // return type that the function pointer needs.
    const std::tuple<const char*, change, int> refusals[] = {
        {"a new user's date",
         [](int16_t db) {
             return int(VeskAccessDefineUser(db, "eve", nullptr, nullptr, "no date", 0));
         },
         VESK_E_BAD_DATE},
        {"a new user's privilege",
         [](int16_t db) {
             return int(VeskAccessDefineUser(db, "eve", nullptr, "Nonesuch\0", nullptr, 0));
         },
         VESK_E_UNKNOWN_PRIVILEGE},
        {"a user's date",
         [](int16_t db) {
             return int(
                 VeskAccessDefineUser(db, "bob", nullptr, nullptr, "no date", VESK_DEFINE_MODIFY));
         },
         VESK_E_BAD_DATE},
        {"a user's privilege",
         [](int16_t db) {
             return int(VeskAccessDefineUser(db, "bob", nullptr, "Nonesuch\0", nullptr,
                                             VESK_DEFINE_MODIFY));
         },
         VESK_E_UNKNOWN_PRIVILEGE},
        {"a group's privilege",
         [](int16_t db) {
             return int(VeskAccessDefineGroup(db, "devs", "Nonesuch\0", nullptr, nullptr, 0));
         },
         VESK_E_UNKNOWN_PRIVILEGE},
        {"a privilege's component",
         [](int16_t db) {
             return int(VeskAccessDefinePrivilege(db, "Builder", "Nonesuch\0", nullptr, 0));
         },
         VESK_E_UNKNOWN_PRIVILEGE},
    };
    for (const auto& [refused, make, answer] : refusals) {
        SCOPED_TRACE(refused);
        ASSERT_EQ(compile(site), VESK_OK);
        const std::string bytes = read_file(database);
        struct stat opened {};
        ASSERT_EQ(::stat(database, &opened), 0);

        // Her handle is opened before mine is closed, so her own close at the end shows whether
        // mine disturbed the file.
        const int16_t hers = open_database();
        const int16_t mine = open_database();
        EXPECT_EQ(make(mine), answer);
        EXPECT_EQ(VeskAccessCloseDB(mine), VESK_OK);
        struct stat closed {};
        ASSERT_EQ(::stat(database, &closed), 0);
        // Equal bytes could also come from a file written anew, so the inode is compared as well:
        // putting another file in its place would change the number.
        EXPECT_EQ(closed.st_ino, opened.st_ino) << "the file was replaced";
        EXPECT_TRUE(read_file(database) == bytes) << "the file was written";

        ASSERT_EQ(VeskAccessDefineUser(hers, "dan", nullptr, nullptr, nullptr, 0), VESK_OK);
        EXPECT_EQ(VeskAccessCloseDB(hers), VESK_OK);
        reconfigure();
        EXPECT_TRUE(is_defined("dan"));
    }
}

// The change that was made is written, however many were refused after it.
TEST_F(two_editors, a_refusal_after_a_change_keeps_the_change)
{
    const int16_t handle = open_database();
    ASSERT_EQ(VeskAccessDefineUser(handle, "dan", nullptr, nullptr, nullptr, 0), VESK_OK);
    // The refusal takes back eve alone. The handle must still count as changed, or its close would
    // skip the writing and lose dan.
    ASSERT_EQ(VeskAccessDefineUser(handle, "eve", nullptr, "Nonesuch\0", nullptr, 0),
              VESK_E_UNKNOWN_PRIVILEGE);
    close_database(handle);
    EXPECT_TRUE(is_defined("dan"));
    EXPECT_FALSE(is_defined("eve"));
}

// Processes that keep their semaphores in different places, or take none, still take turns at the
// file: each adds its users, opening again whenever its close is refused, and none is lost.
TEST_F(two_editors, rivals_with_any_semaphore_settings_lose_no_change)
{
    // Two editors run under each setting: editor / editors_each picks the row, so editors 0 and 1
    // take the first and 6 and 7 the last. That makes 8 processes and 96 users.
    const char* semaphores[] = {"", "NOSEMAPHORE\n", "SEMAPHOREDIR elsewhere\n",
                                "SEMSUFFIX ??%___\n"};
    constexpr int editors_each = 2;
    constexpr int users_each = 12;
    constexpr int most_opens = 1000;
    fs::create_directory("elsewhere");
    const auto user_name = [](int editor, int user) {
        return "u" + std::to_string(editor) + "_" + std::to_string(user);
    };
    const auto add_users = [&](int editor) {
        // Told of another's turn, it waits a little and looks again, long enough for any close.
        const std::string settings = "editor" + std::to_string(editor) + ".cfg";
        write_file(settings,
                   std::string("ACCESSDB=site.db\nSEMAPHORERETRY 30000\nSEMAPHOREDELAY 0\n") +
                       semaphores[editor / editors_each]);
        if (VeskQueryConfiguration(settings.c_str(), nullptr, 0, 0) != VESK_OK)
            return -2;
        // Each wait sleeps for a millisecond, so 30000 of them last at least 30 seconds. The plus
        // turns the lambda into a plain function pointer for the cast.
        const auto wait = [](const char*, std::int16_t, std::int32_t) -> std::int16_t {
            ::usleep(1000);
            return 0;
        };
        VeskRegisterCallback(VESK_CB_SEMAPHORE_WAIT, VESK_PROCEDURE(+wait));
        for (int user = 0; user < users_each; ++user) {
            // Starting from VESK_E_OVERWRITE runs the loop at least once. Only that code leads to
            // another try, which opens again and so loads what the rivals have added. Any other
            // failure ends this editor, and most_opens keeps the tries from going on forever.
            int closed = VESK_E_OVERWRITE;
            for (int opens = 0; closed == VESK_E_OVERWRITE && opens < most_opens; ++opens) {
                int16_t handle = -1;
                if (VeskAccessOpenDB(database, VESK_DB_UPDATE, &handle) != VESK_OK ||
                    VeskAccessDefineUser(handle, user_name(editor, user).c_str(), nullptr, "Get\0",
                                         nullptr, 0) != VESK_OK)
                    return -1;
                closed = VeskAccessCloseDB(handle);
            }
            if (closed != VESK_OK)
                return closed;
        }
        return 0;
    };

    std::vector<child_process> editors;
    // All the processes are started before the first is waited for, so that they compete for the
    // file.
    for (int editor = 0; editor < editors_each * std::ssize(semaphores); ++editor)
        editors.emplace_back([&, editor] { return add_users(editor); });
    for (child_process& editor : editors)
        EXPECT_EQ(editor.wait(), 0);
    reconfigure();
    int missing = 0;
    for (int editor = 0; editor < std::ssize(editors); ++editor)
        for (int user = 0; user < users_each; ++user)
            missing += !is_defined(user_name(editor, user).c_str());
    EXPECT_EQ(missing, 0) << "users whose closes landed are missing";
}

// A compilation holds the file from its reading to its writing, also where the settings take no
// semaphore: a close that comes meanwhile, from another process or from a callback of the
// compilation, is refused, where it would land only to be written over.
TEST_F(two_editors, a_compilation_holds_off_the_closes_that_come_meanwhile)
{
    // The callback is a plain function pointer and cannot capture anything, so it finds its action
    // here.
    static std::function<void()> on_yield;
    const auto yield = []() -> int16_t {
        // Emptied before the call, so the action runs once, even if it leads to another yield.
        if (const auto once = std::exchange(on_yield, nullptr))
            once();
        return 0;
    };
    const auto add_dan = [] {
        const int16_t handle = open_database();
        EXPECT_EQ(VeskAccessDefineUser(handle, "dan", nullptr, nullptr, nullptr, 0), VESK_OK);
        return handle;
    };
    write_file("new.txt", std::string(site) + "USER eve\n");
    for (const bool elsewhere : {true, false}) {
        SCOPED_TRACE(elsewhere ? "another process" : "this process");
        ASSERT_EQ(compile(site), VESK_OK);
        // With two retries and no delay the close gives up soon. It has to, because the
        // compilation stands still in its callback until the close returns.
        reconfigure("NOSEMAPHORE\nSEMAPHORERETRY 2\nSEMAPHOREDELAY 0\n");
        VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(+yield));

        int go[2]{};
        ASSERT_EQ(::pipe(go), 0);
        std::optional<child_process> rival;
        int16_t mine = -1;
        // The rival is started before the compilation and blocks on the pipe until the callback
        // sends a byte, so its open and its close both fall within the compilation.
        if (elsewhere)
            rival.emplace([&] {
                // With its own writing end closed, the child meets the end of the pipe and returns
                // -1 if the parent goes away without writing.
                char byte = 0;
                ::close(go[1]);
                return ::read(go[0], &byte, 1) == 1 ? int(VeskAccessCloseDB(add_dan())) : -1;
            });
        else
            mine = add_dan();
        // Stays -1 if the compilation never yields, which the check for VESK_E_FILE_BUSY then
        // reports.
        int closed = -1;
        on_yield = [&] {
            closed = elsewhere ? (::write(go[1], "", 1) == 1 ? rival->wait() : -1)
                               : VeskAccessCloseDB(mine);
        };
        EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_OK);
        EXPECT_EQ(closed, VESK_E_FILE_BUSY);
        if (!elsewhere) {
            // The busy answer left the handle open. After the compilation the file is free but no
            // longer the one that was loaded, so the second close gets the other refusal.
            EXPECT_EQ(VeskAccessCloseDB(mine), VESK_E_OVERWRITE);
        }
        ::close(go[0]);
        ::close(go[1]);
        VeskRegisterCallback(VESK_CB_YIELD, nullptr);
        reconfigure();
        EXPECT_TRUE(is_defined("eve"));
        EXPECT_FALSE(is_defined("dan"));
    }
}

// Whether the file changed cannot be told, so the host may try again.
TEST_F(two_editors, a_close_that_cannot_read_the_file_keeps_the_handle)
{
    using platform::testing::file_call;
    const int16_t handle = open_database();
    ASSERT_EQ(VeskAccessDefineUser(handle, "eve", nullptr, nullptr, nullptr, 0), VESK_OK);
    {
        // The handle is opened before the fault starts. From here on opening the database fails
        // with EACCES, and 0 lets other calls through.
        const platform::testing::intercepted_files unreadable([](const file_call& call) {
            return call.name == "open" && call.path.ends_with(database) ? EACCES : 0;
        });
        EXPECT_EQ(VeskAccessCloseDB(handle), VESK_E_CANT_OPEN_ACCESSDB);
    }
    // The fault ended with the block, so the same handle, with eve still in it, can now be closed.
    close_database(handle);
    EXPECT_TRUE(is_defined("eve"));
}

} // namespace
} // namespace vesk::test
