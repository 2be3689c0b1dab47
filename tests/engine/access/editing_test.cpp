/*
 * Edits an access database through the handle calls and checks that the result survives being
 * closed, loaded again, dumped and compiled. The fixture compiles a site with one superuser and
 * keeps an update handle open; changes are held behind that handle and reach the file when it is
 * closed, so most checks go through a close and a new open. Many tests also switch the configured
 * user in between, because the right to edit, to see a password or to replace the file depends on
 * who is acting and on whether the stored database has a superuser. Refused or failed changes are
 * checked by comparing lists or the bytes of the file.
 */
#include "engine/access/db_file.h"
#include "engine/access/decision.h"
#include "engine/framework/identity.h"
#include "engine/services/system/network.h"
#include "platform/testing/file_faults.h"
#include "tests/engine/access/access_fixture.h"

#include <cerrno>
#include <filesystem>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <unistd.h>

namespace vesk::test {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;
using names = std::vector<std::string>;

// The lists are texts that each end in a NUL, with one more NUL behind the last. For
// "ann\0bob\0\0" the pointer moves on by 4 and by 4 again, finds the closing NUL and stops. A list
// without that second NUL would be read past its end.
names split_list(const char* list)
{
    names texts;
    for (; *list; list += texts.back().size() + 1)
        texts.emplace_back(list);
    return texts;
}

// The tests share one update handle in db. A test that compiles over the database closes this
// handle first and opens another afterwards, because an open handle goes on working with what it
// loaded.
class access_editing : public access_test {
protected:
    void SetUp() override
    {
        // ann is the superuser, bob may only read and view the database, and cyd has no privilege
        // list at all. bob belongs to outer only by way of inner, which lets the tests tell direct
        // members from indirect ones.
        ASSERT_EQ(
            compile("PRIVILEGE Reader: Get: Release\n"
                    "USER ann/own (SuperUser)\nUSER bob/his (Reader, ViewAccessDB)\nUSER cyd\n"
                    "GROUP inner (Get): bob\nGROUP outer (GetTip): inner, cyd\n"),
            VESK_OK);
        db = open_database();
    }

    // What has been changed must load again.
    void reopen(const std::string& user = "ann")
    {
        // The close comes before the change of user, so that pending changes are written while the
        // user who made them is still configured.
        close_database(db);
        reconfigure("VCSID=" + user);
        db = open_database();
    }

    // The listing calls take the handle first and the buffer with its size last. The pack holds
    // what stands between them: nothing for all users, or one name for the members of a group.
    template <class Operation, class... Subject>
    names listed(Operation operation, Subject... subject) const
    {
        char buffer[2048];
        EXPECT_EQ(operation(db, subject..., buffer, sizeof buffer), VESK_OK);
        return split_list(buffer);
    }

    std::string password_of(const char* user) const
    {
        // The question mark would show up in the comparison if the call left the buffer untouched.
        char password[32] = "?";
        EXPECT_EQ(VeskAccessQueryUser(db, user, password, sizeof password, nullptr, 0, nullptr, 0),
                  VESK_OK);
        return password;
    }

    int16_t db = -1;
};

TEST_F(access_editing, lists_what_was_compiled)
{
    EXPECT_THAT(listed(VeskAccessEnumerateUsers), UnorderedElementsAre("ann", "bob", "cyd"));
    EXPECT_THAT(listed(VeskAccessEnumerateGroups), UnorderedElementsAre("inner", "outer"));
    EXPECT_EQ(listed(VeskAccessEnumerateUserGroups, "bob"), names{"inner"});
    // Only direct members are listed: bob, who is in outer through inner, does not appear.
    EXPECT_EQ(listed(VeskAccessEnumerateGroupUsers, "outer"), names{"cyd"});
    EXPECT_EQ(listed(VeskAccessEnumerateGroupGroups, "outer"), names{"inner"});
    EXPECT_EQ(listed(VeskAccessQueryGroup, "outer"), names{"GETTIP"});
    // A set is listed as the single privileges it stands for, in capitals, so Get comes back as
    // two names.
    EXPECT_THAT(listed(VeskAccessQueryPrivilege, "Reader"),
                UnorderedElementsAre("GETTIP", "GETNONTIP"));
    // Unlike the query above, this call gives the promotion groups that limit the privilege.
    EXPECT_EQ(listed(VeskAccessEnumeratePrivilege, "Reader"), names{"Release"});
    // The question is whether the group is a member of some other group, not whether it has member
    // groups. inner is in outer, and outer is in none.
    EXPECT_EQ(VeskAccessIsGroupGroup(db, "inner"), 1);
    EXPECT_EQ(VeskAccessIsGroupGroup(db, "outer"), 0);

    char buffer[2048];
    ASSERT_EQ(VeskAccessEnumeratePrivileges(db, buffer, sizeof buffer, VESK_PRIVILEGES_NAMED), 0);
    EXPECT_EQ(split_list(buffer), names{"Reader"});
    ASSERT_EQ(VeskAccessEnumeratePrivileges(db, buffer, sizeof buffer, 0), VESK_OK);
    EXPECT_THAT(split_list(buffer), Contains("LOCKTIP"));
    // Three names of three letters take 12 bytes with their terminators, and the NUL that closes
    // the list is the 13th.
    EXPECT_EQ(VeskAccessEnumerateUsers(db, buffer, 12), VESK_E_BUFFER_OVERFLOW);
}

// Memberships must follow a renamed user or group and drop a deleted one. They are checked after
// loading the file again, because a stale name could go unnoticed as long as the handle stays
// open.
TEST_F(access_editing, renaming_and_deleting_carry_through_to_memberships)
{
    ASSERT_EQ(VeskAccessRenameUser(db, "bob", "rob"), VESK_OK);
    ASSERT_EQ(VeskAccessRenameGroup(db, "inner", "core"), VESK_OK);
    ASSERT_EQ(VeskAccessDeleteUser(db, "cyd"), VESK_OK);
    reopen();
    EXPECT_EQ(listed(VeskAccessEnumerateGroupUsers, "core"), names{"rob"});
    EXPECT_EQ(listed(VeskAccessEnumerateGroupGroups, "outer"), names{"core"});
    EXPECT_THAT(listed(VeskAccessEnumerateGroupUsers, "outer"), IsEmpty());
    // The password moves along with the new name.
    EXPECT_EQ(VeskLogin("rob", "his", nullptr), VESK_OK);

    ASSERT_EQ(VeskAccessDeleteGroup(db, "core"), VESK_OK);
    reopen();
    EXPECT_THAT(listed(VeskAccessEnumerateGroupGroups, "outer"), IsEmpty());
}

TEST_F(access_editing, a_member_group_may_be_defined_after_the_group_that_holds_it)
{
    ASSERT_EQ(VeskAccessDefineGroup(db, "late", nullptr, "ann\0", nullptr, 0), VESK_OK);
    ASSERT_EQ(VeskAccessDefineGroup(db, "later", nullptr, "ann\0", nullptr, 0), VESK_OK);
    // inner was defined long before late. A member counts only when its definition stands in front
    // of its holder, so the rewrite has to move inner behind the group it now holds.
    ASSERT_EQ(VeskAccessAddGroupGroup(db, "inner", "late"), VESK_OK);
    ASSERT_EQ(VeskAccessRenameGroupGroup(db, "inner", "late", "later"), VESK_OK);
    // later starts with ann, gains bob, has bob exchanged for cyd and loses ann, which leaves cyd
    // alone.
    ASSERT_EQ(VeskAccessAddGroupUser(db, "later", "bob"), VESK_OK);
    ASSERT_EQ(VeskAccessRenameGroupUser(db, "later", "bob", "cyd"), VESK_OK);
    ASSERT_EQ(VeskAccessDeleteGroupUser(db, "later", "ann"), VESK_OK);
    ASSERT_EQ(VeskAccessDeleteGroupGroup(db, "outer", "inner"), VESK_OK);
    reopen();
    EXPECT_EQ(listed(VeskAccessEnumerateGroupGroups, "inner"), names{"later"});
    EXPECT_EQ(listed(VeskAccessEnumerateGroupUsers, "later"), names{"cyd"});
    EXPECT_THAT(listed(VeskAccessEnumerateGroupGroups, "outer"), IsEmpty());
}

TEST_F(access_editing, named_privileges_can_be_defined_changed_and_removed)
{
    // The list is given in sets, Put and Lock, and cyd is later given the privilege under its new
    // name only.
    ASSERT_EQ(VeskAccessDefinePrivilege(db, "Writer", "Put\0Lock\0", nullptr, 0), VESK_OK);
    ASSERT_EQ(VeskAccessRenamePrivilege(db, "Writer", "Author"), VESK_OK);
    ASSERT_EQ(VeskAccessDefineUser(db, "cyd", nullptr, "Author\0", nullptr, VESK_DEFINE_MODIFY), 0);
    reopen();
    EXPECT_TRUE(holds("cyd", "PutTrunk"));
    EXPECT_FALSE(holds("cyd", "GetTip"));

    ASSERT_EQ(VeskAccessDeletePrivilege(db, "Author"), VESK_OK);
    reopen();
    // Deleting the privilege takes it out of cyd's list, but must not leave him like a user who
    // never had a list, since such a user holds nearly everything.
    EXPECT_FALSE(holds("cyd", "PutTrunk"));
}

// Each call here is refused for another reason, and after all of them the file must be the same
// byte for byte.
TEST_F(access_editing, a_refused_change_changes_nothing)
{
    const std::string before = read_file(database);
    // outer already holds inner, so this would close a ring.
    EXPECT_EQ(VeskAccessAddGroupGroup(db, "inner", "outer"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskAccessRenameGroupUser(db, "inner", "bob", "nobody"), VESK_E_UNKNOWN_USER);
    // Group names are compared without regard to case, so INNER is the existing inner.
    EXPECT_EQ(VeskAccessDefineGroup(db, "INNER", nullptr, nullptr, nullptr, 0),
              VESK_E_ACCESS_GROUP_EXISTS);
    EXPECT_EQ(VeskAccessDefineUser(db, "bob", nullptr, nullptr, nullptr, 0), VESK_E_USER_EXISTS);
    // Names end up in the text of a dump. A quote and a parenthesis here, or the line break in the
    // promotion group below, would be read there as syntax and could bring in rights or a user
    // that nobody defined.
    EXPECT_EQ(VeskAccessRenameUser(db, "bob", "b\"(SuperUser)"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskAccessDefinePrivilege(db, "Own", nullptr, "QA\nUSER zed\0", 0),
              VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskAccessRenameUser(db, "bob", "cyd"), VESK_E_USER_EXISTS);
    EXPECT_EQ(VeskAccessDefinePrivilege(db, "Reader", nullptr, nullptr, 0),
              VESK_E_PRIVILEGE_EXISTS);
    // The handle itself is valid, but it was opened for reading and so takes no changes.
    EXPECT_EQ(VeskAccessDeleteUser(open_database(VESK_DB_READ), "bob"), VESK_E_BAD_DATABASE_HANDLE);

    EXPECT_EQ(listed(VeskAccessEnumerateGroupUsers, "inner"), names{"bob"});
    close_database(db);
    EXPECT_EQ(read_file(database), before);
}

// The compiler takes a member that it does not know for a user, whom the group's rights then serve.
TEST_F(access_editing, a_member_that_is_no_user_loads_and_keeps_its_meaning)
{
    // The archive lists only the group, so a yes can come only through membership in crew and with
    // crew's GetTip.
    const auto crew_may_get = [](const char* user) {
        arc_context archive;
        archive.access_list = "crew";
        return check_access(&archive, user, privilege::get_tip);
    };
    close_database(db);
    ASSERT_EQ(compile("USER ann (SuperUser)\nGROUP crew (GetTip): ann, ghost\n"), VESK_OK);
    EXPECT_TRUE(crew_may_get("ghost"));

    db = open_database();
    // Any accepted change makes the close rewrite the file, and defining cyd is the change used
    // here. ghost must come out of the rewrite still a member, and cyd must not have slipped into
    // the group.
    ASSERT_EQ(VeskAccessDefineUser(db, "cyd", nullptr, nullptr, nullptr, 0), VESK_OK);
    reopen();
    EXPECT_THAT(listed(VeskAccessEnumerateGroupUsers, "crew"),
                UnorderedElementsAre("ann", "ghost"));
    EXPECT_TRUE(crew_may_get("ghost"));
    EXPECT_FALSE(crew_may_get("cyd"));

    const std::string text = dump();
    ASSERT_EQ(compile(text), VESK_OK);
    EXPECT_EQ(dump(), text);
    EXPECT_TRUE(crew_may_get("ghost"));

    // The group names bob before his own definition, so at that point he is a member that is no
    // user. A rewrite would put the two in another order and change what the membership means,
    // which is why opening for update is refused while reading still works.
    ASSERT_EQ(compile("USER ann\nGROUP crew: bob\nUSER bob\n"), VESK_OK);
    int16_t refused = -1;
    EXPECT_EQ(VeskAccessOpenDB(database, VESK_DB_UPDATE, &refused), VESK_E_BAD_ACCESS_DB)
        << "a rewrite would let bob join";
    db = open_database(VESK_DB_READ);
    EXPECT_EQ(listed(VeskAccessEnumerateGroupUsers, "crew"), names{"bob"});
}

// A member group counts only behind its own definition, so a group that holds itself gains nothing.
TEST_F(access_editing, a_group_may_hold_itself_but_no_ring_of_groups)
{
    // The chain is now top, outer, inner. Adding outer to inner closes a ring directly and adding
    // top closes one by way of outer, while a group added to itself passes, also when it is
    // spelled in other letters.
    ASSERT_EQ(VeskAccessDefineGroup(db, "top", nullptr, nullptr, "outer\0", 0), VESK_OK);
    const std::tuple<const char*, const char*, int> additions[] = {
        {"inner", "inner", VESK_OK},
        {"inner", "outer", VESK_E_INVALID_PARAMETER},
        {"inner", "top", VESK_E_INVALID_PARAMETER},
        {"top", "TOP", VESK_OK},
    };
    for (const auto& [group, member, code] : additions)
        EXPECT_EQ(VeskAccessAddGroupGroup(db, group, member), code) << member << " in " << group;
    reopen();
    EXPECT_EQ(listed(VeskAccessEnumerateGroupGroups, "inner"), names{"inner"});
    // The member is listed in the spelling of its definition, not as the TOP that was passed in.
    EXPECT_THAT(listed(VeskAccessEnumerateGroupGroups, "top"),
                UnorderedElementsAre("outer", "top"));

    const std::string text = dump();
    ASSERT_EQ(compile(text), VESK_OK);
    EXPECT_EQ(dump(), text);
}

// A file would hold such a privilege as a restriction, and a dump would not compile back.
TEST_F(access_editing, no_privilege_is_named_like_a_restriction_or_a_built_in_privilege)
{
    const std::string before = read_file(database);
    // File privileges and their restrictions are invalid as names in any spelling. The other
    // built-in names, single ones like LockTip and sets like GET, count as privileges that exist
    // already.
    const std::pair<const char*, int> refusals[] = {
        {"FILECOPY", VESK_E_INVALID_PARAMETER},   {"NoFileExit", VESK_E_INVALID_PARAMETER},
        {"nofilecopy", VESK_E_INVALID_PARAMETER}, {"LockTip", VESK_E_PRIVILEGE_EXISTS},
        {"GET", VESK_E_PRIVILEGE_EXISTS},
    };
    // Defining and renaming must refuse the same names with the same code, or one of them would be
    // a way round the other.
    for (const auto& [name, code] : refusals) {
        EXPECT_EQ(VeskAccessDefinePrivilege(db, name, "Get\0", nullptr, 0), code) << name;
        EXPECT_EQ(VeskAccessRenamePrivilege(db, "Reader", name), code) << name;
    }
    close_database(db);
    EXPECT_EQ(read_file(database), before);
    db = open_database();
}

TEST_F(access_editing, a_definition_that_fails_halfway_leaves_no_trace)
{
    // cyd is a valid member, and the failure comes only with the unknown group behind her. The old
    // member list must then still be in place, with bob in it and cyd not.
    EXPECT_EQ(VeskAccessDefineGroup(db, "inner", nullptr, "cyd\0", "none\0", VESK_DEFINE_MODIFY),
              VESK_E_UNKNOWN_GROUP);
    // dee does not exist yet, so a definition that fails over a privilege or a date must not leave
    // her behind as a user without restrictions.
    EXPECT_EQ(VeskAccessDefineUser(db, "dee", nullptr, "Fly\0", nullptr, 0),
              VESK_E_UNKNOWN_PRIVILEGE);
    EXPECT_EQ(VeskAccessDefineUser(db, "dee", nullptr, nullptr, "someday", 0), VESK_E_BAD_DATE);
    reopen();
    EXPECT_EQ(listed(VeskAccessEnumerateGroupUsers, "inner"), names{"bob"});
    EXPECT_THAT(listed(VeskAccessEnumerateUsers), UnorderedElementsAre("ann", "bob", "cyd"));
}

TEST_F(access_editing, lists_come_in_cleared_buffers_that_are_large_enough)
{
    using namespace std::string_literals;
    std::string buffer(12, '?');
    // Release has 7 letters and two NULs follow, so 9 bytes are needed. With 8 the call fails but
    // clears all 8, and the 4 bytes beyond the given size keep their question marks.
    EXPECT_EQ(VeskAccessEnumeratePrivilege(db, "Reader", buffer.data(), 8), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(buffer, "\0\0\0\0\0\0\0\0????"s);
    EXPECT_EQ(VeskAccessEnumeratePrivilege(db, "Reader", buffer.data(), 9), VESK_OK);
    EXPECT_EQ(buffer, "Release\0\0???"s);
    // Here the size asked for is one byte above what the list fills: bob with two NULs takes 5
    // bytes, yet 5 is refused and 6 is enough.
    EXPECT_EQ(VeskAccessEnumerateGroupUsers(db, "inner", buffer.data(), 5), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(VeskAccessEnumerateGroupUsers(db, "inner", buffer.data(), 6), VESK_OK);
    EXPECT_EQ(VeskAccessEnumerateGroupUsers(db, "", buffer.data(), 6), VESK_E_UNKNOWN_GROUP);
    // Both the buffer and the group are wrong, and the code shows that the missing buffer is
    // noticed first.
    EXPECT_EQ(VeskAccessEnumerateGroupUsers(db, "none", nullptr, 6), VESK_E_INVALID_PARAMETER);
}

// One-letter names hash to their place in the alphabet, and the groups have eleven slots.
TEST_F(access_editing, new_groups_are_written_in_slot_order_behind_their_members)
{
    const int16_t fresh = open_database(VESK_DB_CREATE);
    // The groups are defined in an order that matches neither their slots nor the expected output,
    // so the output cannot come from the order of definition.
    ASSERT_EQ(VeskAccessDefineGroup(fresh, "e", nullptr, nullptr, nullptr, 0), VESK_OK);
    ASSERT_EQ(VeskAccessDefineGroup(fresh, "c", "Unlimited\0", nullptr, "e\0", 0), VESK_OK);
    ASSERT_EQ(VeskAccessDefineGroup(fresh, "b", nullptr, nullptr, "c\0", 0), VESK_OK);
    ASSERT_EQ(VeskAccessDefineGroup(fresh, "d", "Get\0", nullptr, nullptr, 0), VESK_OK);
    close_database(fresh);

    ASSERT_EQ(read_db(database, "dump.txt", 0, 0, 0, 1), VESK_OK);
    // Going through the slots as b, c, d, e, the first pass must skip b, which waits for c, and c,
    // which waits for e, and writes d and e. The next pass can write c, and the one after it b.
    // The group e, defined with neither privileges nor members, is written as NOUNLIMITED, while
    // b, which has a member, is written as UNLIMITED.
    EXPECT_EQ(read_file("dump.txt"), "\nGROUP d (GET)\nGROUP e (NOUNLIMITED)"
                                     "\nGROUP c (UNLIMITED): e\nGROUP b (UNLIMITED): c\n");
}

TEST_F(access_editing, a_privilege_named_like_a_built_in_one_survives_every_rewrite)
{
    // Spelling decides which one is meant: bob's Put is the site's own privilege with PutBranch
    // alone, while cyd's PUT is the built-in set, which includes PutTrunk.
    ASSERT_EQ(compile("PRIVILEGE Put: PutBranch\nUSER ann\nUSER bob (Put)\nUSER cyd (PUT)\n"), 0);
    // Two rewrites are made because the second one reads what the first has written, and the
    // difference in spelling must last through both.
    for (const char* newcomer : {"dee", "eve"}) {
        const int16_t handle = open_database();
        ASSERT_EQ(VeskAccessDefineUser(handle, newcomer, nullptr, nullptr, nullptr, 0), VESK_OK);
        close_database(handle);
        EXPECT_TRUE(holds("bob", "PutBranch"));
        EXPECT_FALSE(holds("bob", "PutTrunk"));
        EXPECT_TRUE(holds("cyd", "PutTrunk"));
    }
}

// Reads the stored records directly, since the end of a window as it stands in the file is what
// matters here. The ends come back in the order of the records.
std::vector<packed_datetime> ends_in(const char* path)
{
    const auto records = db_read_file(path);
    std::vector<packed_datetime> ends;
    for (const db_rec& record : *records)
        if (record.type == db_type::user_expdate)
            ends.push_back(record.window.end);
    return ends;
}

// Another writer may have stored ends that lie beyond the last date. They never expire either.
TEST_F(access_editing, a_rewrite_stores_no_end_beyond_the_last_date)
{
    close_database(db);
    ASSERT_EQ(compile("USER ann\nUSER d (Get) -d *1/1/2030\nUSER e (Get) -d *1/1/2030\n"
                      "USER f (Get) -d *1/1/2030\n"),
              VESK_OK);
    // The compiler is given ordinary ends, which are then overwritten in the records themselves. d
    // gets one step beyond the last date, e the largest 32-bit value and f one step before the
    // last date. Three users have dates, so the array has an end for each record that the loop
    // meets.
    auto records = db_read_file(database);
    const packed_datetime stored[] = {end_of_time + 1, 0xFFFFFFFF, end_of_time - 1};
    const packed_datetime* next = stored;
    for (db_rec& record : *records)
        if (record.type == db_type::user_expdate)
            record.window.end = *next++;
    db_write_file(database, *records);

    db = open_database();
    ASSERT_EQ(VeskAccessDefineUser(db, "g", nullptr, nullptr, nullptr, 0), VESK_OK);
    close_database(db);
    // The first two are pulled back to the last date, and the third, a real end, stays as it is. g
    // was defined without a date and adds no record.
    EXPECT_EQ(ends_in(database),
              (std::vector<packed_datetime>{end_of_time, end_of_time, end_of_time - 1}));
    EXPECT_TRUE(holds("d", "GetTip"));
    db = open_database();
}

TEST_F(access_editing, passwords_are_for_their_owner_and_the_superuser)
{
    EXPECT_EQ(password_of("bob"), "his");
    ASSERT_EQ(VeskAccessDefineUser(db, "cyd", "new", nullptr, nullptr, VESK_DEFINE_MODIFY), 0);
    reopen("bob");
    EXPECT_EQ(password_of("bob"), "his");
    // The query itself succeeds for another user's entry and only withholds the password.
    EXPECT_EQ(password_of("ann"), "");
    EXPECT_EQ(VeskLogin("cyd", "new", nullptr), VESK_OK);

    // In a database without a superuser, anyone who may view it sets it up.
    close_database(db);
    // The stored database still has ann as its superuser, so she has to be the one who compiles
    // over it.
    reconfigure("VCSID=ann\n");
    ASSERT_EQ(compile("USER bob (ViewAccessDB)\nUSER cyd/hers\n"), VESK_OK);
    reconfigure("VCSID=bob\n");
    db = open_database();
    // Even without a superuser in the database, another user's password is out of reach. bob may
    // set his own and may make himself superuser, and that right counts at once on the same
    // handle, so the same change to cyd succeeds further down.
    EXPECT_EQ(VeskAccessDefineUser(db, "cyd", "mine", nullptr, nullptr, VESK_DEFINE_MODIFY),
              VESK_E_ACCESS_VIOLATION);
    EXPECT_EQ(VeskAccessDefineUser(db, "bob", "new", nullptr, nullptr, VESK_DEFINE_MODIFY), 0);
    EXPECT_EQ(VeskAccessDefineUser(db, "bob", nullptr, "SuperUser\0", nullptr, VESK_DEFINE_MODIFY),
              VESK_OK);
    EXPECT_EQ(VeskAccessDefineUser(db, "cyd", "mine", nullptr, nullptr, VESK_DEFINE_MODIFY), 0);
    reopen("zed");
    // ann is not in this database at all, but zed gets the access violation: the right to change
    // is checked before the name is looked up.
    EXPECT_EQ(VeskAccessDeleteUser(db, "ann"), VESK_E_ACCESS_VIOLATION);
    EXPECT_EQ(VeskLogin("bob", "new", nullptr), VESK_OK);
    EXPECT_EQ(VeskLogin("cyd", "mine", nullptr), VESK_OK);
}

// What counts is the database that holds the password, not the one that the configuration names.
TEST_F(access_editing, a_password_is_shown_by_the_database_that_holds_it)
{
    close_database(db);
    // The roles are swapped between the two files: cyd is superuser only in other.db, and ann only
    // in the site's own. In the last row ann therefore still sees bob's password, although the
    // configured database lets her do no more than view.
    write_file("other.txt", "USER cyd (SuperUser)\nUSER ann (ViewAccessDB)\n");
    ASSERT_EQ(VeskMakeDB("other.db", "other.txt", nullptr), VESK_OK);
    const std::tuple<const char*, const char*, const char*, const char*> queries[] = {
        {"", "cyd", "ann", ""},
        {"", "bob", "bob", "his"},
        {"ACCESSDB=other.db\n", "cyd", "ann", ""},
        {"ACCESSDB=other.db\n", "ann", "bob", "his"},
    };
    for (const auto& [configured, acting, user, shown] : queries) {
        write_file("vcs.cfg", std::string(configured) + "VCSID=" + acting + "\n");
        ASSERT_EQ(VeskQueryConfiguration(nullptr, nullptr, 0, 0), VESK_OK);
        db = open_database(VESK_DB_READ);
        EXPECT_EQ(password_of(user), shown) << acting << " asks with " << configured;
        EXPECT_EQ(VeskAccessCloseDB(db), VESK_OK);
    }
}

// A group without members is the network's group of that name. Only the user's own definition
// makes a superuser, so the network is not asked who is one, and gives no source of user names.
TEST_F(access_editing, finding_the_superusers_asks_the_network_nothing)
{
    // The test runs with the account and primary group of its own process, so both must have an
    // entry in the system's user and group tables.
    const std::string user = getpwuid(getuid())->pw_name;
    const std::string group = getgrgid(getgid())->gr_name;
    close_database(db);
    std::filesystem::remove(database);
    ASSERT_EQ(compile("USER bob (ViewAccessDB)\nUSER " + user + "\nGROUP " + group + " (Get)\n"),
              VESK_OK);
    reconfigure("VCSID=bob\n");
    ns_start(ns_source::lan_manager);
    // This shows that the network would confirm the membership if asked, so the checks below
    // cannot pass merely because there was nothing to find. The lookup itself leaves network_type
    // at 0.
    ASSERT_TRUE(user_in_group(user, group, ns_source::lan_manager));
    ASSERT_EQ(network_type(), 0);
    db = open_database();
    EXPECT_EQ(VeskAccessDefineUser(db, "dee", nullptr, nullptr, nullptr, 0), VESK_OK);
    EXPECT_EQ(network_type(), 0);
    close_database(db);
    reconfigure("VCSID=bob\n");
    // Replacing the file must look for superusers in the old database too, and this must not bring
    // in the network either.
    EXPECT_EQ(VeskMakeDB(database, "site.txt", nullptr), VESK_OK);
    EXPECT_EQ(network_type(), 0);
}

// A right to view the database is no right to change it. Each change would succeed for a superuser.
TEST_F(access_editing, only_a_superuser_changes_a_database_that_has_one)
{
    using change = int16_t (*)(int16_t);
    // Being constexpr, this can be used in the lambdas without a capture, and only lambdas without
    // captures convert to the function pointer type above.
    constexpr auto modify = VESK_DEFINE_MODIFY;
    // The entries build on one another when ann runs them in order: dee must be created before she
    // is deleted, cyd becomes eve before eve is exchanged for ann in inner, and core becomes team
    // before team takes the place of inner in outer. Moving or removing an entry can make a later
    // one fail.
    const std::pair<const char*, change> changes[] = {
        {"rights",
         [](int16_t h) { return VeskAccessDefineUser(h, "bob", 0, "SuperUser\0", 0, modify); }},
        {"password", [](int16_t h) { return VeskAccessDefineUser(h, "cyd", "new", 0, 0, modify); }},
        {"new user", [](int16_t h) { return VeskAccessDefineUser(h, "dee", 0, 0, 0, 0); }},
        {"user renamed", [](int16_t h) { return VeskAccessRenameUser(h, "cyd", "eve"); }},
        {"user deleted", [](int16_t h) { return VeskAccessDeleteUser(h, "dee"); }},
        {"privilege", [](int16_t h) { return VeskAccessDefinePrivilege(h, "Own", 0, 0, 0); }},
        {"privilege renamed",
         [](int16_t h) { return VeskAccessRenamePrivilege(h, "Own", "Mine"); }},
        {"privilege deleted", [](int16_t h) { return VeskAccessDeletePrivilege(h, "Reader"); }},
        {"group", [](int16_t h) { return VeskAccessDefineGroup(h, "core", 0, "bob\0", 0, 0); }},
        {"group renamed", [](int16_t h) { return VeskAccessRenameGroup(h, "core", "team"); }},
        {"user joins", [](int16_t h) { return VeskAccessAddGroupUser(h, "inner", "ann"); }},
        {"group joins", [](int16_t h) { return VeskAccessAddGroupGroup(h, "inner", "inner"); }},
        {"user exchanged",
         [](int16_t h) { return VeskAccessRenameGroupUser(h, "inner", "ann", "eve"); }},
        {"group exchanged",
         [](int16_t h) { return VeskAccessRenameGroupGroup(h, "outer", "inner", "team"); }},
        {"user leaves", [](int16_t h) { return VeskAccessDeleteGroupUser(h, "inner", "bob"); }},
        {"group leaves", [](int16_t h) { return VeskAccessDeleteGroupGroup(h, "outer", "team"); }},
        {"group deleted", [](int16_t h) { return VeskAccessDeleteGroup(h, "team"); }},
    };
    const std::string before = read_file(database);
    ASSERT_EQ(VeskRedirectOutput("said.txt", VESK_REDIRECT_ERROR), VESK_OK);
    reopen("bob");
    // As nothing is applied for bob, later entries name things that do not exist, such as dee or
    // team. They must still give an access violation and not reveal whether the name is known.
    for (const auto& [what, make] : changes)
        EXPECT_EQ(make(db), VESK_E_ACCESS_VIOLATION) << what;
    EXPECT_THAT(listed(VeskAccessEnumerateUsers), UnorderedElementsAre("ann", "bob", "cyd"));
    EXPECT_THAT(read_file("said.txt"),
                HasSubstr("access violation - Changing access database not allowed by \"bob\""));
    close_database(db);
    EXPECT_EQ(read_file(database), before);

    // The same changes now go through for ann, which proves that bob was refused for want of the
    // right and not because a call was wrong.
    reconfigure("VCSID=ann\n");
    db = open_database();
    for (const auto& [what, make] : changes)
        EXPECT_EQ(make(db), VESK_OK) << what;
}

// Her own password, alone, is what a user who is no superuser may still change.
TEST_F(access_editing, a_user_who_is_no_superuser_may_change_her_own_password)
{
    // The second row passes exactly the rights that bob already has and is refused as well: naming
    // privileges or a date at all goes beyond a change of password.
    const std::tuple<const char*, const char*, const char*, int> redefinitions[] = {
        {"new", nullptr, nullptr, VESK_OK},
        {"newer", "Reader\0ViewAccessDB\0", nullptr, VESK_E_ACCESS_VIOLATION},
        {"newer", nullptr, "", VESK_E_ACCESS_VIOLATION},
        {"newer", nullptr, "1/1/2030", VESK_E_ACCESS_VIOLATION},
        {nullptr, "SuperUser\0", nullptr, VESK_E_ACCESS_VIOLATION},
    };
    reopen("bob");
    for (const auto& [password, privileges, expiration, code] : redefinitions)
        EXPECT_EQ(
            VeskAccessDefineUser(db, "bob", password, privileges, expiration, VESK_DEFINE_MODIFY),
            code)
            << (password ? password : "no password");
    EXPECT_EQ(VeskAccessDefineUser(db, "bob", "new", nullptr, nullptr, 0), VESK_E_USER_EXISTS);
    reopen("bob");
    // The password is the one from the first row, so the refused rows did not store theirs before
    // failing.
    EXPECT_EQ(VeskLogin("bob", "new", nullptr), VESK_OK);
    EXPECT_TRUE(holds("bob", "GetTip"));
    EXPECT_FALSE(holds("bob", "SuperUser"));
    char expiration[32] = "?";
    EXPECT_EQ(VeskAccessQueryUser(db, "bob", nullptr, 0, nullptr, 0, expiration, sizeof expiration),
              VESK_OK);
    EXPECT_STREQ(expiration, "");
}

// A decision makes a user a superuser also through named privileges, and the file that a dump
// compiles into, or that a close rewrites, makes the same users superusers.
TEST_F(access_editing, a_superuser_is_one_whom_the_decision_makes_one)
{
    // In the fourth source NoSuperUser stands behind Admin and takes the right away again, the
    // fifth gives it only through a group, and in the last Unlimited does not include it.
    const std::pair<const char*, bool> sources[] = {
        {"USER ann (SuperUser)\n", true},
        {"PRIVILEGE Admin: SuperUser\nUSER ann (Admin)\n", true},
        {"PRIVILEGE Root: SuperUser\nPRIVILEGE Admin: Root, Get\nUSER ann (Admin)\n", true},
        {"PRIVILEGE Admin: SuperUser\nUSER ann (Admin, NoSuperUser, ViewAccessDB)\n", false},
        {"USER ann (ViewAccessDB)\nGROUP root (SuperUser): ann\n", false},
        {"USER ann (Unlimited)\n", false},
    };
    // Whether bob, who may only view the database, changes it, and whether ann sets cyd's password.
    // Each change is written at the next close.
    const auto who_changes = [this] {
        reopen("bob");
        // The test runs this several times on the same database. With both flags the call succeeds
        // whether or not dee was already created by an earlier run.
        const bool bob_changes = VeskAccessDefineUser(db, "dee", nullptr, nullptr, nullptr,
                                                      VESK_DEFINE_CREATE | VESK_DEFINE_MODIFY) == 0;
        reopen("ann");
        const bool ann_sets_password =
            VeskAccessDefineUser(db, "cyd", "new", nullptr, nullptr, VESK_DEFINE_MODIFY) == 0;
        // This close writes what ann changed and leaves the default user acting, who can then dump
        // the database and compile over it.
        reopen();
        return std::pair{bob_changes, ann_sets_password};
    };
    for (const auto& [source, is_superuser] : sources) {
        close_database(db);
        ASSERT_EQ(compile(std::string(source) + "USER bob (ViewAccessDB)\nUSER cyd/hers\n"), 0);
        db = open_database();
        // The two answers are opposites. With ann as superuser bob is shut out and she may set any
        // password; without one bob may edit, and ann has no right to cyd's password.
        const std::pair expected{!is_superuser, is_superuser};
        EXPECT_EQ(who_changes(), expected) << source;
        EXPECT_EQ(who_changes(), expected) << "rewritten: " << source;
        close_database(db);
        ASSERT_EQ(compile(dump()), VESK_OK);
        db = open_database();
        EXPECT_EQ(who_changes(), expected) << "compiled from its dump: " << source;
    }
}

// A group that holds SUPERUSER makes none of its members a superuser, not even one whom the
// database does not define, whose rights are the group's.
TEST_F(access_editing, no_group_makes_a_superuser)
{
    close_database(db);
    reconfigure("VCSID=ann\n");
    ASSERT_EQ(compile("USER ann (SuperUser)\nGROUP root (SuperUser): zed\n"), VESK_OK);
    // Membership in root does not give the right when asked for directly, and the compile below
    // shows that it does not let zed replace the file either.
    EXPECT_FALSE(holds("zed", "SuperUser"));
    write_file("new.txt", "USER zed (SuperUser)\n");
    reconfigure("VCSID=zed\n");
    EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_E_ACCESS_VIOLATION);
}

// A superuser whose time is over, or yet to come, is none herself, but still keeps the database
// from everybody else.
TEST_F(access_editing, a_database_waits_for_its_superusers)
{
    close_database(db);
    write_file("new.txt", "USER bob (SuperUser)\n");
    for (const std::string validity : {"*1/1/2000", "1/1/2035*"}) {
        // The database of the round before still has its superuser, expired or not, and would make
        // the next compile fail.
        std::filesystem::remove(database);
        ASSERT_EQ(compile("USER ann (SuperUser) -d " + validity + "\nUSER bob (ViewAccessDB)\n"),
                  0);
        reconfigure("VCSID=bob\n");
        // bob tries to use the time in which no superuser is in force, first by promoting himself
        // and then by replacing the whole file.
        db = open_database();
        EXPECT_EQ(
            VeskAccessDefineUser(db, "bob", nullptr, "SuperUser\0", nullptr, VESK_DEFINE_MODIFY),
            VESK_E_ACCESS_VIOLATION)
            << validity;
        close_database(db);
        EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_E_ACCESS_VIOLATION) << validity;
        reconfigure("VCSID=ann\n");
        EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_E_ACCESS_VIOLATION) << validity;
    }
}

// Neither compiling over a database nor closing a new one in its place empties it, or gives it
// another superuser, behind its superusers' backs.
TEST_F(access_editing, only_a_superuser_replaces_a_database_that_has_one)
{
    close_database(db);
    const std::string before = read_file(database);
    write_file("new.txt", "USER zed (SuperUser)\n");
    ASSERT_EQ(VeskRedirectOutput("said.txt", VESK_REDIRECT_ERROR), VESK_OK);
    // bob is a known user who may view, zed is the one whom the new text would make superuser, and
    // the third configuration sets no VCSID.
    for (const char* who : {"VCSID=bob\n", "VCSID=zed\n", "LOGIN=VLOGIN\n"}) {
        reconfigure(who);
        EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_E_ACCESS_VIOLATION) << who;
        // A refused close gives its handle up, so that refusals never use up the handles.
        for (int attempt = 0; attempt < 6; ++attempt) {
            // Opening for creation is not refused; the check comes at the close, where the old
            // file would be lost. Six attempts are one more than there are handles, so a handle
            // kept by a refused close would make the last open fail.
            const int16_t fresh = open_database(VESK_DB_CREATE);
            EXPECT_EQ(VeskAccessCloseDB(fresh), VESK_E_ACCESS_VIOLATION) << who;
            EXPECT_EQ(VeskAccessCloseDB(fresh), VESK_E_INVALID_PARAMETER) << who;
        }
        EXPECT_EQ(read_file(database), before) << who;
    }
    EXPECT_THAT(read_file("said.txt"),
                HasSubstr("access violation - Changing access database not allowed by \"zed\""));

    reconfigure("VCSID=ann\n");
    EXPECT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_OK);
    reconfigure();
    EXPECT_TRUE(holds("zed", "SuperUser"));
}

// So that a site can start, and rebuild a database that is damaged.
TEST_F(access_editing, a_database_without_a_superuser_is_replaced_by_anyone)
{
    close_database(db);
    // The new text has no superuser either, so one replacement never blocks the next.
    write_file("new.txt", "USER zed/pw (ViewAccessDB)\n");
    ASSERT_EQ(VeskMakeDB(database, "new.txt", nullptr), VESK_OK);
    // The second entry reads the file just compiled, not the fixture's, which has a superuser. The
    // third is plain text in place of a database: it names a superuser, but it does not load and
    // so protects nothing.
    const std::pair<const char*, std::optional<std::string>> old_files[] = {
        {"none", std::nullopt},
        {"no superuser", read_file(database)},
        {"damaged", "USER ann (SuperUser)\n"},
    };
    const std::pair<const char*, int (*)()> replacements[] = {
        {"compiled", [] { return int{VeskMakeDB(database, "new.txt", nullptr)}; }},
        {"created",
         [] {
             int16_t fresh = -1;
             const int code = VeskAccessOpenDB(database, VESK_DB_CREATE, &fresh);
             return code ? code : VeskAccessCloseDB(fresh);
         }},
    };
    reconfigure("VCSID=bob\n");
    for (const auto& [what, old_file] : old_files)
        for (const auto& [how, replace] : replacements) {
            // Each way of replacing starts from its own old file and not from what the way before
            // it left.
            std::filesystem::remove(database);
            if (old_file)
                write_file(database, *old_file);
            EXPECT_EQ(replace(), VESK_OK) << how << " over " << what;
        }
}

TEST_F(access_editing, a_new_database_replaces_the_old_one_only_at_a_close_that_succeeds)
{
    const std::string before = read_file(database);
    const int16_t fresh = open_database(VESK_DB_CREATE);
    ASSERT_EQ(VeskAccessDefineUser(fresh, "zed", nullptr, "Get\0", nullptr, 0), VESK_OK);
    {
        // Writes fail only while this object lives, that is, up to the end of the block.
        const platform::testing::intercepted_files full(
            platform::testing::failing("write", ENOSPC));
        EXPECT_NE(VeskAccessCloseDB(fresh), VESK_OK);
    }
    EXPECT_EQ(read_file(database), before);

    // Unlike a refused close, a failed one keeps the handle with its changes, so that the same
    // close can be tried again once there is room.
    close_database(fresh);
    EXPECT_TRUE(holds("zed", "GetTip"));
    // The new database takes the place of the old one and is not merged with it, so cyd is gone.
    EXPECT_FALSE(holds("cyd", "GetTip"));
    // The failed attempt must not leave a partly written file behind either.
    EXPECT_THAT(list_files(), UnorderedElementsAre("site.db", "site.txt", "vcs.cfg"));
}

TEST_F(access_editing, there_are_five_handles)
{
    // The fixture's own handle is the first of the five.
    for (int more = 0; more < 4; ++more)
        open_database(VESK_DB_READ);
    int16_t sixth = 0;
    EXPECT_EQ(VeskAccessOpenDB(database, VESK_DB_READ, &sixth), VESK_E_NO_HANDLES);
    EXPECT_EQ(VeskAccessCloseDB(db), VESK_OK);
    // A handle that has been closed is no longer valid, so a second close is an error and cannot
    // hit another database.
    EXPECT_EQ(VeskAccessCloseDB(db), VESK_E_INVALID_PARAMETER);
}

} // namespace
} // namespace vesk::test
