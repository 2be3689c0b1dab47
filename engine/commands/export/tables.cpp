/*
 * Describes the tables of the export, from which definitions, headings, rows and deletions are
 * made. The order of the columns is the order in which a row's values have to be given. The column
 * arrays live as long as the program, and `tables` holds spans into them.
 */
#include "engine/commands/export/tables.h"

namespace vesk::sql {
namespace {

using enum column_type;

// A width sets both the CHAR length in the definition and the limit at which a text is cut.
constexpr int name_width = 64;
constexpr int number_width = 48;
constexpr int label_width = 128;
constexpr int affix_width = 16;
constexpr int flag_width = 1;

constexpr column revision_column{"Revision", text, number_width};

constexpr column log_columns[] = {
    archive_id_column,
    archive_column,
    {"Workfile", text, name_width},
    {"ArchiveOwner", text, name_width},
    {"RevisionCount", small_integer},
    {"LastModified", date},
    {"Secure", text, flag_width},
    {"WriteProtect", text, flag_width},
    {"CheckLock", text, flag_width},
    {"ExclusiveLock", text, flag_width},
    {"ExpandKeyword", text, flag_width},
    {"TranslateEOL", text, flag_width},
    {"CompressDelta", text, flag_width},
    {"CompressWork", text, flag_width},
    {"GenerateDelta", text, flag_width},
    {"CommentPrefix", text, affix_width},
    {"Newline", text, affix_width},
    {"Description", long_text},
};

constexpr column lock_columns[] = {
    archive_id_column,
    revision_column,
    {"RevToPut", text, number_width},
    {"Locker", text, name_width},
};

constexpr column revision_columns[] = {
    archive_id_column,     revision_column,       {"Author", text, name_width},
    {"ModifyDate", date},  {"CheckInDate", date}, {"Deleted", integer},
    {"Inserted", integer}, {"Moved", integer},    {"RevisionNote", long_text},
};

constexpr column version_columns[] = {
    archive_id_column,
    revision_column,
    {"Version", text, label_width},
    {"Floating", text, flag_width},
};

constexpr column access_columns[] = {archive_id_column, {"Name", text, name_width}};
constexpr column branch_columns[] = {
    archive_id_column, revision_column, {"Branch", text, number_width}};
constexpr column group_columns[] = {
    archive_id_column, revision_column, {"GroupName", text, name_width}};

} // namespace

// The order has to match `table_id`, which serves as an index here and for the data files. Logs
// stays first so that the deletions, taken in reverse, reach it last. `constinit` makes the
// compiler refuse an initialiser that would have to run at startup.
constinit const std::array<table, table_count> tables{{
    {"Logs", "log", log_columns},
    {"Loks", "lok", lock_columns},
    {"Revs", "rev", revision_columns},
    {"Vers", "ver", version_columns},
    {"Accs", "acc", access_columns},
    {"Brns", "brn", branch_columns},
    {"Grps", "grp", group_columns},
}};

} // namespace vesk::sql
