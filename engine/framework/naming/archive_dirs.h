// The archive directories of VCSDIR, and wildcards.
#pragma once

#include "engine/services/function_ref.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// Each entry in order and, for a recursive one, its subdirectories depth first, until `visit`
// answers false.
void for_each_archive_dir(function_ref<bool(const std::string&)> visit);

// The first of those directories that has a file with this base name.
std::optional<std::string> find_archive_in_dirs(std::string_view name);

struct expand_options {
    std::string_view directory; // where a pattern is looked for; empty for the current directory
    bool with_directory = true; // the names keep their directory
    bool archives = false;      // an archive's pattern without a directory searches VCSDIR first
};

// The files that match a pattern. With `archives`, no pattern means every archive.
std::vector<std::string> vcs_expand(std::optional<std::string_view> pattern,
                                    const expand_options& options = {});

// The directory for the reference copies of an archive's workfile, if it has one.
std::optional<std::string> ref_dir_path(std::string_view archive);

} // namespace vesk
