// From the names that users give to the names of archives and workfiles.
#pragma once

#include "engine/services/result.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// The name that a workfile's archive has in a directory, or beside the workfile.
std::string vcs_archive_name(std::optional<std::string_view> directory, std::string_view workfile);

// The workfile's existing archive: in the archive directories, or else beside it.
std::optional<std::string> archive_for_workfile(std::string_view workfile);

struct file_pair {
    std::string archive;
    std::string workfile;
};

// When the name is that of an archive: the archive, and the workfile name that it holds. That name
// is not trusted to lead anywhere; see `is_safe_workfile_name`.
std::optional<file_pair> workfile_for_archive(std::string_view name);

// False for a name that is absolute or climbs, and so must not be made a destination.
bool is_safe_workfile_name(std::string_view stored);

// Two names are an archive, or its directory, and a workfile; one name is either. `flags` are
// VESK_NAME_ bits. A failure is a general error that has been reported as a warning.
outcome<file_pair> compute_files(std::string_view first, std::string_view second, unsigned flags);

// An argument of the form name(qualifier).
struct qualified_name {
    std::string_view name;
    std::string_view qualifier;
};

qualified_name split_paren_name(std::string_view argument);

// What an operand of a comparison or a merge turns out to be.
struct file_info {
    enum class kind { not_found = -1, plain_file, archived_file, revision };

    kind found = kind::not_found;
    std::string read_path; // the archive of a revision, else the file
    std::string workfile;
};

file_info get_file_info(std::string_view name, bool revision_asked);

} // namespace vesk
