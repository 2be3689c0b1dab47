#include "tests/reliability/scenarios.h"

#include "tests/support/engine.h"

namespace vesk::test {
namespace {

// ---- What is there beforehand

// Several blocks of the small cache long, with two lines that tell the revisions apart.
std::string text_with(std::string_view early, std::string_view late)
{
    constexpr int lines_between = 24;
    std::string text = "/* $Revision$ */\n";
    for (const std::string_view mark : {early, late}) {
        for (int line = 0; line < lines_between; ++line)
            text += "int value_" + std::to_string(text.size()) + " = compute();\n";
        text.append(mark).append("\n");
    }
    return text;
}

void new_workfile()
{
    write_file(the_workfile, text_with("mine", "three"));
}

void history()
{
    add_revision(the_workfile, text_with("one", "one"));
    add_revision(the_workfile, text_with("one", "two"));
    add_revision(the_workfile, text_with("one", "three"));
    // Starts a branch at 1.1, whose first revision is 1.1.1.0.
    add_revision(the_workfile, text_with("branch", "one"), "1.1");
}

void history_and_workfile()
{
    history();
    new_workfile();
}

void edited_head()
{
    history();
    ASSERT_EQ(lock(the_workfile), VESK_OK);
    new_workfile();
    // put_and_keep() names this file as the source of its description.
    write_file("why.txt", "A reason.\n");
}

void edited_branch()
{
    history();
    ASSERT_EQ(lock(the_workfile, "1.1.1.0"), VESK_OK);
    new_workfile();
}

void database_and_source()
{
    write_file("site.txt", "USER ann/one\nUSER bob/two (Get)\nGROUP staff (Get): bob\n");
    ASSERT_EQ(VeskMakeDB(the_database, "site.txt", nullptr), VESK_OK);
    // Replaces the source after it is compiled, so that compile_database() has a different
    // database to make.
    write_file("site.txt", "USER ann\nUSER bob (Get, Put)\nUSER cyd/three\n");
}

void edited_head_without_rights()
{
    edited_head();
    // The rights come after the history and the lock, so that they stand in the way of the tried
    // put alone.
    write_file("site.txt", "USER ann (Get)\n");
    write_file("vcs.cfg", "ACCESSDB=site.db\n");
    ASSERT_EQ(VeskMakeDB(the_database, "site.txt", nullptr), VESK_OK);
}

void edited_head_in_busy_project()
{
    edited_head();
    ASSERT_EQ(VeskSetProjectSemaphore(".", nullptr, VESK_PROJECT_LOCK), VESK_OK);
}

// ---- The operations

int plain_put()
{
    return check_in(the_workfile);
}

int configure_and_put()
{
    const int code = VeskQueryConfiguration(nullptr, nullptr, 0, 0);
    // A configuration that could not be read ends the operation, so no put is tried without the
    // access database.
    return code ? code : plain_put();
}

int put_and_keep()
{
    return check_in(the_workfile, {.description = "@why.txt",
                                   .version = "KEPT_FOR_MORE_WORK",
                                   .options = VESK_PUT_KEEP_LOCKED | VESK_PUT_DELETE_MESSAGE});
}

// The handle is closed whatever the check-in answers, which commits all that it left behind.
int put_through_handle()
{
    ARCHIVEHANDLE handle = VESK_NO_HANDLE;
    if (const int code =
            VeskOpenArchive(the_archive, nullptr, 0, nullptr, 0, VESK_OPEN_UPDATE, &handle))
        return code;
    const int code = check_in(the_workfile, {.handle = handle});
    const int closed = VeskCloseArchive(handle);
    // The check-in's own error comes first; if it has none, a failed commit at closing still
    // becomes the answer.
    return code ? code : closed;
}

int get_with_lock()
{
    const KEYWORDINFO keywords{};
    return check_out(the_workfile, {.revision = "1.1.1.0",
                                    .keywords = &keywords,
                                    .options = VESK_GET_LOCK | VESK_GET_OVERWRITE});
}

int get_without_overwriting()
{
    return check_out(the_workfile, {.options = VESK_GET_NO_OVERWRITE});
}

int assign_label()
{
    // The label is as long as the_workfile, so a string copy of it allocates and can fail as well.
    return VeskAssignVersion(VESK_NO_HANDLE, the_archive, "RELEASE_CANDIDATE", "1.2", 0);
}

int change_description()
{
    const VESK_CHANGE_REQUEST request{.change_desc = "A better reason.", .revision = "1.1"};
    return ModifyLogfile(the_archive, nullptr, &request, 0, 0);
}

int delete_revision()
{
    // Takes a revision from the middle of the trunk; 1.3 has to come back exactly without it.
    return VeskDeleteRevision(VESK_NO_HANDLE, the_archive, "1.2", 0);
}

int compress()
{
    return logfile_compress(the_archive, 0, 0, 0);
}

// A template parameter carries the option, since operation::run is a plain function pointer
// without arguments.
template <VESK_FLAGS Options>
int merge_branch()
{
    const char* workfile = the_workfile.c_str();
    return VeskMerge(VESK_NO_HANDLE, the_archive, "1.1", the_archive, "1.1.1.0", workfile, "-",
                     workfile, Options);
}

int create_without_overwriting()
{
    return VeskCreateArchive(nullptr, the_workfile.c_str(), "Anew.", nullptr, nullptr,
                             VESK_CREATE_NO_OVERWRITE);
}

int compile_database()
{
    return VeskMakeDB(the_database, "site.txt", nullptr);
}

int rewrite_database()
{
    int16_t handle = 0;
    if (const int code = VeskAccessOpenDB(the_database, VESK_DB_UPDATE, &handle))
        return code;
    const int code = VeskAccessRenameUser(handle, "bob", "robert_the_second");
    const int closed = VeskAccessCloseDB(handle);
    // The handle is closed even after a failed rename, and the first error is the answer.
    return code ? code : closed;
}

// Finds no archive beforehand, so the put has to create it.
constexpr operation first_put{"first_put", new_workfile, plain_put};
constexpr operation trunk_put{"trunk_put", edited_head, plain_put};
constexpr operation branch_put{"branch_put", edited_branch, plain_put};
constexpr operation keeping_put{"keeping_put", edited_head, put_and_keep};
constexpr operation handle_put{"handle_put", edited_head, put_through_handle};
constexpr operation locked_get{"locked_get", history_and_workfile, get_with_lock};
constexpr operation label{"label", history, assign_label};
constexpr operation description{"description", history, change_description};
constexpr operation deletion{"deletion", history, delete_revision};
constexpr operation compression{"compression", history, compress};
constexpr operation merge{"merge", history_and_workfile, merge_branch<VESK_MERGE_OVERWRITE>};
// For this and the next, the file that has to survive is the database, not the archive.
constexpr operation compile{"compile", database_and_source, compile_database, the_database};
constexpr operation rewrite{"rewrite", database_and_source, rewrite_database, the_database};

// No failure may turn a refusal into consent.
constexpr operation refused_get{"refused_get", history_and_workfile, get_without_overwriting,
                                the_archive, VESK_E_OVERWRITE};
constexpr operation refused_merge{"refused_merge", history_and_workfile,
                                  merge_branch<VESK_MERGE_NO_OVERWRITE>, the_archive,
                                  VESK_E_OVERWRITE};
constexpr operation refused_creation{"refused_creation", history, create_without_overwriting,
                                     the_archive, VESK_E_ALREADY_EXISTS};
constexpr operation forbidden_put{"forbidden_put", edited_head_without_rights, configure_and_put,
                                  the_archive, VESK_E_ACCESS_VIOLATION};
constexpr operation untimely_put{"untimely_put", edited_head_in_busy_project, plain_put,
                                 the_archive, VESK_E_PROJECT_BUSY};

// ---- Their surroundings

constexpr surroundings usual{"usual", "JOURNAL\n"};
constexpr surroundings cold{.name = "cold", .cold = true};
constexpr surroundings guarded{"guarded", "ACCESSDB=site.db\n"};
constexpr surroundings searched{"searched", "VCSDIR=elsewhere;.\n"};
constexpr surroundings beside{"beside", "VCSDIR=elsewhere\n"};
// in_place() looks at the start of the directives, so NOARCHIVEWORK has to come first in an entry
// that updates in place.
constexpr surroundings in_place{"in_place", "NOARCHIVEWORK\n"};
constexpr surroundings networked{"networked", "SEMAPHORE NETWARE\nREFERENCEDIR elsewhere\nCTRLZ\n"};
constexpr surroundings cramped{
    .name = "cramped", .directives = "ARCHIVEWORK=other_disk\nCOMPRESS\n", .small_cache = true};
constexpr surroundings cramped_in_place{
    .name = "cramped_in_place", .directives = "NOARCHIVEWORK\n", .small_cache = true};

// The entries refer to the constants above, which live as long as the program. A pair may stand
// here only once, because work and site form the test's name and GoogleTest wants those names to
// be unique.
constexpr scenario table[] = {
    {first_put, usual},     {first_put, cold},
    {first_put, cramped},   {trunk_put, usual},
    {trunk_put, in_place},  {trunk_put, cramped},
    {branch_put, usual},    {branch_put, cramped_in_place},
    {keeping_put, usual},   {keeping_put, networked},
    {handle_put, usual},    {handle_put, in_place},
    {locked_get, usual},    {locked_get, cramped},
    {label, usual},         {label, in_place},
    {description, usual},   {description, in_place},
    {deletion, usual},      {deletion, cramped},
    {compression, usual},   {merge, usual},
    {merge, cramped},       {compile, guarded},
    {rewrite, guarded},     {refused_get, usual},
    {refused_merge, usual}, {refused_creation, usual},
    {forbidden_put, cold},  {untimely_put, usual},
    {trunk_put, searched},  {trunk_put, beside},
};

} // namespace

std::span<const scenario> scenarios()
{
    return table;
}

// Gives names such as trunk_put_in_place. GoogleTest accepts letters, digits and underscores
// there, so the names of operations and surroundings have to keep to them.
std::ostream& operator<<(std::ostream& out, const scenario& each)
{
    return out << each.work.name << '_' << each.site.name;
}

void expect_earlier_revisions()
{
    // Drops the first line, whose keyword may be expanded on the way out. 1.2 is not asked for
    // below, since delete_revision() removes it.
    const auto body = [](const std::string& text) { return text.substr(text.find('\n') + 1); };
    EXPECT_THAT(get(the_workfile, "1.1"), ::testing::HasSubstr(body(text_with("one", "one"))));
    EXPECT_THAT(get(the_workfile, "1.3"), ::testing::HasSubstr(body(text_with("one", "three"))));
    EXPECT_THAT(get(the_workfile, "1.1.1.0"),
                ::testing::HasSubstr(body(text_with("branch", "one"))));
}

} // namespace vesk::test
