// Questions to the file system, and whole-file operations. Nothing here prints or aborts.
#pragma once

#include "engine/services/dates/date.h"
#include "engine/services/function_ref.h"
#include "platform/files.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A regular file or a directory. A pipe or a device is none, so a search passes over it.
bool file_exists(std::string_view path);
bool counts_as_file(const platform::file_status& status);

// Whether anything has the name: also a pipe or a device, which then stands in the way of a file.
bool name_is_taken(std::string_view path);

// Whether two paths lead to the same existing file, also through links.
bool are_one_file(std::string_view first, std::string_view second);

// What a link of that name leads to; the path itself when it names no link, or a link to nothing.
std::string link_target(std::string_view path);

// The empty path is the current directory.
bool file_is_dir(std::string_view path);

// The same two questions of a name whose status is known: nothing when it is not there.
bool file_exists(std::string_view path, const std::optional<platform::file_status>& status);
bool file_is_dir(std::string_view path, const std::optional<platform::file_status>& status);

// False also for a file that does not exist.
bool file_is_writable(std::string_view path);

bool file_set_read_only(std::string_view path, bool read_only);

// 0 when the file cannot be read.
packed_datetime file_mtime(std::string_view path);
bool file_set_mtime(std::string_view path, packed_datetime time);

bool fd_is_device(const platform::file& file);
bool drive_is_remote(std::string_view path);

// Makes every missing directory on the way to a file.
bool path_make_dirs(std::string_view path);

// Along a list that ";" separates: an element that is a file itself, or the name in a directory.
// The last element, after the last ";", is never searched: only a file by that name answers.
std::optional<std::string> path_search_dirs(std::string_view name, std::string_view list);

// The name as it is, then in each directory; with each of the extensions, when any are given.
std::optional<std::string> file_search_list(std::string_view name,
                                            std::span<const std::string> directories,
                                            std::span<const std::string_view> extensions);

// The files that match a pattern, sorted; each behind the pattern's directory part if asked for.
std::vector<std::string> file_list_matches(std::string_view pattern, bool with_directory);

// The paths of the subdirectories whose names do not begin with ".", sorted. A link is none.
std::vector<std::string> dir_list_subdirectories(std::string_view directory);

enum class copy_failure { none, open_source, create_destination, read, write, delete_source };

// `progress` is called around every piece that is written.
copy_failure fcopy(const platform::file& source, const platform::file& destination,
                   function_ref<void()> progress);
copy_failure fcopy(std::string_view source, std::string_view destination,
                   function_ref<void()> progress);

// Renames, or else copies and then deletes the source.
copy_failure fmove(std::string_view source, std::string_view destination,
                   function_ref<void()> progress);

} // namespace vesk
