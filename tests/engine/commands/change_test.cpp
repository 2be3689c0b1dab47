// The change and promote commands, through the operations that lead to them.
#include "engine/archive/open_archive.h"
#include "platform/testing/file_faults.h"
#include "tests/support/engine.h"

#include <cerrno>

namespace vesk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Drives an archive engine through its public calls and checks what they leave in the archive
// a.c_v, the journal, the printed output and the change events. The fixture builds a small history
// in a temporary state, thin wrappers supply the archive name, and readers turn the stored header
// into short strings that a test can compare whole. Refusals go through one helper that compares
// the folder before and after the call. Steps inside a test build on each other's archive state,
// so their order matters. A derived fixture adds an access database for the tests of privileges,
// and the last test works on the promotion tree without an archive.
constexpr ARCHIVEHANDLE by_name = VESK_NO_HANDLE;
constexpr const char* arc = "a.c_v";
// DEV and FIX are the two lowest groups and both lead to TEST, which leads to PROD. The text ends
// in a newline, so a test can append further directives to it.
constexpr const char* tree = "PROMOTE DEV TEST\nPROMOTE FIX TEST\nPROMOTE TEST PROD\n";

// The archive has the revisions 1.1, 1.2 and 1.3, and 1.2.1.0 on a branch.
class change : public engine_test {
protected:
    // The trunk comes first because the last call needs 1.2 to grow its branch from. Tests count
    // on these numbers, for instance when a second branch from 1.2 must become 1.2.2.
    change()
    {
        for (const char* text : {"one\n", "two\n", "three\n"})
            add_revision("a.c", text);
        add_revision("a.c", "branch\n", "1.2");
    }

    // Passes 0 for the two trailing arguments of ModifyLogfile. Tests that need other values there
    // call ModifyLogfile directly.
    static int modify(const VESK_CHANGE_REQUEST& request, const char* name = arc)
    {
        return ModifyLogfile(name, nullptr, &request, 0, 0);
    }

    static int label(const char* name, const char* revision, VESK_FLAGS options = 0)
    {
        return VeskAssignVersion(by_name, arc, name, revision, options);
    }

    static int group(const char* name, const char* revision, VESK_FLAGS options = 0)
    {
        return VeskAssignPromoGroup(by_name, arc, name, revision, options);
    }

    static int take(const char* revision, const char* user = nullptr, const char* group = nullptr,
                    VESK_FLAGS options = 0)
    {
        return VeskLockRevisionGroup(by_name, arc, revision, user, group, options);
    }

    // The header is returned by value, so it outlives the temporary open_archive, which is
    // destroyed at the end of the statement.
    static arc_header header(const char* name = arc)
    {
        return open_archive(name, archive_mode::read, read_scope::header).context();
    }

    // The labels, the groups and the locks, each in the order of the file.
    static std::string names(const char* name = arc)
    {
        const arc_header stored = header(name);
        std::string text;
        for (const auto* list : {&stored.versions, &stored.groups})
            for (const auto& [label, revision] : *list)
                text += label + '=' + rev_to_string(revision) + ' ';
        for (const lock_rec& lock : stored.locks)
            text += lock.user + ':' + rev_to_string(lock.revision) + '>' +
                    rev_to_string(lock.target) + lock.group + ' ';
        return text;
    }

    // The commands of the journal's lines.
    static std::vector<std::string> journal()
    {
        // A line must hold ", v" before its command and end in "\r\n". getline takes the '\n', and
        // the command is cut from the 'v' up to the '\r'. Both "vcs" and "vpromote" begin with
        // that letter, so one search finds either.
        std::vector<std::string> commands;
        std::istringstream lines(read_file("journal.vcs"));
        for (std::string line; std::getline(lines, line);)
            commands.push_back(
                line.substr(line.find(", v") + 2, line.find('\r') - line.find(", v") - 2));
        return commands;
    }

    // Takes the events out of the shared list, so a second call reports just what came after the
    // first. The commit events are dropped, which leaves one entry for what an operation did,
    // paired with the count of locks that the user still has.
    static std::vector<std::pair<std::uint32_t, int>> heard_changes()
    {
        std::vector<std::pair<std::uint32_t, int>> heard;
        for (const heard_change& each : std::exchange(changes, {}))
            if (each.changes != VESK_CHANGE_COMMITTED)
                heard.emplace_back(each.changes, each.own_locks);
        return heard;
    }

    // A refusal leaves every file as it was.
    static int refused(const std::function<int()>& operation)
    {
        // The snapshot has to be taken before the operation runs, which is why the operation
        // arrives as a function and not as a result.
        const auto before = folder_state();
        const int code = operation();
        EXPECT_TRUE(folder_state() == before) << "result " << code;
        return code;
    }

    // The archive's description, then those of 1.1, 1.2 and 1.3.
    static std::string descriptions()
    {
        // Descriptions are read with the whole archive in scope, unlike the header reader above.
        // The lookup result is dereferenced unchecked, so 1.1, 1.2 and 1.3 must exist.
        open_archive opened(arc, archive_mode::read, read_scope::everything);
        std::string text = archive_description(opened.context());
        for (const rev_num& number : {rev_num{1, 1}, {1, 2}, {1, 3}})
            text += rev_description(opened.context(), *rev_find_node(opened.context(), number));
        std::erase(text, '\r');
        return text;
    }

    static void expect_texts_intact()
    {
        // "1.2.1" names a branch and gives its newest text, and no revision gives the newest on
        // the trunk. Reading the four texts shows that a rewritten header or description did not
        // disturb the stored contents.
        EXPECT_EQ(get("a.c", "1.1") + get("a.c", "1.2") + get("a.c", "1.2.1") + get("a.c"),
                  "one\ntwo\nbranch\nthree\n");
    }
};

// Wraps the expression in a lambda so that it is evaluated inside refused(), after the first
// snapshot. As a plain argument it would already have run by then, and a changed file would go
// unnoticed.
#define EXPECT_REFUSED(operation, code) EXPECT_EQ(refused([&] { return operation; }), code)

TEST_F(change, labels_are_assigned_moved_renamed_and_deleted)
{
    // The journal and the listener are set up before the first label, so the positions in both
    // lists match the order of the eight calls below.
    configure("JOURNAL");
    listen_to_changes();
    EXPECT_EQ(label("Head", nullptr), 0);
    // The backslash escapes the star, so the label is stored as "Old*". Unescaped at the end of a
    // revision, as in "1.2.1.*" below, the star makes the label follow the branch and is stored as
    // 1.2.1.
    EXPECT_EQ(label("Old\\*", "1.1"), 0);
    EXPECT_EQ(label("Branch", "1.2.1.*"), 0);
    EXPECT_EQ(label("Trunk", nullptr, VESK_VERSION_FLOATING), 0);
    EXPECT_EQ(label("Head", "Branch", VESK_VERSION_MOVE), 0);
    EXPECT_EQ(names(), "Head=1.2.1.0 Old*=1.1 Branch=1.2.1 Trunk=1 ");
    EXPECT_EQ(label("Head", "Old\\*", VESK_VERSION_RENAME), 0);
    // A deletion disregards the revision and the floating option: Trunk floats on 1, not on 1.1,
    // and goes all the same.
    EXPECT_EQ(label("Trunk", "1.1", VESK_VERSION_DELETE | VESK_VERSION_FLOATING), 0);
    EXPECT_EQ(label("Branch", "Branch", VESK_VERSION_RENAME), 0);
    EXPECT_EQ(names(), "Head=1.1 Branch=1.2.1 ");

    EXPECT_THAT(journal(), ElementsAre("vcs -vHead:1.3", "vcs -vOld*:1.1", "vcs -vBranch:1.2.1*",
                                       "vcs -vTrunk:1*", "vcs -vHead:1.2.1.0", "vcs -vHead::Old*",
                                       "vcs -vTrunk:delete", "vcs -vBranch::Branch*"));
    const auto heard = heard_changes();
    EXPECT_EQ(heard.at(0).first, VESK_CHANGE_VERSION_ASSIGNED);
    // Entry 5 is the rename of Old* to Head, since the four assignments and the move come before
    // it. Entry 6 is the deletion of Trunk.
    EXPECT_EQ(heard.at(5).first, VESK_CHANGE_VERSION_RENAMED);
    EXPECT_EQ(heard.at(6).first, VESK_CHANGE_VERSION_DELETED);
    EXPECT_EQ(affirmative, 0);
    expect_texts_intact();
}

TEST_F(change, a_label_is_refused)
{
    ASSERT_EQ(label("L", "1.1"), 0);
    EXPECT_REFUSED(label("L", "1.2"), VESK_E_VERSION_EXISTS);
    // With both options given, the one that forbids the move wins. The lock options further down
    // behave differently: there a contradiction is an invalid parameter.
    EXPECT_REFUSED(label("L", "1.2", VESK_VERSION_NO_MOVE | VESK_VERSION_MOVE),
                   VESK_E_VERSION_EXISTS);
    // Text that reads as a number must match a revision, while other text is looked up as a label,
    // hence the two different codes here and on the next line.
    EXPECT_REFUSED(label("M", "1.9"), VESK_E_NO_REVISION);
    EXPECT_REFUSED(label("M", "Nothing"), VESK_E_NO_VERSION);
    EXPECT_REFUSED(label("M", "DELETE"), VESK_E_NO_VERSION);
    EXPECT_REFUSED(label("M", "N", VESK_VERSION_RENAME), VESK_E_NO_VERSION);
    for (const char* name : {"", static_cast<const char*>(nullptr)})
        EXPECT_REFUSED(label(name, "1.1"), VESK_E_INVALID_PARAMETER);
    EXPECT_REFUSED(label(std::string(255, 'x').c_str(), "1.1"), VESK_E_INVALID_PARAMETER);
    // The name and the target both exist, so what is refused here is the mix of options.
    for (const int options : {0x11, 0x18, 0x30, 0x0A})
        EXPECT_REFUSED(label("L", "L", options), VESK_E_INVALID_PARAMETER);

    // An archive made without a check-in has no newest revision for the empty string to stand for.
    ASSERT_EQ(VeskCreateArchive(nullptr, "empty.c", "d", nullptr, nullptr, 0), 0);
    EXPECT_REFUSED(VeskAssignVersion(by_name, "empty.c_v", "L", "", 0), VESK_E_ARCHIVE_EMPTY);

    // The answer is set up after the refusals because it changes the outcome: the same call that
    // failed with VESK_E_VERSION_EXISTS at the top now asks, is told yes and moves L from 1.1 to
    // 1.2.
    answer_questions(VESK_REPLY_YES);
    EXPECT_EQ(label("L", "1.2"), 0);
    EXPECT_EQ(questions.at(0).kind, VESK_ASK_MOVE_VERSION);
    EXPECT_EQ(names(), "L=1.2 ");
}

TEST_F(change, a_wildcard_goes_on_after_a_refusal_and_answers_it)
{
    add_revision("b.c", "b\n");
    ASSERT_EQ(label("L", "1.2"), 0);
    // L is held at 1.2 in a.c_v and may not move, but b.c_v still gets it at 1.1. The code
    // returned is that of the refusal, although another archive was changed.
    EXPECT_EQ(VeskAssignVersion(by_name, "*.c_v", "L", "1.1", VESK_VERSION_NO_MOVE),
              VESK_E_VERSION_EXISTS);
    EXPECT_EQ(names() + names("b.c_v"), "L=1.2 L=1.1 ");
    // A pattern that matches no archive is a success for VeskAssignVersion, while ModifyLogfile
    // reports VESK_E_ARCHIVE_NOT_FOUND for the same pattern.
    EXPECT_EQ(VeskAssignVersion(by_name, "*.x_v", "L", "1.1", 0), 0);
    EXPECT_EQ(modify({.owner = "x"}, "*.x_v"), VESK_E_ARCHIVE_NOT_FOUND);
}

TEST_F(change, a_trigger_cancels_a_label_or_a_promotion)
{
    // The script logs what it was told and exits with 1, which cancels the operation. "$0.log"
    // puts the log beside the script, as deny.log.
    write_file(
        "deny",
        "#!/bin/sh\necho \"$EVENTREVISION $EVENTVERSION $EVENTGROUP\" >> \"$0.log\"\nexit 1\n");
    std::filesystem::permissions("deny", std::filesystem::perms::owner_all);
    // The parentheses make the first addition one with a std::string. From left to right, two
    // character pointers would be added, which does not compile.
    configure(tree + ("EVENTTRIGGER PreVersionLabel " + path_of("deny")) +
              "\nEVENTTRIGGER PrePromote " + path_of("deny"));
    // Assigning a group fires neither trigger, so this succeeds with both configured and leaves no
    // line in the log.
    ASSERT_EQ(group("DEV", "1.1"), 0);
    EXPECT_EQ(label("L", "1.2"), VESK_E_TRIGGER_ABORTED);
    EXPECT_EQ(VeskPromote(by_name, arc, "DEV"), VESK_E_TRIGGER_ABORTED);
    EXPECT_EQ(names(), "DEV=1.1 ");
    // The three values are joined by spaces even when they are empty. The label has no group,
    // which leaves a space at the end of "1.2 L ", and the promotion has neither revision nor
    // label, which leaves two before DEV.
    EXPECT_EQ(read_file("deny.log"), "1.2 L \n  DEV\n");
}

TEST_F(change, locks_are_taken_under_the_rules)
{
    // Empties the collected output, so that the next call returns just the message of the lock.
    output();
    EXPECT_EQ(VeskLockRevision(by_name, arc, nullptr, nullptr), 0);
    EXPECT_EQ(output(), "Locked \"a.c_v\" rev 1.3.\n");
    // Without MULTILOCK two rules apply. Ann already holds 1.3 and may not lock a second revision,
    // and bob may not lock the revision that she holds.
    EXPECT_REFUSED(take("1.1"), VESK_E_LOCKED_REVISION);
    EXPECT_REFUSED(take("1.3", "bob"), VESK_E_LOCKED_REVISION);
    EXPECT_REFUSED(take("1.9", "bob"), VESK_E_NO_REVISION);
    // The check for locks cannot be switched off while the archive has one.
    EXPECT_REFUSED(modify({.attr_clear = VESK_STORED_CHECKLOCK}), VESK_E_LOCKED_REVISION);
    // Locking on behalf of bob must not leave him behind as the current user.
    EXPECT_STREQ(uid, "ann");

    configure("MULTILOCK\nBRANCHWARN");
    EXPECT_REFUSED(take("1.3", "bob", nullptr, VESK_LOCK_MULTILOCK | VESK_LOCK_NO_MULTILOCK),
                   VESK_E_INVALID_PARAMETER);
    // Ann's lock on 1.3 is due to become 1.4, so a second lock on 1.3 would have to start the
    // branch 1.3.1. That is what BRANCHWARN refuses while nobody answers the question.
    EXPECT_REFUSED(take("1.3", "bob", nullptr, VESK_LOCK_MULTILOCK), VESK_E_BRANCHWARN);
    EXPECT_REFUSED(take("1.2", "bob", nullptr, VESK_LOCK_NO_BRANCH), VESK_E_BRANCHWARN);
    EXPECT_EQ(take("", "bob", nullptr, VESK_LOCK_MULTILOCK | VESK_LOCK_BRANCH), 0);
    EXPECT_EQ(take("1.2.1", "bob"), 0);
    answer_questions(VESK_REPLY_YES);
    output();
    // 1.2 is not the newest on the trunk, and its branch 1.2.1 exists already, so the lock is for
    // 1.2.2.0.
    EXPECT_EQ(take("1.2"), 0);
    EXPECT_EQ(questions.at(0).text,
              "Locking \"a.c\" rev 1.2 will force a branch when checked in, lock anyway?");
    EXPECT_EQ(output(), "Locked \"a.c_v\" rev 1.2 for 1.2.2.0.\n");
    EXPECT_EQ(names(), "ann:1.3>1.4 bob:1.3>1.3.1.0 bob:1.2.1.0>1.2.1.1 ann:1.2>1.2.2.0 ");

    // The attribute is accepted with a warning although four locks exist. They stay, but from then
    // on a further lock is refused, even with MULTILOCK configured.
    EXPECT_EQ(modify({.attr_set = VESK_STORED_EXCLUSIVELOCK}), 0);
    EXPECT_THAT(output(), HasSubstr("has multiple locked revisions"));
    EXPECT_REFUSED(take("1.1"), VESK_E_CANT_LOCK);
}

TEST_F(change, locks_are_removed_by_revision_or_by_user)
{
    EXPECT_REFUSED(VeskUnLockRevision(by_name, arc, nullptr, nullptr), VESK_E_NOT_LOCKED);
    configure("MULTILOCK");
    for (const auto& [revision, user] : {std::pair{"1.3", "bob"},
                                         {"1.3", "ann"},
                                         {"1.1", "ann"},
                                         {"1.2", "ann"},
                                         {"1.2.1", "bob"},
                                         {"1.1", "carl"}})
        ASSERT_EQ(take(revision, user, nullptr, VESK_LOCK_MULTILOCK), 0);
    configure("JOURNAL");
    listen_to_changes();
    output();

    // The user's own lock goes first, but stays when the other may not go.
    EXPECT_REFUSED(modify({.unlock = "1.3"}), VESK_E_ACCESS_VIOLATION);
    // The removal of ann's lock is reported before bob's is refused, and that message stands
    // although nothing is stored.
    EXPECT_EQ(output(), "Removed lock on \"a.c_v\" rev 1.3 for 1.3.1.0 owned by \"ann\".\n"
                        "Revision 1.3 of archive \"a.c_v\" is locked by\n    \"bob\" for "
                        "1.4.Revision 1.3 not unlocked.\n");
    EXPECT_REFUSED(VeskUnLockRevision(by_name, arc, "1.2", "bob"), VESK_E_NOT_LOCKED);

    // An empty user, unlike the null one above, lets the locks of both ann and bob on 1.3 go. The
    // journal has one line for the two.
    EXPECT_EQ(VeskUnLockRevision(by_name, arc, "1.3", ""), 0);
    EXPECT_EQ(VeskUnLockRevision(by_name, arc, "1.2.1.1", "bob"), 0);
    // Without revision and user, the current user's remaining locks go, here those on 1.1 and 1.2.
    // The journal gets a line for each, but there is one change event.
    EXPECT_EQ(VeskUnLockRevision(by_name, arc, nullptr, nullptr), 0);
    EXPECT_EQ(names(), "carl:1.1>1.1.2.0 ");
    EXPECT_EQ(VeskUnLockRevision(by_name, arc, nullptr, "*"), 0);
    EXPECT_EQ(names(), "");
    EXPECT_THAT(journal(), ElementsAre("vcs -u1.3", "vcs -u1.2.1.1:bob", "vcs -u1.1", "vcs -u1.2",
                                       "vcs -u1.1:carl"));
    const auto unlocked = [](int locks) { return testing::Pair(VESK_CHANGE_UNLOCKED, locks); };
    // The numbers are the locks left to ann. She still has 1.1 and 1.2 after the first two calls,
    // and none after the third. The refused calls were not heard at all.
    EXPECT_THAT(heard_changes(), ElementsAre(unlocked(2), unlocked(2), unlocked(0), unlocked(0)));
}

TEST_F(change, a_front_end_breaks_a_lock_by_label_after_asking)
{
    // The label is called "1.1" but sits on 1.2, and the lock is on 1.2 too. Joining the results
    // with | gives zero just when both calls succeeded, and both run in any case.
    ASSERT_EQ(take("1.2", "bob") | label("1.1", "1.2"), 0);
    // The kind makes "1.1" a label. Read as a number it would name revision 1.1, which has no
    // lock.
    const VESK_CHANGE_REQUEST request{
        .unlock = "1.1", .unlock_kind = VESK_MARK_VERSION, .unlock_user = "bob"};
    answer_questions(VESK_REPLY_YES);
    // With 1 for the last two arguments no question is asked, even though a yes is waiting. The
    // count of one question below therefore belongs to the second call.
    EXPECT_REFUSED(ModifyLogfile(arc, nullptr, &request, 1, 1), VESK_E_ACCESS_VIOLATION);
    EXPECT_EQ(modify(request), 0);
    ASSERT_EQ(questions.size(), 1U);
    EXPECT_EQ(questions[0].kind, VESK_ASK_UNLOCK_ANYWAY);
    EXPECT_EQ(names(), "1.1=1.2 ");
}

TEST_F(change, a_lock_takes_the_revision_of_its_group_or_one_above)
{
    configure(tree);
    ASSERT_EQ(group("PROD", "1.1"), 0);
    ASSERT_EQ(group("FIX", "1.2"), 0);
    // Two lowest groups are configured, so a lock without a group cannot choose between DEV and
    // FIX.
    EXPECT_REFUSED(take(nullptr), VESK_E_PROMPT);
    // A lock needs one of the lowest groups, and TEST has groups below it.
    EXPECT_REFUSED(take(nullptr, nullptr, "TEST"), VESK_E_NOT_DEV_GROUP);
    // FIX is already on 1.2, and a lock does not move it to another revision.
    EXPECT_REFUSED(take("1.3", nullptr, "FIX"), VESK_E_GROUP_EXISTS);
    EXPECT_REFUSED(modify({.lock = "", .group = "DEV", .group_rev = "1.1"}),
                   VESK_E_INVALID_PARAMETER);
    // DEV has no revision, nor has TEST above it, so the search climbs to PROD and finds 1.1. The
    // lock takes that revision and also assigns DEV to it. FIX, in the next call, is assigned
    // itself and gives 1.2.
    EXPECT_EQ(take(nullptr, nullptr, "DEV"), 0);
    EXPECT_EQ(take(nullptr, "bob", "FIX"), 0);
    EXPECT_EQ(names(), "PROD=1.1 DEV=1.1 FIX=1.2 ann:1.1>1.1.1.0DEV bob:1.2>1.2.2.0FIX ");

    // DEV belongs to ann's lock now. As long as that lock exists, the group can be neither
    // deleted, moved nor promoted.
    EXPECT_REFUSED(group("DEV", nullptr, VESK_GROUP_DELETE), VESK_E_LOCKED_REVISION);
    EXPECT_REFUSED(group("DEV", "1.3", VESK_GROUP_MOVE), VESK_E_LOCKED_REVISION);
    EXPECT_REFUSED(VeskPromote(by_name, arc, "DEV"), VESK_E_LOCKED_REVISION);
}

TEST_F(change, groups_are_assigned_moved_renamed_and_deleted)
{
    configure(tree + std::string("JOURNAL"));
    EXPECT_EQ(group("DEV", nullptr), 0);
    EXPECT_EQ(group("TEST", "1.1"), 0);
    // A group must be in the configured tree, unlike a label, which can have a new name.
    EXPECT_REFUSED(group("ELSE", "1.1"), VESK_E_NO_GROUP);
    EXPECT_REFUSED(group("DEV", "1.1"), VESK_E_GROUP_EXISTS);
    EXPECT_REFUSED(group("DEV", "1.1", VESK_GROUP_NO_MOVE), VESK_E_GROUP_EXISTS);
    // The new name comes first here too, but a group that exists is not taken over, as a label
    // would be.
    EXPECT_REFUSED(group("DEV", "TEST", VESK_GROUP_RENAME), VESK_E_GROUP_EXISTS);
    // PROD is in the tree but not assigned in this archive, so there is nothing to rename.
    EXPECT_REFUSED(group("FIX", "PROD", VESK_GROUP_RENAME), VESK_E_NO_GROUP);
    EXPECT_REFUSED(group("FIX", nullptr, VESK_GROUP_DELETE), VESK_E_NO_GROUP);
    EXPECT_REFUSED(group("DEV", "1.1", VESK_GROUP_DELETE | VESK_GROUP_MOVE),
                   VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(group("DEV", "1.2", VESK_GROUP_MOVE), 0);
    EXPECT_EQ(group("FIX", "DEV", VESK_GROUP_RENAME), 0);
    EXPECT_EQ(names(), "FIX=1.2 TEST=1.1 ");
    EXPECT_EQ(group("TEST", nullptr, VESK_GROUP_DELETE), 0);
    EXPECT_EQ(names(), "FIX=1.2 ");
    EXPECT_THAT(journal(), ElementsAre("vcs -gDEV:1.3", "vcs -gTEST:1.1", "vcs -gDEV:1.2",
                                       "vcs -gFIX::DEV", "vcs -gTEST:delete"));
}

TEST_F(change, a_promotion_moves_the_revision_up_and_asks_across_branches)
{
    // Group names are case-sensitive, so dev and Fix are groups of their own beside DEV and FIX.
    // The second configuration below leaves Fix out of the tree while the archive still has it.
    configure(tree + std::string("PROMOTE dev TEST\nPROMOTE Fix TEST"));
    ASSERT_EQ(group("Fix", "1.1") | group("dev", "1.1") | group("TEST", "1.3") |
                  group("DEV", "1.2.1"),
              0);
    configure(tree + std::string("PROMOTE dev TEST\nJOURNAL"));
    output();
    EXPECT_REFUSED(VeskPromote(by_name, arc, "PROD"), VESK_E_PROMO_NO_PARENT);
    EXPECT_REFUSED(VeskPromote(by_name, arc, "FIX"), VESK_E_NO_GROUP);
    EXPECT_EQ(output(),
              "Promote error:  'PROD' is highest group - no additional promotion allowed\n"
              "Vesk API: promotion group \"FIX\" does not exist in archive a.c_v.\n"
              "Promote error:  'FIX' no such group\n");
    EXPECT_REFUSED(VeskPromote(by_name, arc, "ELSE"), VESK_E_PROMO_NO_NODE);
    EXPECT_REFUSED(VeskPromote(by_name, arc, "DEV"), VESK_E_PROMOTE_XBRANCH);
    EXPECT_REFUSED(
        VeskPromoteRevision(by_name, arc, "DEV", VESK_PROMOTE_CROSS | VESK_PROMOTE_NO_CROSS),
        VESK_E_PROMOTE_XBRANCH);

    output();
    EXPECT_EQ(VeskPromoteRevision(by_name, arc, "DEV", VESK_PROMOTE_CROSS), 0);
    EXPECT_EQ(output(), "Promoted:  a.c_v, rev 1.2.1.0 to 'TEST'\n");
    // The promotion replaces the revision of TEST, and DEV is no longer assigned.
    EXPECT_EQ(names(), "Fix=1.1 dev=1.1 TEST=1.2.1.0 ");

    // The point from which a branch grew is on its line.
    ASSERT_EQ(group("FIX", "1.2"), 0);
    write_file("a.c", "");
    EXPECT_EQ(VeskPromote(by_name, ".(*.c)", "FIX"), 0);
    EXPECT_EQ(VeskPromote(by_name, "*.c_v", "TEST"), 0);
    EXPECT_EQ(names(), "dev=1.1 PROD=1.2 ");
    // This is the first line of the journal, so the refused promotions before it have written
    // none.
    EXPECT_EQ(journal().at(0), "vpromote -r1.2.1.0 -gDEV(TEST)");
}

TEST_F(change, the_assignments_are_listed_as_far_as_they_fit)
{
    configure(tree);
    ASSERT_EQ(group("DEV", "1.3") | group("TEST", "1.2") | group("PROD", "1.1"), 0);
    // The buffer is filled with '?' first, so that bytes which the call did not write stay
    // visible. Zero bytes are shown as '|'. The result reads: code, count on return, buffer.
    const auto listed = [](const char* name, int16_t count, std::size_t size) {
        std::vector<char> buffer(size, '?');
        const int code = VeskGroupToRevision(by_name, arc, name, &count, buffer.data(), size);
        std::replace(buffer.begin(), buffer.end(), '\0', '|');
        return std::to_string(code) + ' ' + std::to_string(count) + ' ' +
               std::string(buffer.data(), size);
    };
    // "1.2" and "TEST" with a zero byte after each take 9 bytes, and one more zero ends the list,
    // so 10 is the smallest size that works. With 9 the buffer is left untouched.
    EXPECT_EQ(listed("TEST", 0, 10), "0 1 1.2|TEST||");
    EXPECT_EQ(listed("TEST", 0, 9), "8 0 ?????????");
    EXPECT_EQ(listed("test", 1, 2), "37 0 ??");
    EXPECT_EQ(listed(nullptr, 0, 2), "37 0 ??");
    // A count of 2 on entry limits the list to two entries: 8 bytes for DEV, 9 for TEST and the
    // closing zero make 18 of the 19.
    EXPECT_EQ(listed("", 2, 19), "0 2 1.3|DEV|1.2|TEST||?");
    // The third entry would need 9 more bytes. The two that fit are still delivered, ended
    // properly and counted, along with the code for a short buffer.
    EXPECT_EQ(listed("", 3, 19), "8 2 1.3|DEV|1.2|TEST||?");
}

TEST_F(change, header_values_are_stored_and_removed)
{
    configure("JOURNAL");
    const VESK_RENUMBERING rule{73, 80, 100, 5};
    EXPECT_EQ(modify({.renumber_parsed = &rule}), 0);
    EXPECT_EQ(modify({.comment_prefix = "// ",
                      .attr_set = VESK_STORED_NOTRANSLATE | VESK_STORED_COMPRESSDELTA,
                      .attr_clear = VESK_STORED_WRITEPROTECT | VESK_STORED_NOEXPANDKEYWORDS,
                      .workfile_name = "b.c",
                      .owner = "bob",
                      .newline = "'\\n'",
                      .set_reclen = 1,
                      .reclen = 40000,
                      .column_mask = "1-6"}),
              0);
    arc_header stored = header();
    // VESK_STORED_CHECKLOCK was not mentioned in the request and keeps the value it had.
    EXPECT_EQ(stored.attributes,
              VESK_STORED_CHECKLOCK | VESK_STORED_NOTRANSLATE | VESK_STORED_COMPRESSDELTA);
    // The newline was given as a quoted escape of four characters and is stored as the one
    // character it stands for.
    EXPECT_EQ(*stored.comment_prefix + stored.workfile + *stored.owner + *stored.newline +
                  *stored.column_mask,
              "// b.cbob\n1-6");
    EXPECT_EQ(stored.record_length, 40000);
    EXPECT_EQ(stored.renumbering, (renumber_rec{73, 80, 100, 5}));
    // Clearing the write protection changes the archive file itself, not just the bit in its
    // header.
    EXPECT_TRUE(is_writable(arc));
    EXPECT_THAT(journal(), ElementsAre("vcs -obob", "vcs -ec// ", "vcs -pt +pd +pk -pw -wb.c"));

    // Empty strings remove the stored values. A record length is removed by set_reclen with reclen
    // left at 0, since 0 alone would mean that it was not given.
    EXPECT_EQ(modify({.owner = "", .set_reclen = 1, .column_mask = "", .renumber = "COBOL"}), 0);
    stored = header();
    EXPECT_FALSE(stored.owner || stored.column_mask || stored.record_length);
    EXPECT_EQ(stored.renumbering, (renumber_rec{1, 6, 10, 10}));

    const std::string long_text(255, 'x');
    const char* too_long = long_text.c_str();
    configure("");
    for (VESK_CHANGE_REQUEST request : {VESK_CHANGE_REQUEST{.owner = too_long},
                                        {.access_list = too_long},
                                        {.newline = too_long},
                                        {.comment_prefix = too_long}}) {
        // Adds a change that would be accepted alone. It must not reach the archive either,
        // because a request is stored as a whole or not at all.
        request.change_desc = "Lost with the rest.";
        EXPECT_REFUSED(modify(request), VESK_E_INVALID_PARAMETER);
    }
    EXPECT_REFUSED(modify({.column_mask = "6-1"}), VESK_E_CFG_COLUMNMASK);
    // A request that asks for nothing is refused and does not count as a success.
    EXPECT_REFUSED(modify({}), VESK_E_INVALID_PARAMETER);
}

TEST_F(change, descriptions_are_replaced_and_the_texts_stay)
{
    ASSERT_EQ(label("First", "1.1"), 0);
    configure("NOARCHIVEWORK\nDELETEMESSAGEFILE\nJOURNAL");
    write_file("note", "From a file, and longer than before.\n");
    output();
    // The label First chooses revision 1.1 for the description, and "@note" takes the text from
    // the file, which is deleted afterwards as configured. The new text is longer than the old, so
    // what is stored has to grow.
    EXPECT_EQ(modify({.workfile_desc = "W", .version = "First", .change_desc = "@note"}), 0);
    EXPECT_EQ(output(), "Modified archive \"a.c_v\".\n");
    // The empty lock leaves the choice to `revision`, so 1.2 is both locked and described. The
    // next request names no revision and describes the newest, 1.3.
    EXPECT_EQ(modify({.lock = "", .change_desc = "2", .revision = "1.2"}), 0);
    EXPECT_EQ(modify({.change_desc = "3"}), 0);

    EXPECT_EQ(descriptions(), "W\nFrom a file, and longer than before.\n2\n3\n");
    EXPECT_EQ(names(), "First=1.1 ann:1.2>1.2.2.0 ");
    EXPECT_THAT(journal(),
                ElementsAre("vcs -m@note", "vcs -tW", "vcs -m2", "vcs -l1.2", "vcs -m3"));
    EXPECT_FALSE(std::filesystem::exists("note"));
    EXPECT_REFUSED(modify({.change_desc = "x", .revision = "1.7"}), VESK_E_NO_REVISION);
    EXPECT_REFUSED(modify({.change_desc = "@missing"}), VESK_E_NO_MSGFILE);
    expect_texts_intact();

    configure("DEFAULTVERSION First");
    // An empty revision falls back on the configured default label, so 1.1 is described and not
    // the newest.
    EXPECT_EQ(modify({.change_desc = "1", .revision = ""}), 0);
    EXPECT_EQ(descriptions(), "W\n1\n2\n3\n");
}

// The group's revision gets the description, and `revision` is where the group goes then.
TEST_F(change, a_group_names_the_revision_whose_description_changes)
{
    configure(tree);
    ASSERT_EQ(group("DEV", "1.1"), 0);
    // DEV is on 1.1 when the request is handled, so 1.1 gets "x", and DEV moves to 1.2 afterwards.
    const VESK_CHANGE_REQUEST request{.change_desc = "x", .revision = "1.2", .group = "DEV"};
    EXPECT_EQ(ModifyLogfile(arc, nullptr, &request, 0, 1), 0);
    EXPECT_EQ(descriptions(), "A file.\nx\nA change.\nA change.\n");
    EXPECT_EQ(names(), "DEV=1.2 ");

    // Beside a lock the group is the lock's, and still chooses the description.
    const VESK_CHANGE_REQUEST locking{
        .lock = "1.2", .change_desc = "y", .revision = "1.3", .group = "DEV"};
    EXPECT_EQ(ModifyLogfile(arc, nullptr, &locking, 0, 1), 0);
    EXPECT_EQ(descriptions(), "A file.\nx\ny\nA change.\n");
    EXPECT_EQ(names(), "DEV=1.2 ann:1.2>1.2.2.0DEV ");
}

TEST_F(change, an_archive_changed_in_place_is_put_back_after_a_failure)
{
    configure("NOARCHIVEWORK");
    const VESK_CHANGE_REQUEST request{.change_desc = "Much longer than it was.", .revision = "1.1"};
    // A listener that returns nonzero aborts the change, and the archive must then have its old
    // contents again.
    listen_to_changes([](const heard_change&) { return 1; });
    EXPECT_REFUSED(modify(request), VESK_E_USER_ABORTED);
    // The listener has to go, or it would abort the second attempt as well and hide what the
    // failing sync does.
    VeskRegisterCallback(VESK_CB_ARCHIVE_CHANGED, nullptr);

    bool failed = false;
    const platform::testing::intercepted_files once([&](const platform::testing::file_call& call) {
        // Fails the first sync of the archive and lets later ones through, so that the old
        // contents can be put back. The flag is tested last, so a call for another file does not
        // use up the failure.
        return call.name == "sync" && call.path.ends_with(arc) && !std::exchange(failed, true) ? EIO
                                                                                               : 0;
    });
    EXPECT_NE(refused([&] { return modify(request); }), 0);
}

TEST_F(change, a_handle_collects_changes_and_forgets_refused_ones)
{
    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    // This handle is good for reading: changes through it are refused, yet it closes without an
    // error.
    ASSERT_EQ(VeskOpenArchive(arc, nullptr, 0, nullptr, 0, 0, &handle), 0);
    EXPECT_EQ(VeskChangeAccessList(handle, nullptr, "ann", VESK_LIST_ADD),
              VESK_E_BAD_ARCHIVE_HANDLE);
    EXPECT_EQ(VeskLockRevision(handle, nullptr, nullptr, nullptr), VESK_E_BAD_ARCHIVE_HANDLE);
    ASSERT_EQ(VeskCloseArchive(handle), 0);

    handle = open_for_update(arc);
    EXPECT_EQ(VeskLockRevision(handle, nullptr, "1.3", "bob"), 0);
    negative = 1;
    EXPECT_EQ(VeskLockRevision(handle, nullptr, "1.1", nullptr), 0);
    // The wildcard covers ann's lock and bob's, and bob's may not go. The whole call is forgotten,
    // so ann's lock is still there when the handle is closed, together with the changes accepted
    // before and after.
    EXPECT_EQ(VeskUnLockRevision(handle, nullptr, nullptr, "*"), VESK_E_ACCESS_VIOLATION);
    negative = 0;
    EXPECT_EQ(VeskAssignVersion(handle, nullptr, "L", "1.1", 0), 0);
    ASSERT_EQ(VeskCloseArchive(handle), 0);
    EXPECT_EQ(names(), "L=1.1 bob:1.3>1.4 ann:1.1>1.1.1.0 ");
}

TEST_F(change, a_front_end_creates_archives_for_a_wildcard)
{
    write_file("x.h", "");
    write_file("y.h", "");
    // Writing a file into it makes "store" a folder, which the last check contrasts with x.h, a
    // plain file.
    write_file("store/keep", "");
    const VESK_CHANGE_REQUEST request{
        .create = 1, .workfile_desc = "d", .attr_clear = VESK_STORED_CHECKLOCK, .owner = "bob"};
    EXPECT_EQ(ModifyLogfile("store", "*.h", &request, 0, 0), 0);
    EXPECT_THAT(list_files("store"), ElementsAre("keep", "x.h_v", "y.h_v"));
    EXPECT_TRUE(header("store/y.h_v").owner == "bob" &&
                !header("store/y.h_v").has(arc_flag::check_lock));
    // The archives exist by now, so the same creation is refused.
    EXPECT_REFUSED(ModifyLogfile("store", "*.h", &request, 1, 0), VESK_E_ALREADY_EXISTS);
    EXPECT_REFUSED(ModifyLogfile("x.h", "*.h", &request, 0, 0), VESK_E_NOT_DIR);
}

class guarded_change : public change {
protected:
    // The user "limited" has every privilege but those that are taken away.
    static void act_as(const std::string& user, const std::string& rights = "UNLIMITED")
    {
        // The order matters: the configuration is emptied first so that the old database is not in
        // force while it is replaced, and the new one is named once it has been built. The helper
        // returns void because ASSERT_EQ needs that.
        configure("");
        write_file("users",
                   "USER ann\nUSER bob\nUSER root (SUPERUSER)\nUSER limited (" + rights + ")\n");
        std::filesystem::remove("db");
        ASSERT_EQ(VeskMakeDB("db", "users", nullptr), 0);
        configure(tree + ("MULTILOCK\nACCESSDB db\nVCSID " + user));
    }

    static int edit_list(const char* users, VESK_FLAGS options)
    {
        return VeskChangeAccessList(by_name, arc, users, options);
    }
};

TEST_F(guarded_change, the_access_list_is_changed_by_those_in_it)
{
    act_as("ann");
    EXPECT_EQ(edit_list("ann,limited", VESK_LIST_ADD), 0);
    EXPECT_EQ(edit_list("carl", VESK_LIST_ADD), 0);
    EXPECT_EQ(header().access_list, "ann,limited,carl");
    EXPECT_EQ(edit_list("carl", VESK_LIST_REMOVE), 0);
    EXPECT_REFUSED(edit_list("x", VESK_LIST_ADD | VESK_LIST_REMOVE), VESK_E_INVALID_PARAMETER);
    EXPECT_REFUSED(edit_list("", VESK_LIST_REPLACE), VESK_E_INVALID_PARAMETER);
    // The list is "ann,limited" at this point, 11 characters. With a comma and 243 more it would
    // be 255, one over the 254 that are accepted below.
    EXPECT_REFUSED(edit_list(std::string(243, 'x').c_str(), VESK_LIST_ADD),
                   VESK_E_INVALID_PARAMETER);

    act_as("bob");
    // Bob is known to the database but not in the archive's list, and that alone keeps him from
    // changing it.
    EXPECT_REFUSED(edit_list(nullptr, VESK_LIST_CLEAR), VESK_E_NOT_IN_LIST);

    act_as("limited", "UNLIMITED, NOCHANGEACCESSLIST");
    const ARCHIVEHANDLE handle = open_for_update(arc);
    EXPECT_EQ(VeskChangeAccessList(handle, nullptr, "limited", VESK_LIST_REPLACE),
              VESK_E_ACCESS_VIOLATION);
    // The refused list change does not spoil the handle: the label set after it is stored on
    // closing, and the list stays as it was.
    EXPECT_EQ(VeskAssignVersion(handle, nullptr, "L", "1.1", 0), 0);
    EXPECT_EQ(VeskCloseArchive(handle), 0);
    EXPECT_EQ(header().access_list, "ann,limited");

    act_as("root");
    // The superuser is in neither the old list nor the new one and can still replace and clear it.
    // A cleared list is absent from the header, not an empty string.
    EXPECT_EQ(edit_list(std::string(254, 'x').c_str(), VESK_LIST_REPLACE), 0);
    EXPECT_EQ(edit_list(nullptr, VESK_LIST_CLEAR), 0);
    EXPECT_EQ(header().access_list, std::nullopt);
}

// The record layout decides what a check-in keeps of a line. The right is needed even to set the
// value that the archive has, as for the attributes.
TEST_F(guarded_change, the_layout_of_the_lines_needs_the_right_to_change_protection)
{
    const VESK_RENUMBERING cobol{1, 6, 10, 10};
    const std::pair<VESK_CHANGE_REQUEST, std::string> cases[] = {
        {{.column_mask = "1-6"}, "column mask"},
        {{.set_reclen = 1, .reclen = 80}, "protection"},
        {{.renumber = "73-80"}, "protection"},
        {{.renumber_parsed = &cobol}, "protection"},
    };
    for (const auto& [request, label] : cases) {
        // The first round ends by storing the value with the right in place, so the second round
        // asks for what the archive already has and must be refused just the same.
        for (const char* round : {"a new value", "the value that the archive has"}) {
            SCOPED_TRACE(label + ", " + round);
            act_as("limited", "UNLIMITED, NOCHANGEPROTECTION");
            output();
            EXPECT_REFUSED(modify(request), VESK_E_ACCESS_VIOLATION);
            EXPECT_EQ(output(), "Vesk API: access violation - archive \"a.c_v\"\nchanging " +
                                    label + " not allowed by \"limited\"\n");
            act_as("limited");
            EXPECT_EQ(modify(request), VESK_OK);
        }
    }
}

TEST_F(guarded_change, each_privilege_refuses_its_change)
{
    act_as("limited");
    // Prepares what the cases use up: a label, the group TEST, a lock of the user's own in DEV and
    // one of bob's in FIX.
    ASSERT_EQ(label("L", "1.1") | group("TEST", "1.1") | take("1.1", nullptr, "DEV") |
                  take("1.2", "bob", "FIX"),
              0);
    // The cases run in order on one archive, and each is first refused and then carried out. FIX,
    // for example, is deleted after bob's lock on 1.2 is gone, and must be free before the last
    // case locks 1.3 with it. A new case has to fit the state left by those before it.
    const std::pair<std::string, VESK_CHANGE_REQUEST> cases[] = {
        {"NOCHANGEACCESSLIST", {.access_list = "limited"}},
        {"NOCHANGEOWNER", {.owner = "x"}},
        {"NOCHANGECOMMENTDELIMITER", {.comment_prefix = "x"}},
        {"NOCHANGECOMMENTDELIMITER", {.newline = "x"}},
        {"NOCHANGEPROTECTION", {.attr_set = VESK_STORED_NOEXPANDKEYWORDS}},
        {"NOCHANGEPROTECTION", {.attr_clear = VESK_STORED_WRITEPROTECT}},
        {"NOCHANGEWORKFILENAME", {.workfile_name = "x.c"}},
        {"NOMODIFYWORKFILEDESCRIPTION", {.workfile_desc = "x"}},
        {"NOMODIFYCHANGEDESCRIPTION", {.change_desc = "x"}},
        {"NOADDVERSION", {.version = "M"}},
        {"NOMODIFYVERSION", {.version = "L", .version_rev = "1.2"}},
        {"NOMODIFYVERSION", {.version = "M", .version_rev = "L", .version_rename = 1}},
        {"NODELETEVERSION", {.version = "L", .version_rev = "M", .version_rename = 1}},
        {"NODELETEVERSION", {.version = "L", .version_rev = "delete"}},
        {"NOPROMOTE, NOADDGROUP", {.group = "PROD"}},
        {"NOPROMOTE, NOMODIFYGROUP", {.group = "PROD", .group_rev = "1.2"}},
        {"NOPROMOTE, NODELETEGROUP", {.group = "PROD", .group_rev = "delete"}},
        {"NOPROMOTE, NOMODIFYGROUP", {.group = "PROD", .group_rename = 1, .group_rev = "TEST"}},
        {"NOUNLOCK", {.unlock = "1.1"}},
        {"NOBREAKLOCK", {.unlock = "1.2"}},
        {"NOLOCKNONTIP", {.lock = "1.1", .group = "DEV"}},
        {"NOPROMOTE, NODELETEGROUP", {.group = "FIX", .group_rev = "delete"}},
        {"NOLOCKTIP", {.lock = "1.3", .group = "FIX"}},
    };
    for (const auto& [lacking, request] : cases) {
        SCOPED_TRACE(lacking);
        act_as("limited", "UNLIMITED, " + lacking);
        EXPECT_REFUSED(ModifyLogfile(arc, nullptr, &request, 0, 1), VESK_E_ACCESS_VIOLATION);
        act_as("limited");
        EXPECT_EQ(ModifyLogfile(arc, nullptr, &request, 0, 1), 0);
    }

    act_as("limited", "UNLIMITED, NOPROMOTE");
    // TEST was renamed to PROD by a case above and is no longer assigned, but the missing right is
    // what gets reported.
    EXPECT_REFUSED(VeskPromote(by_name, arc, "TEST"), VESK_E_ACCESS_VIOLATION);
    act_as("limited", "PROMOTE");
    EXPECT_EQ(group("TEST", "1.1"), 0);
}

// The locks of every user: another's is asked about even when one of the user's own may not go, and
// none goes.
TEST_F(guarded_change, every_user_is_asked_about_after_a_refusal_of_an_own_lock)
{
    // Both locks are taken before the access database applies. The user's own is for 1.4 and bob's
    // for 1.3.1.0.
    configure("MULTILOCK\nVCSID limited");
    ASSERT_EQ(take("1.3") | take("1.3", "bob", nullptr, VESK_LOCK_MULTILOCK), 0);
    act_as("limited", "UNLIMITED, NOUNLOCK");
    answer_questions(VESK_REPLY_YES);
    output();
    // The same output is expected from both requests. That works because the first is refused and
    // leaves both locks for the second.
    for (const VESK_CHANGE_REQUEST& request :
         {VESK_CHANGE_REQUEST{.unlock = "1.3"},
          VESK_CHANGE_REQUEST{.unlock = "", .unlock_user = "*"}}) {
        EXPECT_REFUSED(modify(request), VESK_E_ACCESS_VIOLATION);
        EXPECT_EQ(output(),
                  "Vesk API: access violation - archive \"a.c_v\"\n"
                  "    Unlock not allowed by \"limited\".\n"
                  "Revision 1.3 of archive \"a.c_v\" is locked by\n    \"bob\" for 1.3.1.0."
                  "Removed lock on \"a.c_v\" rev 1.3 for 1.3.1.0 owned by \"bob\".\n");
        // Takes the questions out, so that the second round counts its own.
        const auto asked = std::exchange(questions, {});
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0].kind, VESK_ASK_UNLOCK_ANYWAY);
    }
}

using promotion_tree = engine_test;

TEST_F(promotion_tree, chains_join_and_are_checked)
{
    const auto status = [](const char* group) {
        int16_t place = 0;
        EXPECT_EQ(VeskVerifyPromoTreeNodeExist(group, &place), 0);
        return place;
    };
    for (const auto& [group, parent] :
         {std::pair{"TEST", "PROD"}, {"DEV", "TEST"}, {"QA", "TEST"}, {"X", "Y"}})
        ASSERT_EQ(VeskAddPromoteTreeNode(group, parent), 0);
    // X leads to Y and the rest to PROD, so there are two tops, and a tree must have one.
    EXPECT_EQ(VeskVerifyPromoTree(), VESK_E_BAD_PROMO_TREE);
    // Refused in turn: a group above itself, a circle from PROD down to DEV and back, and a second
    // parent for DEV. The tree keeps its earlier pairs.
    for (const auto& [group, parent] : {std::pair{"Y", "Y"}, {"PROD", "DEV"}, {"DEV", "QA"}})
        EXPECT_EQ(VeskAddPromoteTreeNode(group, parent), VESK_E_BAD_PROMO_TREE);
    // Hanging Y below QA joins the loose chain to the tree, which leaves PROD as the single top.
    EXPECT_EQ(VeskAddPromoteTreeNode("Y", "QA"), 0);
    EXPECT_EQ(VeskVerifyPromoTree(), 0);
    EXPECT_THAT((std::vector{status("dev"), status("DEV"), status("PROD"), status("QA")}),
                ElementsAre(VESK_NODE_ABSENT, VESK_NODE_BOTTOM, VESK_NODE_TOP, VESK_NODE_MIDDLE));

    // The list takes exactly 37 bytes: ten names with a zero byte after each make 36, and one more
    // zero ends it. The pairs of the lowest groups, DEV and X, come first.
    std::string pairs(37, '?');
    ASSERT_EQ(VeskQueryConfigurationItem(VESK_CFG_PROMOTE, pairs.data(), pairs.size()), 0);
    std::replace(pairs.begin(), pairs.end(), '\0', '|');
    EXPECT_EQ(pairs, "DEV|TEST|X|Y|TEST|PROD|Y|QA|QA|TEST||");

    char parent[5];
    // "TEST" needs five bytes with its closing zero, so a size of 4 overflows and 5 is just
    // enough.
    EXPECT_EQ(VeskGetPromoParent(parent, 4, "DEV"), VESK_E_BUFFER_OVERFLOW);
    EXPECT_EQ(VeskGetPromoParent(parent, 5, "PROD"), VESK_E_PROMO_NO_PARENT);
    EXPECT_EQ(VeskGetPromoParent(parent, 5, "ELSE"), VESK_E_PROMO_NO_NODE);
    EXPECT_EQ(VeskGetPromoParent(parent, 5, "DEV"), 0);
    EXPECT_STREQ(parent, "TEST");

    const std::string long_name(255, 'g');
    EXPECT_EQ(VeskAddPromoteTreeNode(long_name.c_str(), "QA"), VESK_E_INVALID_PARAMETER);
    const auto ignore = [](int16_t, const char*, const char*, int16_t) -> int16_t { return 0; };
    // The plus sign turns the lambda, which captures nothing, into a function pointer that can be
    // cast. With this callback registered, the same overlong name is reported as
    // VESK_E_INVALID_PROMO.
    VeskRegisterCallback(VESK_CB_CFG_ERROR, VESK_PROCEDURE(+ignore));
    EXPECT_EQ(VeskAddPromoteTreeNode(long_name.c_str(), "QA"), VESK_E_INVALID_PROMO);
}

} // namespace
} // namespace vesk::test
