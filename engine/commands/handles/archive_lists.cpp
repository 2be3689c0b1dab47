/*
 * Turns arguments into pairs of archive and workfile, and runs an operation over them. A wildcard
 * in the archive is expanded first, otherwise one in the workfile; arguments without wildcards
 * become one pair. The loop yields to the host before each pair, remembers the last failure and
 * stops when the outcome of a name says so, which `judge` decides for archives opened here. When a
 * handle is given, the names and the loop are passed over.
 */
#include "engine/commands/handles/archive_lists.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/errors.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/naming/naming.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

std::vector<std::string> matches_of(std::string_view pattern, bool in_archive_dirs,
                                    no_match unmatched)
{
    auto names = vcs_expand(pattern, {.archives = in_archive_dirs});
    // `fail` ends the operation, so an empty list is returned only after the warning below.
    if (names.empty() && unmatched == no_match::fail)
        fail(gen_err::no_files_match, host_path(pattern));
    if (names.empty())
        warn(gen_err::no_files_match, host_path(pattern));
    return names;
}

std::vector<archive_names> expand_archives(const archive_names& arguments, const list_rules& rules)
{
    // Dropping the workfile here also turns off the check at the end.
    const std::string workfile =
        rules.workfile == beside_wildcard::dropped ? std::string() : arguments.workfile;
    std::vector<archive_names> list;
    for (std::string& archive : matches_of(arguments.archive, true, rules.unmatched))
        list.push_back({std::move(archive), workfile});

    // The test asks whether anything matched, not how many: a single match beside a refused
    // workfile already ends the operation.
    if (!list.empty() && !workfile.empty() &&
        (rules.workfile == beside_wildcard::refused ||
         (rules.workfile == beside_wildcard::directory_only && !file_is_dir(workfile))))
        fail(gen_err::same_destination, host_path(arguments.archive), host_path(workfile));
    return list;
}

std::vector<archive_names> expand_workfiles(const archive_names& arguments, const list_rules& rules)
{
    const std::string& directory = arguments.archive;
    // An empty archive argument gets neither the failure nor the warning and goes on to the
    // expansion, unless the rule is `literal`.
    if (directory.empty() || !file_is_dir(directory)) {
        if (rules.workfile_wildcard == without_directory::literal)
            return {arguments};
        if (!directory.empty() && rules.workfile_wildcard == without_directory::fail)
            fail(gen_err::not_a_directory, host_path(directory));
        if (!directory.empty())
            warn(gen_err::not_a_directory, host_path(directory));
    }
    std::vector<archive_names> list;
    for (std::string& workfile :
         matches_of(arguments.workfile, rules.workfiles_in_archive_dirs, rules.unmatched))
        list.push_back({directory, std::move(workfile)});
    return list;
}

name_outcome judge(const archive_visit& visit, const loop_rules& rules)
{
    // For an opened archive `unopened` has no say, and for one that was not opened
    // `stop_at_failure` has none.
    if (visit.opened)
        return {visit.code, visit.code != VESK_OK && rules.stop_at_failure};
    // A skipped name answers VESK_OK and so leaves an earlier failure in place.
    if (rules.unopened == failed_open::skip_missing && visit.code == VESK_E_ARCHIVE_NOT_FOUND)
        return {};
    return {visit.code, rules.unopened != failed_open::go_on};
}

} // namespace

archive_names split_archive_argument(std::string_view argument)
{
    const auto [archive, workfile] = split_paren_name(argument);
    return {std::string(archive), std::string(workfile)};
}

archive_names combine_arguments(std::string_view archive, std::string_view workfile)
{
    archive_names names = split_archive_argument(archive);
    if (!workfile.empty())
        names.workfile = workfile;
    return names;
}

std::string_view inner_workfile(std::string_view argument)
{
    const std::string_view inner = split_paren_name(argument).qualifier;
    // The answer is a view and not a copy, so the argument's text has to outlive it.
    return inner.empty() ? argument : inner;
}

std::vector<archive_names> list_archives(std::string_view argument, no_match unmatched)
{
    // A wildcard argument is taken whole as the pattern, without splitting off a workfile in
    // parentheses.
    if (path_has_wildcards(argument))
        return expand_archives({std::string(argument)}, {.unmatched = unmatched});
    return {split_archive_argument(argument)};
}

std::vector<archive_names> list_archives(const archive_names& arguments, const list_rules& rules)
{
    if (path_has_wildcards(arguments.archive))
        return expand_archives(arguments, rules);
    // The archive argument has no wildcard at this point, so it can be tested as a plain directory
    // name.
    if (path_has_wildcards(arguments.workfile))
        return expand_workfiles(arguments, rules);
    return {arguments};
}

result for_each_name(std::span<const archive_names> list,
                     function_ref<name_outcome(const archive_names&)> act)
{
    result last_failure = VESK_OK;
    for (const archive_names& names : list) {
        yield_to_host();
        const name_outcome done = act(names);
        // A later success does not clear this: failure A, success, failure B answers B, while
        // failure A, success answers A.
        if (done.code != VESK_OK)
            last_failure = err_result_code(done.code);
        if (done.stop)
            break;
    }
    return last_failure;
}

result for_each_archive(std::span<const archive_names> list, const archive_use& use,
                        const loop_rules& rules, archive_work work)
{
    // Under the other rules an empty list runs nothing and answers VESK_OK.
    if (list.empty() && rules.unmatched == no_match::warn_missing)
        return VESK_E_ARCHIVE_NOT_FOUND;
    return for_each_name(list, [&](const archive_names& names) {
        return judge(with_named_archive(names, use, work), rules);
    });
}

result for_each_archive(ARCHIVEHANDLE handle, std::string_view argument, const archive_use& use,
                        const loop_rules& rules, archive_work work)
{
    // A handle wins over the argument, and the loop rules do not apply to it.
    if (handle != VESK_NO_HANDLE)
        return with_handle(handle, use, work);
    return for_each_archive(list_archives(argument, rules.unmatched), use, rules, work);
}

result with_archive(ARCHIVEHANDLE handle, std::string_view argument, const archive_use& use,
                    archive_work work)
{
    if (handle != VESK_NO_HANDLE)
        return with_handle(handle, use, work);
    // No wildcard is expanded here; the name goes on as it was split.
    return with_named_archive(split_archive_argument(argument), use, work).code;
}

} // namespace vesk
