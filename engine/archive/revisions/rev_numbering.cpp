// The number that a new revision gets, or that a lock reserves for one.
#include "engine/archive/revisions/rev_spec.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

rev_num successor(const arc_context& archive, rev_num number)
{
    if (!rev_increment(number))
        fail(gen_err::no_revision_number, platform::host_path(archive.path), rev_to_string(number));
    return number;
}

bool is_reserved(const arc_context& archive, const rev_node& node, const rev_num& candidate)
{
    return std::any_of(archive.locks.begin(), archive.locks.end(), [&](const lock_rec& lock) {
        return lock.revision == node.number && lock.target == candidate;
    });
}

bool has_second_lock(const arc_context& archive, const rev_node& node)
{
    return std::count_if(archive.locks.begin(), archive.locks.end(),
                         [&](const lock_rec& lock) { return lock.revision == node.number; }) > 1;
}

// Nothing once the branch numbers of the node have run out.
std::optional<rev_num> start_of_new_branch(arc_context& archive, const rev_node& node)
{
    log_extend_scope(archive, read_scope::everything);
    rev_num branch = node.number.extended(node.branches.empty() ? 0 : node.branches.front().number);
    do
        if (!rev_increment(branch))
            return std::nullopt;
    while (is_reserved(archive, node, branch.extended(0)));
    return branch.extended(0);
}

} // namespace

std::optional<rev_num> rev_pending_branch_base(arc_context& archive)
{
    if (settings.defVers.empty() || settings.baseVers.empty() ||
        settings.defVers != settings.branchVers)
        return std::nullopt;
    const auto base = rev_lookup_spec(archive, settings.baseVers, spec_kind::version);
    const auto branch = rev_lookup_spec(archive, settings.branchVers, spec_kind::version);
    return base && branch && *base == *branch ? std::optional(*base) : std::nullopt;
}

std::optional<rev_num> rev_next_number(arc_context& archive, const rev_node& node,
                                       numbering_options options)
{
    if (options.force_branch || !node.is_tip() || rev_pending_branch_base(archive) == node.number)
        return start_of_new_branch(archive, node);

    rev_num candidate = successor(archive, node.number);
    if (options.count_locks ? has_second_lock(archive, node)
                            : is_reserved(archive, node, candidate))
        return start_of_new_branch(archive, node);
    while (is_reserved(archive, node, candidate))
        candidate = successor(archive, candidate);
    return candidate;
}

rev_num rev_next_number_checked(arc_context& archive, const rev_node& node,
                                numbering_options options)
{
    auto number = rev_next_number(archive, node, options);
    if (!number)
        fail(gen_err::no_revision_number, platform::host_path(archive.path),
             rev_to_string(node.number));
    return std::move(*number);
}

} // namespace vesk
