/*
 * Supplies one trial for each kind of file that is fuzzed. A trial writes the bytes under the name
 * by which the engine will look for them, then puts the engine through calls that read or change
 * that file. Most results are ignored, because a refusal is a fair answer; the expectations cover
 * what must hold even then, such as no stray files and no lost text. The table at the end joins
 * each trial to its corpus and, for archives and databases, to a repair that runs on the bytes
 * before the trial. Trials count on sandbox::run for an empty folder and fresh settings.
 */
#include "tests/fuzz/targets.h"

#include "engine/access/db_file.h"
#include "engine/archive/open_archive.h"
#include "engine/framework/abort.h"
#include "engine/services/locale/locale.h"
#include "engine/services/text/bytes.h"
#include "tests/fuzz/sandbox.h"
#include "tests/support/archive_bytes.h"

namespace vesk::test {
namespace {

using ::testing::ElementsAre;

constexpr ARCHIVEHANDLE by_name = VESK_NO_HANDLE;
constexpr const char* archive = "a.c_v";
constexpr const char* workfile = "a.c";
constexpr const char* dates = "1/1/1990*31 Dec 2027 11:59:58 PM";
constexpr KEYWORDINFO with_keywords{};

constexpr std::uint16_t buffer_size = 2000;
// Takes the answers of many calls, sometimes several in one call. Nothing here reads them, so they
// may overwrite each other.
char buffer[buffer_size];

// ---- Archives

void report(const char* name, const char* range, VESK_FLAGS kind)
{
    VeskLog(by_name, name, range, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
            kind);
}

void ask_for_records()
{
    VeskGetArchiveInfo(by_name, archive, reinterpret_cast<ARCHIVEINFO*>(buffer), buffer_size);
    std::int16_t count = 3;
    VeskGetLockInfo(by_name, archive, nullptr, nullptr, &count, reinterpret_cast<LOCKINFO*>(buffer),
                    buffer_size);
    REVISIONINFO revisions[3];
    // Set again, because the call before had its address and may have changed it.
    count = std::size(revisions);
    VeskGetRevisionInfo(by_name, archive, nullptr, &count, revisions, VESK_REVISION_BRANCHES);
    VeskGetExtRevAttribute(by_name, archive, "1.2", nullptr, buffer, buffer_size);
    REVTREENODE* tree = nullptr;
    // Both calls share the pointer, so the one with 1, which builds the tree, has to come first.
    for (const VESK_FLAGS build : {1, 0})
        VeskRevTreeInfo(by_name, archive, &tree, build);
}

void export_rows(VESK_FLAGS kind)
{
    // Limits this small are reached even by the short texts of a small archive.
    constexpr std::uint16_t long_text_limit = 30;
    constexpr std::uint16_t line_width = 40;
    VeskExport(nullptr, nullptr, nullptr, "tables.sql", "rows.sql", "dd mmm yyyy hh:mm:ss", "'",
               "''", ",", ";", "~", "-", " ", ";", long_text_limit, line_width, archive, kind);
}

void read_archive(std::string_view file)
{
    write_file(archive, file);
    // Tries the default, a trunk number, a branch number and a label; only the label goes with a
    // date. For the empty text, *revision is the terminating zero, so the test on it is valid.
    for (const char* revision : {"", "1.1", "1.1.1", "rel"})
        check_out("", {.archive = archive,
                       .revision = revision,
                       .before = *revision == 'r' ? "1/1/2027" : nullptr,
                       .keywords = &with_keywords,
                       .options = VESK_GET_TO_STDOUT});
    report(archive, nullptr, 0);
    report(archive, "1.1*1.2+", VESK_LOG_BRIEF);
    for (const VESK_FLAGS kind : {VESK_LOG_LABELS, VESK_LOG_LOCKS, VESK_LOG_NOT_LATEST})
        report(archive, nullptr, kind);
    ask_for_records();
    VeskReportDifferences(by_name, archive, "1.1", nullptr, "1.2", nullptr, 8, 1, 0, nullptr, 0);
    VeskMerge(by_name, archive, nullptr, nullptr, "1.2", nullptr, "1.1.1.0", nullptr,
              VESK_MERGE_TO_STDOUT);
    // Up to here, output went to stdout or into memory, so the archive must still be alone. The
    // exports write files and have to come after this check.
    EXPECT_THAT(list_files(), ElementsAre(archive));

    export_rows(VESK_EXPORT_STATEMENTS | VESK_EXPORT_DELETE);
    export_rows(VESK_EXPORT_HEADED);

    // The name of the workfile comes from the archive.
    for (const char* folder : {"", "."})
        check_out(folder, {.archive = archive});
    // The sandbox would have stopped a name that leads outside, but then the count would not be 0:
    // the engine itself has to turn such a name down.
    EXPECT_EQ(sandbox::refused_opens(), 0);
}

// Nothing when it cannot be had. Deltas need not keep masked columns, so a mask counts as that.
std::optional<std::string> first_revision()
{
    // Stays true when the archive cannot be opened, so that case also ends in nothing. The inner
    // scope closes the archive before the check-out opens it again.
    bool masked = true;
    attempt([&] {
        open_archive opened(archive, archive_mode::read, read_scope::header);
        masked = opened.context().column_mask.has_value();
    });
    // Any result other than 0 counts as failure. Overwriting is needed because update_archive
    // calls this twice and the file from the first call is still there.
    if (masked ||
        check_out("first", {.archive = archive, .revision = "1.1", .options = VESK_GET_OVERWRITE}))
        return std::nullopt;
    return read_file("first");
}

// However damaged the archive, a change that is refused leaves it alone, and no change loses a text
// that could still be read.
void update_archive(std::string_view file)
{
    // The steps build on each other, so their order matters: on an archive that holds just 1.1,
    // the put makes the 1.2 that the label and the delete name later. The explicit int results are
    // needed because a lambda that returns another type does not convert to this function pointer.
    static const std::pair<const char*, int (*)()> changes[] = {
        {"lock", [] { return lock(workfile); }},
        {"put", [] { return put(workfile, "one\n$Log$\nfresh\n", {.version = "new"}); }},
        {"branch lock", [] { return lock(workfile, "1.1"); }},
        {"branch put", [] { return put(workfile, "one\nbranch\n"); }},
        {"label", []() -> int { return VeskAssignVersion(by_name, archive, "v", "1.2", 0); }},
        {"unlock", []() -> int { return VeskUnLockRevision(by_name, archive, nullptr, "*"); }},
        {"delete", []() -> int { return VeskDeleteRevision(by_name, archive, "1.2+", 0); }},
        {"compress", []() -> int { return logfile_compress(archive, 0, 0, 0); }},
    };
    write_file(archive, file);
    const auto text = first_revision();
    for (const auto& [name, change] : changes) {
        const std::string before = read_file(archive);
        const int code = change();
        // Either the change succeeded, or the archive is the same byte for byte.
        EXPECT_TRUE(code == VESK_OK || read_file(archive) == before) << name << ": " << code;
    }
    // The revision is read again before the budgets are looked at, so a read that itself ran out
    // of them is not taken for a lost text. Without a readable text at the start there is nothing
    // to compare.
    if (const auto after = first_revision(); text && !sandbox::is_exhausted()) {
        EXPECT_EQ(after, text);
    }
}

// Rewrites the two offsets in each trailer: a type byte from 1 to 4 right after an end record,
// then two 32-bit numbers. Both count back from the trailer, the first to the previous trailer (0
// if there is none), the second to the start of its own section. With trailers at 100 and 300, the
// first gets 0 and -100; the next section starts at 109, so the second gets 100 - 300 = -200 and
// 109 - 300 = -191.
void repair_trailers(std::span<char> file)
{
    // The length is given because the text contains zero bytes, at which it would otherwise end.
    constexpr std::string_view end_record{"\x40\0\0", 3};
    constexpr std::size_t trailer_size = 9;
    constexpr char last_type = 4;
    const std::string_view all(file.data(), file.size());
    std::size_t start = 0;
    for (std::size_t at = 0; (at = all.find(end_record, at)) != npos;) {
        at += end_record.size();
        // The room is checked first, so that the type byte is not read past the end. A match that
        // is no trailer is skipped, and the search goes on behind it.
        if (at + trailer_size > all.size() || all[at] < 1 || all[at] > last_type)
            continue;
        const std::string offsets =
            bytes::dword(start ? start - trailer_size - at : 0) + bytes::dword(start - at);
        offsets.copy(&file[at + 1], offsets.size());
        // Moves past the new offsets too, so their bytes cannot be mistaken for an end record.
        start = at += trailer_size;
    }
}

// ---- Access control

void edit_database()
{
    std::int16_t db = 0;
    if (VeskAccessOpenDB("site.db", VESK_DB_UPDATE, &db) != VESK_OK)
        return;
    VeskAccessEnumeratePrivileges(db, buffer, buffer_size, VESK_PRIVILEGES_NAMED);
    VeskAccessQueryPrivilege(db, "Developer", buffer, buffer_size);
    VeskAccessEnumerateUserGroups(db, "bob", buffer, buffer_size);
    VeskAccessQueryUser(db, "fay", buffer, buffer_size, buffer, buffer_size, buffer, buffer_size);
    VeskAccessRenameUser(db, "bob", "rob");
    VeskAccessAddGroupGroup(db, "core", "staff");
    VeskAccessDeleteGroup(db, "core");
    VeskAccessDeletePrivilege(db, "Reader");
    // Whatever the calls before have answered, a database that could be opened must also close.
    EXPECT_EQ(VeskAccessCloseDB(db), VESK_OK);
}

void use_database()
{
    for (const std::int16_t raw : {0, 1})
        read_db("site.db", nullptr, 1, 0, raw, 1);
    edit_database();

    // From here on the engine meets the database through its configuration, as a site would use
    // it, and in the state in which edit_database left it.
    write_file("vcs.cfg", "ACCESSDB=site.db\n");
    VeskQueryConfiguration(nullptr, nullptr, 0, 0);
    std::int16_t allowed = 0;
    for (const char* privilege : {"PROMOTE", "FILEDELETE"})
        VeskQueryUserAccess("fay", privilege, &allowed, nullptr);
    VeskLogin("ann", "secret", nullptr);
    VeskCreateArchive(archive, workfile, "A file.", "staff,ann", nullptr, 0);
    VeskQueryArchiveAccess(archive, "fay", "GETTIP", &allowed, nullptr);
}

void read_database(std::string_view file)
{
    write_file("site.db", file);
    use_database();
}

void repair_checksums(std::span<char> file)
{
    // The last two bytes of each record hold its checksum, low byte first. A tail shorter than a
    // record stays as it is.
    for (; file.size() >= db_record_size; file = file.subspan(db_record_size))
        put_le16(&file[db_record_size - sizeof(std::uint16_t)],
                 vesk::compute_checksum(file.first<db_record_size>()));
}

void compile_database(std::string_view file)
{
    write_file("site.txt", file);
    if (VeskMakeDB("site.db", "site.txt", nullptr) != VESK_OK) {
        // A source that is refused must not leave a half-made database behind.
        EXPECT_THAT(list_files(), ElementsAre("site.txt"));
        return;
    }
    // What the compiler accepts, the reader must accept too. The result then goes through the same
    // use as a fuzzed database.
    EXPECT_EQ(read_db("site.db", nullptr, 1, 0, 0, 1), VESK_OK);
    use_database();
}

// ---- Settings, messages and locales

// Meets most settings, many messages and dates both ways.
void ordinary_work()
{
    // Keeping the lock lets the next put add a second revision, which the delta from 1.1 to 1.2
    // needs.
    put(workfile, "one $Header$\r\n  two\n$Log$\n", {.options = VESK_PUT_KEEP_LOCKED});
    // In a double-byte character set, 81 5C is one character whose second byte looks like a
    // backslash.
    put(workfile, "one\nthree \x81\x5C $Date$\n", {.version = "rel"});
    check_out(workfile, {.before = "1 Feb 2027 1:02 PM", .keywords = &with_keywords});
    check_out(workfile, {.revision = "missing"});
    VeskGenDeltaFile(by_name, workfile, "1.1", nullptr, "1.2", VESK_DELTA_CONFIGURED, nullptr,
                     nullptr, 0, nullptr, 0);
    report(workfile, nullptr, 0);
    VeskListJournal(nullptr, dates, nullptr, nullptr, nullptr, nullptr, 0);
}

void read_configuration(std::string_view file)
{
    write_file("vcs.cfg", file);
    VeskQueryConfiguration(nullptr, reinterpret_cast<CONFIG*>(buffer), buffer_size, 0);
    for (std::uint16_t item = VESK_CFG_QUIET; item <= VESK_CFG_ARCHIVESUFFIXES; ++item)
        VeskQueryConfigurationItem(item, buffer, buffer_size);
    // Only after the file has been read and queried, since it may name programs to run; and before
    // the work that would start them.
    disarm_settings();
    ordinary_work();
}

void read_catalog(std::string_view file)
{
    write_file("messages.cat", file);
    // The work is worth its time only if the catalog opens and yields its first message.
    for (const std::int16_t kind : {VESK_CATALOG_ON_DEMAND, VESK_CATALOG_LOADED_WHOLE})
        if (::vcs_catopen("messages.cat", kind) && ::vcs_catgets(1, 1, nullptr))
            ordinary_work();
}

// The file is tried as a character table, and as the other settings.
void read_locale(std::string_view file)
{
    using namespace locale_category;
    write_file("xx.TAB", file);
    write_file("xx.ENV", file);
    // The two uses are tried apart, so bytes that fail as a character table still get their turn
    // as settings. Collation is left out of both.
    for (const unsigned categories : {character_type, all & ~(collation | character_type)})
        if (nls_setlocale("", "", categories, "xx"))
            ordinary_work();
}

void read_journal(std::string_view file)
{
    write_file("journal.vcs", file);
    // Each option lists the whole journal first, then with filters by date range, wildcard, user
    // and operation.
    for (const VESK_FLAGS options : {VESK_FLAGS{}, VESK_FLAGS{VESK_JOURNAL_LOCKS}}) {
        VeskListJournal("journal.vcs", nullptr, nullptr, nullptr, nullptr, nullptr, options);
        VeskListJournal("journal.vcs", dates, "*.c_v,src/b.?_v", "ann,bob", "get,put", nullptr,
                        options);
    }
}

// Entries without a repair leave it null. The corpus test picks targets by their index here, and
// both archive trials share one corpus.
constexpr fuzz_target targets[] = {
    {"archive", "archive", read_archive, repair_trailers},
    {"archive_update", "archive", update_archive, repair_trailers},
    {"access_database", "access_database", read_database, repair_checksums},
    {"access_language", "access_language", compile_database},
    {"configuration", "configuration", read_configuration},
    {"catalog", "catalog", read_catalog},
    {"locale", "locale", read_locale},
    {"journal", "journal", read_journal},
};

} // namespace

std::span<const fuzz_target> fuzz_targets()
{
    return targets;
}

} // namespace vesk::test
