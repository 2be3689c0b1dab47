#include "engine/framework/naming/archive_dirs.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

bool visit_tree(const std::string& directory, bool recursive,
                function_ref<bool(const std::string&)> visit)
{
    yield_to_host();
    if (!visit(directory))
        return false;
    if (recursive)
        for (const std::string& below : dir_list_subdirectories(directory))
            if (!visit_tree(below, recursive, visit))
                return false;
    return true;
}

// What follows the entry's directory in another; nothing when that is not covered by the entry.
std::optional<std::string_view> path_below(const logdir_entry& entry, std::string_view directory)
{
    const std::string top = path_with_separators(path_full(entry.directory), '/');
    const letter_case rule =
        platform::names_ignore_case(top) ? letter_case::ignored : letter_case::exact;
    if (!text_equal(take_bytes(directory, top.size()), top, rule))
        return std::nullopt;
    if (directory.empty() || (entry.recursive && (top.ends_with('/') || take_if(directory, '/'))))
        return directory;
    return std::nullopt;
}

} // namespace

void for_each_archive_dir(function_ref<bool(const std::string&)> visit)
{
    // A callback may change the setting meanwhile.
    const std::vector<logdir_entry> entries = settings.archiveDirs;
    for (const logdir_entry& entry : entries)
        if (!visit_tree(entry.directory, entry.recursive, visit))
            return;
}

std::optional<std::string> find_archive_in_dirs(std::string_view name)
{
    std::optional<std::string> found;
    for_each_archive_dir([&](const std::string& directory) {
        if (std::string path = path_make(directory, name); status_checked(log_label, path))
            found = std::move(path);
        return !found;
    });
    return found;
}

std::vector<std::string> vcs_expand(std::optional<std::string_view> pattern,
                                    const expand_options& options)
{
    const bool every_archive = options.archives && !pattern;
    const std::string_view wanted = pattern.value_or("*.*");
    std::vector<std::string> names;
    const auto add_matches = [&](std::string_view directory) {
        for (const std::string& name :
             file_list_matches(path_join(directory, wanted), options.with_directory))
            if (!every_archive || is_archive_name(name))
                names.push_back(path_unify_separators(name));
        return names.empty() || !settings.firstMatch;
    };
    if (every_archive || (options.archives && !path_has_dir(wanted) && is_archive_name(wanted)))
        for_each_archive_dir(add_matches);
    if (names.empty())
        add_matches(options.directory);
    return names;
}

std::optional<std::string> ref_dir_path(std::string_view archive)
{
    if (!settings.referenceDir.set && settings.archiveDirs.empty())
        return std::nullopt;
    const std::string directory = path_with_separators(path_full(path_dir(archive)), '/');
    const refdir_spec* reference = &settings.referenceDir;
    std::string_view mirrored =
        std::string_view(directory).substr(path_has_drive(directory) ? 2 : 0);
    for (const logdir_entry& entry : settings.archiveDirs)
        if (const auto below = path_below(entry, directory)) {
            mirrored = entry.recursive ? *below : mirrored;
            reference = entry.reference.set ? &entry.reference : reference;
            break;
        }

    if (!reference->set || reference->directory.empty())
        return std::nullopt;
    if (reference->relative)
        return path_unify_separators(path_join(directory, reference->directory));
    if (!reference->mirror || mirrored.empty())
        return reference->directory;
    return path_unify_separators(path_join(reference->directory, mirrored));
}

} // namespace vesk
