// Each refusal of a check-out, a check-in or a creation gives its code and its reason, and leaves
// every file as it was.
#include "engine/services/files/file_system.h"
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

struct refusal {
    const char* name;
    int code;
    const char* reason;
    std::function<int()> call;
    std::function<void()> prepare = [] {};
    const char* directives = "";
};

constexpr const char* promotion = "PROMOTE dev qa\nPROMOTE fix qa\nPROMOTE qa live\n";

std::function<int()> get_with(const get_arguments& arguments)
{
    return [=] { return check_out("a.c", arguments); };
}

std::function<int()> lock_with(get_arguments arguments)
{
    arguments.options |= VESK_GET_LOCK;
    return get_with(arguments);
}

std::function<int()> put_with(const put_arguments& arguments)
{
    return [=] { return check_in("a.c", arguments); };
}

int create_again()
{
    return VeskCreateArchive(nullptr, "a.c", "Again.", nullptr, nullptr, 0);
}

void edit()
{
    write_file("a.c", "edited\n");
}

void lock_head()
{
    ASSERT_EQ(lock("a.c"), VESK_OK);
}

void lock_and_edit()
{
    lock_head();
    edit();
}

void lock_two()
{
    ASSERT_EQ(lock("a.c", "1.1"), VESK_OK);
    lock_and_edit();
}

void bob_locks()
{
    ASSERT_EQ(lock("a.c", nullptr, "bob"), VESK_OK);
}

void make_anew()
{
    ASSERT_EQ(VeskCreateArchive(nullptr, "a.c", "Anew.", nullptr, nullptr, VESK_CREATE_OVERWRITE),
              0);
    edit();
}

void make_anew_with_revision()
{
    make_anew();
    ASSERT_EQ(check_in("a.c", {.options = VESK_PUT_KEEP_UNLOCKED}), VESK_OK);
}

std::function<void()> lock_for_group(const char* group)
{
    return [=] { ASSERT_EQ(lock_with({.user = "bob", .group = group})(), VESK_OK); };
}

// After the first step, ann loses a privilege.
std::function<void()> without(const char* privilege, void (*first)() = lock_and_edit)
{
    return [=] {
        first();
        write_file("users.txt", std::string("USER ann (Unlimited, No") + privilege + ")\n");
        ASSERT_EQ(VeskMakeDB("users.db", "users.txt", nullptr), VESK_OK);
        configure("ACCESSDB users.db\n");
    };
}

const refusal get_refusals[] = {
    {"no_archive", VESK_E_ARCHIVE_NOT_FOUND, "can't locate archive",
     [] { return check_out("b.c"); }},
    {"no_match", VESK_E_ARCHIVE_NOT_FOUND, "no files match", get_with({.archive = "*.h_v"})},
    {"many_into_one", VESK_E_OVERWRITE, "to same file", get_with({.archive = "*.c_v"})},
    {"wildcard_without_directory", VESK_E_NOT_DIR, "is not a directory",
     [] { return check_out("*.c", {.archive = "a.c_v"}); }},
    {"both_lock_answers", VESK_E_INVALID_PARAMETER, "",
     get_with({.options = VESK_GET_MULTILOCK | VESK_GET_NO_MULTILOCK})},
    {"malformed_date", VESK_E_BAD_DATE, "", get_with({.from = "someday"})},
    {"date_too_late", VESK_E_BAD_DATE, "", get_with({.before = "1/1/2040"})},
    {"empty_archive", VESK_E_ARCHIVE_EMPTY, "contains no revisions", get_with({}), make_anew},
    {"no_revision", VESK_E_NO_REVISION, "can't find revision 1.9", get_with({.revision = "1.9"})},
    {"no_label", VESK_E_NO_VERSION, "\"none\" not found", get_with({.revision = "none"})},
    {"empty_branch", VESK_E_NO_REVISION, "no revision on branch 1.1.4.\n",
     get_with({.revision = "1.1.4"})},
    {"empty_branch_with_date", VESK_E_NO_REVISION, "1.1.4\n  earlier than 31 Dec 1990 23:59:58.\n",
     get_with({.revision = "1.1.4", .before = "12/31/1990"})},
    {"nothing_that_early", VESK_E_NO_REVISION, "contains no revision\n   earlier than",
     get_with({.before = "1/1/1990"})},
    {"unknown_group", VESK_E_NO_GROUP, "does not exist in promotion", get_with({.group = "dev"})},
    {"group_and_revision", VESK_E_INVALID_PARAMETER, "mutually exclusive",
     get_with({.revision = "1.1", .group = "dev"}), edit, promotion},
    {"group_without_revision", VESK_E_NO_GROUP, "no revision at group dev or above",
     get_with({.group = "dev"}), edit, promotion},
    {"writable_refused", VESK_E_OVERWRITE, "A writable \"a.c\" exists, get aborted.\n",
     get_with({.options = VESK_GET_NO_OVERWRITE}), edit},
    {"writable_unanswered", VESK_E_USER_ABORTED, ": aborted.\n", lock_with({}), edit},
    {"trigger_cancels", VESK_E_TRIGGER_ABORTED, "", lock_with({.options = VESK_GET_OVERWRITE}),
     edit, "EVENTTRIGGER PreGet false\n"},
    {"may_not_get", VESK_E_ACCESS_VIOLATION,
     "get not allowed by \"ann\", archive \"a.c_v\", rev 1.1", get_with({.revision = "1.1"}),
     without("GetNonTip")},
    {"may_not_lock", VESK_E_ACCESS_VIOLATION, "may not be locked by \"ann\"", lock_with({}),
     without("LockTip", edit)},
    {"no_lock_checking", VESK_E_CANT_LOCK, "lock checking not enabled", lock_with({}),
     make_anew_with_revision, "NOCHECKLOCK\n"},
    {"exclusively_locked", VESK_E_LOCKED_REVISION, "is already locked by \"bob\"", lock_with({}),
     [] { make_anew_with_revision(), bob_locks(); }, "EXCLUSIVELOCK\n"},
    {"second_lock_of_user", VESK_E_LOCKED_REVISION, "\"ann\" has a lock on rev 1.2",
     lock_with({.revision = "1.1"}), lock_head},
    {"locked_by_another", VESK_E_LOCKED_REVISION, "already locked by \"bob\"",
     lock_with({.options = VESK_GET_MULTILOCK}), bob_locks},
    {"additional_lock_unanswered", VESK_E_LOCKED_REVISION, "already locked by \"bob\"",
     lock_with({}), bob_locks, "MULTILOCK\n"},
    {"branch_warning", VESK_E_BRANCHWARN, "Locking \"a.c\" rev 1.1 will create a branch",
     lock_with({.revision = "1.1", .options = VESK_GET_NO_BRANCH}), edit, "BRANCHWARN\n"},
    {"group_needs_console", VESK_E_PROMPT, "in the model:\n\tdev\n\tfix\n", lock_with({}), edit,
     promotion},
    {"group_required", VESK_E_NO_GROUP, "group name required", lock_with({}), [] { negative = 1; },
     promotion},
    {"not_for_development", VESK_E_NOT_DEV_GROUP, "not a development group",
     lock_with({.group = "qa"}), edit, promotion},
    {"group_locked", VESK_E_GROUP_LOCKED, "with rev 1.2 and locked by bob",
     lock_with({.group = "dev"}), lock_for_group("dev"), promotion},
    {"group_elsewhere", VESK_E_GROUP_EXISTS, "dev already associated with rev 1.3\n",
     lock_with({.revision = "1.1", .group = "dev"}),
     [] { add_revision("a.c", "three\n", nullptr, {.group = "dev"}); }, promotion},
};

const std::string too_long(255, 'x');

const refusal put_refusals[] = {
    {"no_names", VESK_E_INVALID_PARAMETER, "", [] { return check_in(""); }},
    {"no_workfile", VESK_E_WORK_NOT_FOUND, "can't locate workfile \"a.c\"", put_with({})},
    {"many_from_one", VESK_E_OVERWRITE, "to same file", put_with({.archive = "*.c_v"}), edit},
    {"no_autocreate", VESK_E_ARCHIVE_NOT_FOUND, "cannot find archive for workfile \"b.c_v\"",
     put_with({.archive = "b.c_v", .options = VESK_PUT_AUTOCREATE | VESK_PUT_NO_AUTOCREATE}), edit},
    {"first_on_branch", VESK_E_BAD_REVISION, "does not exist in\n    archive \"b.c_v\"",
     put_with({.archive = "b.c_v", .revision = "1.1.1.1"}), edit},
    {"first_cancelled", VESK_E_TRIGGER_ABORTED, "", put_with({.archive = "b.c_v"}), edit,
     "EVENTTRIGGER PrePut false\n"},
    {"archive_undescribed", VESK_E_PROMPT, "required user input",
     put_with({.archive = "b.c_v", .archive_description = nullptr, .options = VESK_PUT_NO_PROMPT}),
     edit},
    {"nothing_locked", VESK_E_NOT_LOCKED, "has no revision locked\n    by \"ann\"", put_with({}),
     edit},
    {"lock_of_another", VESK_E_NOT_LOCKED, "has no revision locked", put_with({}), bob_locks},
    {"other_revision_locked", VESK_E_NOT_LOCKED,
     "revision 1.1 archive \"a.c_v\"\n    is not locked", put_with({.revision = "1.1"}),
     lock_and_edit},
    {"line_reserved", VESK_E_NOT_LOCKED, "is reserved by bob", put_with({.revision = "2.0"}),
     [] { bob_locks(), lock_and_edit(); }, "MULTILOCK\n"},
    {"malformed_number", VESK_E_BAD_REVISION, "badly formed revision \"1x\"",
     put_with({.revision = "1x"}), lock_and_edit},
    {"number_exists", VESK_E_BAD_REVISION, "already exists", put_with({.revision = "1.1"}),
     make_anew_with_revision, "NOCHECKLOCK\n"},
    {"number_precedes", VESK_E_BAD_REVISION, "precedes an existing", put_with({.revision = "1.0"}),
     lock_and_edit},
    {"no_parent", VESK_E_BAD_REVISION, "parent branch", put_with({.revision = "1.7.1.1"}),
     lock_and_edit},
    {"several_locks", VESK_E_PROMPT, "\t1.1 for rev 1.1.1.0\n\t1.2 for rev 1.3\n", put_with({}),
     lock_two, "MULTILOCK\n"},
    {"several_locks_unchosen", VESK_E_BAD_REVISION, "Invalid or missing revision number",
     put_with({.options = VESK_PUT_NO}), lock_two, "MULTILOCK\n"},
    {"several_locks_on_one", VESK_E_PROMPT, "future revisions:\n\t1.3\n\t1.2.1.0\n",
     put_with({.revision = "1.2"}), [] { lock_head(), lock_and_edit(); }, "MULTILOCK\n"},
    {"unchanged", VESK_E_UNCHANGED_WORKFILE, "Put aborted.\n", put_with({}), lock_head},
    {"unchanged_refused", VESK_E_UNCHANGED_WORKFILE, "\"a.c\" unchanged, put aborted.\n",
     put_with({.options = VESK_PUT_FORCE | VESK_PUT_NO_FORCE}), lock_head},
    {"unchanged_no_prompt", VESK_E_PROMPT, "required user input",
     put_with({.options = VESK_PUT_NO_PROMPT}), lock_head},
    {"unchanged_kept_locked", VESK_E_UNCHANGED_WORKFILE, "",
     put_with({.options = VESK_PUT_KEEP_LOCKED}), lock_head, "FORCEUNLOCK\n"},
    {"older", VESK_E_OLD_WORKFILE, "Put aborted.\n", put_with({.options = VESK_PUT_NO_PROMPT}),
     [] {
         lock_and_edit(), file_set_mtime("a.c", date_pack({1990, 1, 1}));
     }},
    {"label_exists", VESK_E_VERSION_EXISTS, "\"first\" is already defined, put aborted.\n",
     put_with({.version = "first", .options = VESK_PUT_NO}), lock_and_edit},
    {"label_unanswered", VESK_E_VERSION_EXISTS, "aborted.\n", put_with({.version = "first"}),
     lock_and_edit},
    {"label_too_long", VESK_E_INVALID_PARAMETER, "specified version exceeds",
     put_with({.version = too_long.c_str()}), lock_and_edit},
    {"not_for_development", VESK_E_NOT_DEV_GROUP, "non-development group \"qa\"",
     put_with({.group = "qa"}), edit, promotion},
    {"group_not_assigned", VESK_E_NO_GROUP, "group \"fix\" not found", put_with({.group = "fix"}),
     lock_for_group("dev"), promotion},
    {"undescribed", VESK_E_PROMPT, "Enter description of changes.",
     put_with({.description = nullptr}), lock_and_edit},
    {"no_message_file", VESK_E_NO_MSGFILE, "", put_with({.description = "@"}), lock_and_edit},
    {"message_file_is_a_device", VESK_E_NO_MSGFILE, "", put_with({.description = "@/dev/null"}),
     lock_and_edit},
    {"message_is_workfile", VESK_E_WORK_MSG_SAME, "", put_with({.description = "@./a.c"}),
     lock_and_edit, "DELETEMESSAGEFILE\n"},
    {"bad_editor_setting", VESK_E_CFG_VCSEDIT, "", put_with({.description = nullptr}),
     lock_and_edit, "VCSEDIT vi note$\n"},
    {"editor_fails", VESK_E_VCSEDIT_CANCEL, "", put_with({.description = nullptr}), lock_and_edit,
     "VCSEDIT false $note$\n"},
    {"trigger_cancels", VESK_E_TRIGGER_ABORTED, "",
     put_with({.description = "@", .options = VESK_PUT_KEEP_UNLOCKED}),
     [] { lock_head(), write_file("a.c", "$Revision$\n"), write_file("a.c_@", "Why.\n"); },
     "EVENTTRIGGER PrePut false\nDELETEMESSAGEFILE\nREFERENCEDIR *ref\n"},
    {"may_not_put", VESK_E_ACCESS_VIOLATION, "put not allowed", put_with({}), without("PutTrunk")},
    {"may_not_put_on_branch", VESK_E_ACCESS_VIOLATION, "put not allowed",
     put_with({.options = VESK_PUT_NEW_BRANCH}), without("PutBranch")},
    {"may_not_branch", VESK_E_ACCESS_VIOLATION, "branch initiation not allowed",
     put_with({.options = VESK_PUT_NEW_BRANCH}), without("StartBranch")},
    {"may_not_keep_lock", VESK_E_ACCESS_VIOLATION, "-L option",
     put_with({.options = VESK_PUT_KEEP_LOCKED}), without("LockTip")},
    {"may_not_keep", VESK_E_ACCESS_VIOLATION, "-U option",
     put_with({.options = VESK_PUT_KEEP_UNLOCKED}), without("GetTip")},
    {"may_not_label", VESK_E_ACCESS_VIOLATION, "Version addition not allowed",
     put_with({.version = "second"}), without("AddVersion")},
    {"may_not_move_label", VESK_E_ACCESS_VIOLATION, "Version modification not allowed",
     put_with({.version = "first"}), without("ModifyVersion")},
    {"may_not_name_group", VESK_E_ACCESS_VIOLATION, "Group addition not allowed",
     put_with({.group = "dev"}), without("AddGroup")},
};

const refusal create_refusals[] = {
    {"exists", VESK_E_ALREADY_EXISTS, "archive creation aborted.\n", create_again},
    {"exists_refused", VESK_E_ALREADY_EXISTS, "exists, operation aborted.\n", create_again,
     [] { negative = 1; }},
    {"project_busy", VESK_E_PROJECT_BUSY, "", create_again,
     [] { affirmative = 1, write_file("projsem.$$$", ""); }},
    {"archive_busy", VESK_E_FILE_BUSY, "is in use", create_again,
     [] { affirmative = 1, write_file("a.c_$", ""); }, "SEMAPHORERETRY 1\n"},
    {"replacement_undescribed", VESK_E_NO_MSGFILE, "",
     [] { return VeskCreateArchive("", "a.c", "@none", nullptr, nullptr, VESK_CREATE_OVERWRITE); }},
    {"may_not_create", VESK_E_ACCESS_VIOLATION, "InitArchive not allowed by \"ann\"", create_again,
     without("InitArchive")},
    {"may_not_restrict", VESK_E_ACCESS_VIOLATION, "changing access list not allowed",
     put_with({.archive = "b.c_v"}),
     [] { without("ChangeAccessList")(), accessListOverride = "ann"; }},
};

class refused : public engine_test, public ::testing::WithParamInterface<refusal> {};

// The archive has the revisions 1.1, which is labelled "first", and 1.2.
TEST_P(refused, changes_nothing)
{
    const refusal& expected = GetParam();
    ASSERT_EQ(put("a.c", "one\n", {.version = "first"}), VESK_OK);
    add_revision("a.c", "two\n");
    configure(expected.directives);
    ASSERT_NO_FATAL_FAILURE(expected.prepare());
    const auto before = folder_state();
    output();

    EXPECT_EQ(expected.call(), expected.code);
    EXPECT_THAT(output(), ::testing::HasSubstr(expected.reason));
    EXPECT_EQ(folder_state(), before);
}

void PrintTo(const refusal& shown, std::ostream* out)
{
    *out << shown.name;
}

INSTANTIATE_TEST_SUITE_P(get, refused, ::testing::ValuesIn(get_refusals));
INSTANTIATE_TEST_SUITE_P(put, refused, ::testing::ValuesIn(put_refusals));
INSTANTIATE_TEST_SUITE_P(create, refused, ::testing::ValuesIn(create_refusals));

} // namespace
} // namespace vesk::test
