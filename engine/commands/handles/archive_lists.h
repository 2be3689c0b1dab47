// Operations that are given names in place of a handle: from the arguments to a list of archives,
// and the loop over that list.
#pragma once

#include "engine/commands/handles/handle_table.h"

#include <span>

namespace vesk {

// Splits "archive(workfile)".
archive_names split_archive_argument(std::string_view argument);

// The same, where a workfile argument that is not empty takes the place of the one in parentheses.
archive_names combine_arguments(std::string_view archive, std::string_view workfile);

// A workfile argument, or the name that it holds in parentheses.
std::string_view inner_workfile(std::string_view argument);

// What a wildcard that matches nothing does.
enum class no_match {
    warn,         // the list is empty
    warn_missing, // the same, and `for_each_archive` answers VESK_E_ARCHIVE_NOT_FOUND
    fail,         // ends the operation with that code
};

// What becomes of a workfile argument beside an archive wildcard. A refusal ends the operation with
// VESK_E_OVERWRITE.
enum class beside_wildcard { dropped, kept, directory_only, refused };

// What a workfile wildcard does when the archive argument is not a directory.
enum class without_directory {
    fail,   // unless there is no archive argument, ends the operation with VESK_E_NOT_DIR
    warn,   // the same as a warning, and the wildcard is expanded
    literal // the wildcard is not expanded, even when there is no archive argument
};

struct list_rules {
    no_match unmatched = no_match::warn;
    beside_wildcard workfile = beside_wildcard::dropped;
    without_directory workfile_wildcard = without_directory::fail;
    bool workfiles_in_archive_dirs = false; // a workfile wildcard searches the archive directories
};

// The archives that match a wildcard in the archive directories, or else the one that the argument
// names, as "archive" or "archive(workfile)".
std::vector<archive_names> list_archives(std::string_view argument, no_match unmatched);

// The pairs for two arguments. A wildcard in the archive is expanded first of all; else one in the
// workfile is, and each match is paired with the archive argument.
std::vector<archive_names> list_archives(const archive_names& arguments, const list_rules& rules);

struct name_outcome {
    result code = VESK_OK;
    bool stop = false; // no further name is taken
};

// The loop itself, for operations that open the archives in a way of their own. It lets the host
// work before each name, and answers the last failure as a result code.
result for_each_name(std::span<const archive_names> list,
                     function_ref<name_outcome(const archive_names&)> act);

enum class failed_open {
    stop,
    go_on,
    skip_missing, // a name without an archive counts for nothing; any other failure stops
};

struct loop_rules {
    no_match unmatched = no_match::warn;
    failed_open unopened = failed_open::stop;
    bool stop_at_failure = false; // of the work or of its commit
};

// Runs the work on each archive of a list, and answers the last failure.
result for_each_archive(std::span<const archive_names> list, const archive_use& use,
                        const loop_rules& rules, archive_work work);

// The same on a handle or, with VESK_NO_HANDLE, on the archives that one argument names.
result for_each_archive(ARCHIVEHANDLE handle, std::string_view argument, const archive_use& use,
                        const loop_rules& rules, archive_work work);

// For operations that take one archive. Without a handle, an empty argument or a wildcard answers
// VESK_E_INVALID_PARAMETER.
result with_archive(ARCHIVEHANDLE handle, std::string_view argument, const archive_use& use,
                    archive_work work);

} // namespace vesk
