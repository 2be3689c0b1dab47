/*
 * Deletes a revision range from an archive by writing a new archive without it. The request is
 * first resolved to a range and to the list of nodes inside it; then rights, the user's consent
 * and the state of each node are checked, and only after that is the new file written and
 * committed. Any refusal on the way returns before the first write, which is what makes a deletion
 * all or nothing. A call for several archives repeats this for each of them.
 */
#include "engine/commands/history/delete_revisions.h"

#include "engine/commands/command_messages.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/history/remove_revisions.h"
#include "engine/commands/history/rewritten_archive.h"
#include "engine/commands/rights.h"
#include "engine/framework/questions.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_no_revisions{348, "%s: archive \"%s\" has no revisions to delete.\n"};
constexpr message msg_deleted{349, "Deleted %d revision%s from archive \"%s\".\n"};
constexpr message msg_not_allowed{350, "Delete revision not allowed by \"%s\"\n"};
constexpr message msg_recursively{351, ", recursively"};
constexpr message msg_deleting{352, "Deleting %s %s%s.\n"};
constexpr message msg_prompt_branch{354, "Delete branch %s%s from %s? (y/n) "};
constexpr message msg_prompt_revision{355, "Delete revision %s%s from %s? (y/n) "};
constexpr message msg_journal_recursively{356, " (recursively)"};
constexpr message msg_deleting_range{357, "Deleting revisions %s to %s%s.\n"};
constexpr message msg_prompt_range{358, "Delete revisions %s to %s%s from %s? (y/n) "};
constexpr message msg_delete_aborted{359, "Delete aborted.\n"};
constexpr message msg_locked{
    360, "%s: error, revision %s of archive \"%s\" is locked.\n  No revisions deleted.\n"};
constexpr message msg_has_branch{
    361, "%s: error, revision %s of archive \"%s\" has a branch.\n  No revisions deleted.\n"};
constexpr message msg_branch{666, "branch"};
constexpr message msg_in_group{
    879, "%s: revision %s of archive \"%s\" is in group \"%s\".\n  No revisions deleted.\n"};
constexpr message msg_ask_branch{968, "Delete branch %s%s from %s?"};
constexpr message msg_ask_revision{969, "Delete revision %s%s from %s?"};
constexpr message msg_ask_range{970, "Delete revisions %s to %s%s from %s?"};

using node_list = std::vector<rev_node*>;

// Resolves the request against the tree. If the default was used and names a branch, both ends are
// set to the one revision found for it, so leaving out the range cannot delete a whole branch.
outcome<rev_range> range_of(arc_context& archive, const delete_request& request)
{
    const std::string text(request.range.value_or(settings.defVers));
    auto range = rev_parse_range(archive, text, request.kind);
    // Warns only about a code that `err_result_code` would change into another; one that is a
    // result code already goes back without a message.
    if (!range && range.error() != err_result_code(range.error()))
        warn(range.error(), text, host_path(archive.path));

    // The default is commonly a label that floats with a branch, or with the trunk itself.
    if (range && !request.range && range->start.is_branch())
        range->start = range->end = rev_find_exact(archive, range->end)->number;
    return range;
}

node_list nodes_in(arc_context& archive, const rev_range& range)
{
    // Asks about every node in turn, so with a recursive range the list holds whatever
    // `rev_in_range` counts as part of it.
    node_list nodes = archive.tree.in_file_order();
    std::erase_if(nodes, [&](const rev_node* node) { return !rev_in_range(node->number, range); });
    return nodes;
}

// The right to delete a tip never covers the revisions that go with it.
bool may_delete(arc_context& archive, const rev_range& range, const node_list& doomed)
{
    // Both rights are asked for at the end of the range. If 1.5 is a tip, deleting 1.5 alone takes
    // the tip right, deleting 1.2 to 1.5 takes both, and deleting 1.2 to 1.3 takes only the other
    // one.
    const rev_node& end = *rev_find_exact(archive, range.end);
    const bool only_tips =
        std::all_of(doomed.begin(), doomed.end(), std::mem_fn(&rev_node::is_tip));
    return (!end.is_tip() || user_may(archive, privilege::delete_rev_tip, end.number)) &&
           (only_tips || user_may(archive, privilege::delete_rev_nontip, end.number));
}

bool is_confirmed(const arc_context& archive, const rev_range& range)
{
    const std::string start = rev_to_string(range.start);
    const std::string end = rev_to_string(range.end);
    const std::string_view how = range.with_branches ? msg_recursively.text() : "";
    // With the answer settled beforehand nobody is asked, but the user is still told what is about
    // to go.
    if (query_answer(query::delete_revisions) == answer::yes) {
        if (start != end)
            Report(standard_stream::error, msg_deleting_range, start, end, how);
        else
            Report(standard_stream::error, msg_deleting,
                   range.start.is_branch() ? msg_branch : msg_revision_word, start, how);
        return true;
    }
    const std::string path = host_path(archive.path);
    // Ends that differ make a range; otherwise the single number is either a branch or a revision,
    // and each of the three has its own question code for the host.
    if (start != end)
        return ask({VESK_ASK_DELETE_RANGE, msg_ask_range, msg_prompt_range}, start, end, how, path);
    if (range.start.is_branch())
        return ask({VESK_ASK_DELETE_BRANCH, msg_ask_branch, msg_prompt_branch}, start, how, path);
    return ask({VESK_ASK_DELETE_REVISION, msg_ask_revision, msg_prompt_revision}, start, how, path);
}

// Refuses a revision that a lock, a branch or a promotion group still needs.
result check_unneeded(const arc_context& archive, const rev_node& node, bool with_branches)
{
    // The group name is used by one of the messages only and stays empty for the others.
    const auto refused = [&](result code, const message& reason, std::string_view group = {}) {
        return refuse(code, reason, rev_to_string(node.number), host_path(archive.path), group);
    };
    // A lock counts whoever holds it.
    for (const lock_rec& lock : archive.locks)
        if (lock.revision == node.number)
            return refused(VESK_E_LOCKED_REVISION, msg_locked);
    // When branches are deleted too, their revisions are on the list themselves and get the same
    // checks.
    if (!with_branches && !node.branches.empty())
        return refused(VESK_E_BRANCH_REVISION, msg_has_branch);
    for (const group_assign& group : archive.groups)
        if (group.revision == node.number)
            return refused(VESK_E_GROUP_EXISTS, msg_in_group, group.name);
    return VESK_OK;
}

// The user is asked before locks, branches and groups are looked at, so a confirmed deletion can
// still be refused. At that point nothing has been written.
result check_deletion(arc_context& archive, const rev_range& range, const node_list& doomed)
{
    if (!may_delete(archive, range, doomed))
        return refuse_access(archive.path, msg_not_allowed);
    if (!is_confirmed(archive, range)) {
        Report(standard_stream::error, msg_delete_aborted);
        return VESK_E_USER_ABORTED;
    }
    // Stops at the first node that is still needed, so the message names that one and no other.
    for (const rev_node* node : doomed)
        if (const result refusal = check_unneeded(archive, *node, range.with_branches))
            return refusal;
    return VESK_OK;
}

std::string journal_command(const rev_range& range)
{
    // Gives "vdel -r1.2" for one revision and "vdel -r1.2*1.4" for a range.
    std::string command = "vdel -r" + rev_to_string(range.start);
    if (range.start != range.end)
        command += '*' + rev_to_string(range.end);
    if (range.with_branches)
        command += msg_journal_recursively.text();
    return command;
}

result delete_range(open_archive& opened, const delete_request& request)
{
    arc_context& archive = opened.context();
    // This also guards `write_archive_without`, which takes the first section of the file for
    // granted.
    if (archive.tree.empty())
        return refuse(VESK_E_ARCHIVE_EMPTY, msg_no_revisions, host_path(archive.path));
    const auto range = range_of(archive, request);
    if (!range)
        return range.error();
    const node_list doomed = nodes_in(archive, *range);
    if (const result refusal = check_deletion(archive, *range, doomed))
        return refusal;

    // Reads from the old archive while writing the new file, so the old one has to stay untouched
    // until the commit.
    write_archive_without(archive, *range, opened.new_file());
    // Refers to `doomed` and `archive` in this function, and is good only until it returns.
    const auto report = [&] {
        Report(standard_stream::error, msg_deleted, doomed.size(), doomed.size() > 1 ? "s" : "",
               host_path(archive.path));
    };
    commit_rewrite(opened, report, journal_command(*range),
                   {VESK_CHANGE_REVISION_DELETED, VESK_CHANGE_COMMITTED});
    return VESK_OK;
}

} // namespace

result vcs_delete(const delete_request& request)
{
    return with_rewritten_archive(request.name, request.second_name, [&](open_archive& archive) {
        return delete_range(archive, request);
    });
}

result delete_from_archives(std::string_view argument, std::optional<std::string_view> range,
                            spec_kind kind)
{
    // The range and its kind apply to all the archives alike, and the default is resolved in each
    // of them separately.
    const auto list = list_archives(split_archive_argument(argument),
                                    {.workfile_wildcard = without_directory::literal});
    if (list.empty())
        return VESK_E_INVALID_PARAMETER;
    // Each archive is opened and committed by itself: a refusal in one does not bring back what
    // was deleted from another.
    return for_each_name(list, [&](const archive_names& names) {
        return name_outcome{vcs_delete({names.archive, names.workfile, range, kind})};
    });
}

} // namespace vesk
