// The names and revisions that a merge takes for granted.
#include "engine/commands/compare/merge.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/messages.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_no_base_version{874,
                                      "%s: BaseVersion directive required for automatic merge.\n"};
constexpr message msg_no_branch_version{
    875, "%s: BranchVersion directive required for automatic merge.\n"};
constexpr message msg_no_archive_for{910, "%s: cannot find archive for \"%s\".\n"};

void name_if_missing(operand& text, const std::string& name)
{
    if (text.name.empty())
        text.name = name;
}

// Fills the gaps in order: the first text defaults to the base, and the second to the first, which
// by then has a name. The request is a copy, so names filled in for one wildcard match do not
// reach the next.
merge_outcome merge_with_base(merge_request request, const std::string& base_name)
{
    request.base.name = base_name;
    name_if_missing(request.first, base_name);
    name_if_missing(request.second, request.first.name);
    return vcs_merge(std::move(request));
}

// A name without an archive is passed over, and counts for nothing: the answer and the conflicts
// are those of the last merge that ran. When none ran, no archive was found.
merge_outcome merge_each_match(const merge_request& request)
{
    std::optional<merge_outcome> last_run;
    for_each_name(list_archives(request.base.name, no_match::fail),
                  [&](const archive_names& match) {
                      const merge_outcome merged = merge_with_base(request, match.archive);
                      // last_run stays as it was, so a name without an archive cannot hide an
                      // earlier result. If the second of three matches ends with 2 conflicts and
                      // the others have no archive, the answer is those 2 conflicts.
                      if (merged.code == VESK_E_ARCHIVE_NOT_FOUND) {
                          errmsg(msg_no_archive_for, prog, platform::host_path(match.archive));
                          return name_outcome{};
                      }
                      last_run = merged;
                      // The flag is set by any code but VESK_OK, which ends the walk over the
                      // names.
                      return name_outcome{merged.code, merged.code != VESK_OK};
                  });
    return last_run.value_or(merge_outcome{VESK_E_ARCHIVE_NOT_FOUND});
}

} // namespace

void make_automatic(merge_request& request)
{
    // Both settings are checked before the request is changed.
    if (settings.baseVers.empty())
        vcs_abort(VESK_E_NO_VERSION, msg_no_base_version, prog);
    if (settings.branchVers.empty())
        vcs_abort(VESK_E_NO_VERSION, msg_no_branch_version, prog);
    request.automatic = true;
    request.base.revision = rev_arg_kind(settings.baseVers.c_str());
    // Replaces the whole operand, so a name given for the first text is dropped along with its
    // revision. Like the second name, cleared below, it is filled in later by one of the two
    // functions that complete a request.
    request.first = {.revision = rev_arg_kind(settings.branchVers.c_str())};
    request.second.name.clear();
    // With no output named, the result goes to the second branch's workfile.
    request.output.reset();
}

merge_outcome merge_through_handle(merge_request request, arc_context& archive)
{
    request.archive = &archive;
    name_if_missing(request.base, archive.path);
    name_if_missing(request.first, archive.path);
    name_if_missing(request.second, archive.path);
    return vcs_merge(std::move(request));
}

merge_outcome merge_by_name(merge_request request)
{
    // The first text's name wins; the second's is used only if the base is still without one.
    name_if_missing(request.base, request.first.name);
    name_if_missing(request.base, request.second.name);
    if (request.base.name.empty())
        return {VESK_E_EXPECTING_FILENAME};
    if (!path_has_wildcards(request.base.name))
        return merge_with_base(request, request.base.name);
    // Wildcards are accepted only in a base that stands alone. A first text of *.c without a base
    // is refused too, as its name has just become the base's.
    if (!request.first.name.empty() || !request.second.name.empty())
        return {VESK_E_INVALID_PARAMETER};
    return merge_each_match(request);
}

} // namespace vesk
