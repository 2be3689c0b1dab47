/*
 * Asks the file system about paths, and finds, copies and moves whole files, with failures given
 * as return values. Most questions fetch a fresh status of the path, so an answer can be outdated
 * by the time it is used; the overloads that take a status spare a second request. Both forms of
 * fcopy share copy_pieces, and the one for paths writes through file_replacement, so that a copy
 * that fails midway leaves a regular destination as it was. fmove tries a rename first and falls
 * back on that copy.
 */
#include "engine/services/files/file_system.h"

#include "engine/services/files/file_replacement.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

#include <memory>

namespace vesk {
namespace {

using platform::file_kind;

constexpr std::size_t copy_step = 64 * 1024;

bool is_kind(std::string_view path, file_kind kind)
{
    const auto status = platform::status_of(path);
    return status && status->kind == kind;
}

// Takes "C:" and "C:\", but not "C:a", whose third character is no separator.
bool is_drive_or_its_root(std::string_view path)
{
    return path_has_drive(path) &&
           (path.size() == 2 || (path.size() == 3 && is_separator(path[2])));
}

// Reads until a read gives 0 bytes, the end, or a negative count, an error. With full reads,
// 150000 bytes go in pieces of 65536, 65536 and 18928, and progress is called six times. An empty
// source calls neither write nor progress.
copy_failure copy_pieces(const platform::file& source, function_ref<bool(std::string_view)> write,
                         function_ref<void()> progress)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(copy_step);
    for (;;) {
        const std::int64_t count = source.read(buffer.get(), copy_step);
        if (count <= 0)
            return count < 0 ? copy_failure::read : copy_failure::none;
        progress();
        if (!write({buffer.get(), static_cast<std::size_t>(count)}))
            return copy_failure::write;
        progress();
    }
}

} // namespace

bool file_exists(std::string_view path)
{
    return file_exists(path, path.empty() ? std::nullopt : platform::status_of(path));
}

bool file_exists(std::string_view path, const std::optional<platform::file_status>& status)
{
    return !path.empty() && status && counts_as_file(*status);
}

bool counts_as_file(const platform::file_status& status)
{
    return status.kind == file_kind::regular || status.kind == file_kind::directory;
}

bool name_is_taken(std::string_view path)
{
    return !path.empty() && platform::status_of(path);
}

// Compares what the system says of the files, not their names. Both need a status, so two missing
// files are not one file.
bool are_one_file(std::string_view first, std::string_view second)
{
    const auto left = platform::status_of(first);
    const auto right = platform::status_of(second);
    return left && right && left->is_same_file(*right);
}

std::string link_target(std::string_view path)
{
    const auto status = platform::status_of_link(path);
    const bool is_link = status && status->kind == file_kind::link;
    return (is_link ? platform::resolved_path(path) : std::nullopt).value_or(std::string(path));
}

// The empty path and a bare drive are answered without asking the system, so "C:" counts whether
// or not the drive is there. path_make_dirs relies on this to end its climb.
bool file_is_dir(std::string_view path)
{
    return path.empty() || is_drive_or_its_root(path) || is_kind(path, file_kind::directory);
}

bool file_is_dir(std::string_view path, const std::optional<platform::file_status>& status)
{
    return path.empty() || is_drive_or_its_root(path) ||
           (status && status->kind == file_kind::directory);
}

bool file_is_writable(std::string_view path)
{
    const auto status = platform::status_of(path);
    return status && !status->is_read_only();
}

bool file_set_read_only(std::string_view path, bool read_only)
{
    return platform::set_read_only(path, read_only);
}

packed_datetime file_mtime(std::string_view path)
{
    const auto status = platform::status_of(path);
    return status ? date_from_time(status->modified) : 0;
}

bool file_set_mtime(std::string_view path, packed_datetime time)
{
    return platform::set_modified(path, date_to_time(time));
}

bool fd_is_device(const platform::file& file)
{
    // Narrower than the test in file_replacement: only character_device counts here, not the kinds
    // after it.
    const auto status = file.status();
    return status && status->kind == file_kind::character_device;
}

bool drive_is_remote(std::string_view path)
{
    return platform::is_remote(path);
}

// Climbs until a directory exists, then makes the missing ones on the way back. For "a\b\c.txt"
// with nothing there it asks about "a\b", "a" and "", then makes "a" and "a\b"; the last name is
// never made.
bool path_make_dirs(std::string_view path)
{
    const std::string_view directory = path_dir(path);
    if (file_is_dir(directory))
        return true;
    // path_dir can give back the same text, as it does for "\", and the climb would then never
    // end.
    if (directory.size() >= path.size() || !path_make_dirs(directory))
        return false;
    // Making it also fails when someone else has just made it, which is as good, so the directory
    // is looked for once more.
    return platform::make_directory(directory) || file_is_dir(directory);
}

std::optional<std::string> path_search_dirs(std::string_view name, std::string_view list)
{
    while (!list.empty()) {
        // Has to be found out before take_field shortens the list. In "C:\bin;C:\lib" the second
        // element is the last and is not searched; with a ";" behind it, it would be.
        const bool is_last = mbs_chr(list, ';') == npos;
        const std::string_view element = take_field(list, ';');
        if (file_exists(element) && !file_is_dir(element))
            return std::string(element);
        if (is_last)
            break;
        if (std::string path = std::string(element) + '\\' + std::string(name); file_exists(path))
            return path;
    }
    return std::nullopt;
}

std::optional<std::string> file_search_list(std::string_view name,
                                            std::span<const std::string> directories,
                                            std::span<const std::string_view> extensions)
{
    // The empty place lets path_make use the name's own directory, and an empty ending keeps the
    // name's own extension. A directory or extension that is given replaces the name's own.
    std::vector<std::optional<std::string_view>> places{std::nullopt};
    places.insert(places.end(), directories.begin(), directories.end());
    std::vector<std::optional<std::string_view>> endings(extensions.begin(), extensions.end());
    if (endings.empty())
        endings.emplace_back();

    // One place is tried with every ending before the next place. For "src\a.c" with directory
    // "inc" and extensions "h" and "hpp" the order is "src\a.h", "src\a.hpp", "inc\a.h",
    // "inc\a.hpp".
    for (const auto& place : places)
        for (const auto& ending : endings)
            if (std::string path = path_make(place, name, ending);
                is_kind(path, file_kind::regular))
                return path;
    return std::nullopt;
}

std::vector<std::string> file_list_matches(std::string_view pattern, bool with_directory)
{
    // Keeps the closing separator, so that names can be appended directly: "src\*.c" splits into
    // "src\" and "*.c".
    const std::string directory(pattern.substr(0, path_base_offset(pattern)));
    std::vector<std::string> names;
    // A link is listed only when it leads to a regular file, which takes a further request with
    // the directory in front.
    for (const auto& [name, kind] : platform::search_directory(directory, path_base(pattern)))
        if (kind == file_kind::regular ||
            (kind == file_kind::link && is_kind(directory + name, file_kind::regular)))
            names.push_back(with_directory ? directory + name : name);
    return names;
}

std::vector<std::string> dir_list_subdirectories(std::string_view directory)
{
    std::vector<std::string> paths;
    for (const auto& [name, kind] : platform::search_directory(directory, "*.*"))
        if (kind == file_kind::directory && !name.starts_with('.'))
            paths.push_back(path_unify_separators(path_join(directory, name)));
    return paths;
}

// The caller opens and closes both files, and should check the close of the destination, where a
// late write error can show.
copy_failure fcopy(const platform::file& source, const platform::file& destination,
                   function_ref<void()> progress)
{
    return copy_pieces(
        source, [&](std::string_view piece) { return destination.write(piece); }, progress);
}

copy_failure fcopy(std::string_view source, std::string_view destination,
                   function_ref<void()> progress)
{
    const auto from = platform::file::open(source);
    if (!from)
        return copy_failure::open_source;
    // With keep_mode a destination that is a link to a file stays a link, and the file behind it
    // is replaced. An early return below drops the unfinished file through the destructor.
    file_replacement copy(destination, {.keep_mode = true});
    if (!copy)
        return copy_failure::create_destination;
    const auto write = [&](std::string_view piece) { return xio_write(copy.file(), piece); };
    if (const auto failed = copy_pieces(from, write, progress); failed != copy_failure::none)
        return failed;
    // The destination changes only here, so a failed flush or rename is reported as a write
    // failure too.
    return copy.commit() ? copy_failure::none : copy_failure::write;
}

copy_failure fmove(std::string_view source, std::string_view destination,
                   function_ref<void()> progress)
{
    // The second test matters when the rename fails: copying a file onto itself and then deleting
    // the source would lose the only copy.
    if (platform::rename_file(source, destination, platform::if_exists::replace) ||
        are_one_file(source, destination))
        return copy_failure::none;
    if (const auto failed = fcopy(source, destination, progress); failed != copy_failure::none)
        return failed;
    // When this fails, the destination is complete and the source may still be there as well.
    return platform::remove_file(source) ? copy_failure::none : copy_failure::delete_source;
}

} // namespace vesk
