/*
 * Settles on one revision for a check-out request. choose_revision first turns the request's group
 * into a specification, then refuses an archive that is empty or whose locks cannot be checked,
 * then looks the specification up, and at last steps back in time if a cut-off applies. The first
 * step that fails reports its reason, and the later ones do not run, so a caller need only pass
 * the code on.
 */
#include "engine/commands/checkout/get_choice.h"

#include "engine/commands/command_messages.h"
#include "engine/commands/rights.h"
#include "engine/framework/promotion.h"
#include "engine/services/dates/time_format.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

// The first half of a sentence that msg_get_disallowed completes, so check_archive prints the two
// in this order.
constexpr message msg_has_locks{114, "%s: archive \"%s\" has locked revisions but\n"};
constexpr message msg_get_disallowed{115,
                                     "  lock checking is disabled.  GET operation disallowed.\n"};
constexpr message msg_none_earlier{
    116, "%s: archive \"%s\" contains no revision\n   earlier than %s.\n"};
constexpr message msg_none_on_branch{117, "%s: archive \"%s\" has no revision on branch %s"};
constexpr message msg_earlier_than{118, "\n  earlier than %s.\n"};
constexpr message msg_group_and_revision{
    882, "%s: group name and revision/version are mutually exclusive.\n"};
constexpr message msg_none_at_group{883,
                                    "%s: archive \"%s\" has no revision at group %s or above.\n"};

struct specification {
    std::string text;
    spec_kind kind;
};

// Without a lock, a group selects the revision and so cannot stand beside an explicit one. With a
// lock, it may merely say whom the lock is for: revision "1.4" with group "Dev" then stays "1.4".
outcome<specification> apply_group(const arc_context& archive, const get_request& request)
{
    specification given{request.revision, request.kind};
    if (request.group.empty())
        return given;
    if (promo_node_status(request.group) == promo_status::absent)
        return failure{refuse(VESK_E_NO_GROUP, msg_group_not_in_tree, request.group)};

    if (!request.revision.empty()) {
        if (!request.lock)
            return failure{refuse(gen_err::invalid_parameter, msg_group_and_revision)};
    } else if (const rev_num* assigned = group_rev_above(archive, request.group)) {
        // The kind has to change along with the text, because the request's own kind described a
        // specification that is now replaced.
        return specification{rev_to_string(*assigned), spec_kind::number};
    } else if (!request.lock) {
        return failure{
            refuse(gen_err::no_group, msg_none_at_group, host_path(archive.path), request.group)};
    }
    // Also reached by a lock whose group has no revision at or above it. The specification is then
    // still empty and takes the default.
    return given;
}

result check_archive(const arc_context& archive)
{
    if (!archive.has_revisions())
        return warn(gen_err::archive_empty, host_path(archive.path));
    if (archive.has(arc_flag::check_lock) || archive.locks.empty())
        return VESK_OK;
    errmsg(msg_has_locks, prog, host_path(archive.path));
    errmsg(msg_get_disallowed);
    return gen_err::lock_checking_off;
}

// Empty unless the specification names a whole branch.
rev_num branch_named(arc_context& archive, const specification& wanted)
{
    const auto number = rev_lookup_spec(archive, wanted.text, wanted.kind, branch_rule::keep);
    return number && number->is_branch() ? *number : rev_num();
}

result report_empty_branch(const arc_context& archive, const rev_num& branch,
                           packed_datetime cutoff)
{
    errmsg(msg_none_on_branch, prog, host_path(archive.path), rev_to_string(branch));
    // The message before this has no line end of its own. Each of these two supplies it, the
    // second by starting a new line.
    if (cutoff >= end_of_time)
        errmsg(".\n");
    else
        errmsg(msg_earlier_than, date_text(cutoff));
    return gen_err::no_revision;
}

outcome<rev_node*> find_revision(arc_context& archive, const specification& wanted,
                                 packed_datetime cutoff)
{
    const auto number = rev_lookup_spec(archive, wanted.text, wanted.kind);
    if (number) {
        if (rev_node* node = rev_find_node(archive, *number))
            return node;
        return failure{warn(gen_err::no_revision, rev_to_string(*number), host_path(archive.path))};
    }
    // Looking again with the branch kept as such tells a branch without revisions from other
    // unknown specifications, so that the message can name the branch.
    if (number.error() == gen_err::no_revision)
        if (const rev_num branch = branch_named(archive, wanted);
            !branch.empty() && !rev_find_exact(archive, branch))
            return failure{report_empty_branch(archive, branch, cutoff)};
    return failure{warn(number.error(), wanted.text, host_path(archive.path))};
}

// Back along a branch that was named as such, the way leads as far as the trunk revision from which
// it grew.
rev_node* step_back(const rev_node& node, const rev_num& branch)
{
    if (branch.empty())
        return node.older;
    // The first revision of a branch has nothing older on its own line, so the walk goes on from
    // the point where the branch began.
    rev_node* older = node.older ? node.older : node.branch_point;
    const bool strays =
        older && older->number.is_trunk() && rev_compare_prefix(older->number, branch) != 0;
    return strays ? nullptr : older;
}

outcome<rev_node*> apply_cutoff(arc_context& archive, rev_node* node, const rev_num& branch,
                                packed_datetime cutoff)
{
    log_extend_scope(archive, read_scope::everything);
    // A revision checked in exactly at the cut-off is accepted. Running off the end of the line
    // leaves null, which is reported below.
    while (node && rev_load_details(archive, *node).checkin_time > cutoff)
        node = step_back(*node, branch);
    if (!node)
        return failure{refuse(gen_err::no_revision, msg_none_earlier, host_path(archive.path),
                              date_text_locale(cutoff))};
    return node;
}

} // namespace

const rev_num* group_rev_above(const arc_context& archive, std::string group)
{
    // The group itself is tried before its parents, and `group` is a copy that can be overwritten
    // on the way up.
    while (!archive_group_lookup(archive, group)) {
        const auto parent = promo_get_parent(group);
        if (!parent)
            return nullptr;
        group = *parent;
    }
    return archive_group_lookup(archive, group);
}

outcome<rev_node*> choose_revision(arc_context& archive, const get_request& request)
{
    const auto wanted = apply_group(archive, request);
    if (!wanted)
        return failure{wanted.error()};
    if (const result refusal = check_archive(archive))
        return failure{refusal};

    const auto node = find_revision(archive, *wanted, request.date_cutoff);
    // A failed lookup leaves here too. Otherwise the walk is skipped when date_from is set or the
    // cut-off is still at its default.
    if (!node || request.date_from != 0 || request.date_cutoff == end_of_time)
        return node;
    return apply_cutoff(archive, *node, branch_named(archive, *wanted), request.date_cutoff);
}

} // namespace vesk
