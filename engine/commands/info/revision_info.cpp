// The walks here recurse once for each level of branching, of which there are at most 63.
#include "engine/commands/info/revision_info.h"

#include "engine/commands/command_messages.h"
#include "engine/commands/rights.h"
#include "engine/framework/callbacks.h"
#include "engine/services/dates/date_settings.h"

#include <map>

namespace vesk {
namespace {

void add_with_branches(std::vector<rev_node*>& list, rev_node& node, std::size_t limit)
{
    list.push_back(&node);
    for (auto branch = node.branches.rbegin(); branch != node.branches.rend(); ++branch)
        for (rev_node* each = branch->first; each && list.size() < limit; each = each->newer)
            add_with_branches(list, *each, limit);
}

std::vector<std::string> names_of(const std::vector<named_revision>& list, const rev_num& revision)
{
    std::vector<std::string> names;
    for (const named_revision& each : list)
        if (each.revision == revision)
            names.push_back(each.name);
    return names;
}

class tree_builder {
public:
    explicit tree_builder(arc_context& archive) : archive_(archive)
    {
        for (const lock_rec& lock : archive.locks)
            attach(archive.tree.find(lock.revision), VESK_NODE_LOCKER, lock.user);
        for (const auto& [name, revision] : archive.groups)
            attach(archive.tree.find(revision), VESK_NODE_GROUP, name);
        for (const auto& [name, revision] : archive.versions)
            attach(rev_find_exact(archive, revision), VESK_NODE_VERSION, name);
    }

    std::vector<tree_entry> build() &&
    {
        add_line(archive_.tree.head());
        return std::move(entries_);
    }

private:
    void attach(const rev_node* node, std::uint16_t kind, const std::string& text)
    {
        if (node)
            attached_[node].push_back({kind, node->level(), text});
    }

    void add_line(rev_node* newest)
    {
        for (rev_node* node = newest; node; node = node->older) {
            add_revision(*node);
            for (const branch_link& branch : node->branches)
                add_line(archive_.tree.last_of(branch.first->number.branch()));
        }
    }

    void add_revision(rev_node& node)
    {
        yield_to_host();
        const std::vector<tree_entry> names = std::move(attached_[&node]);
        const bool locked = !names.empty() && names.front().kind == VESK_NODE_LOCKER;
        const std::uint16_t kind = VESK_NODE_REVISION | (node.is_tip() ? VESK_NODE_NEWEST : 0) |
                                   (node.older ? 0 : VESK_NODE_OLDEST) |
                                   (locked ? VESK_NODE_LOCKED : 0) |
                                   (node.branches.empty() ? 0 : VESK_NODE_BRANCHES);
        const rev_detail& detail = rev_load_details(archive_, node);
        const int level = node.level();
        entries_.push_back({kind, level, rev_to_string(node.number) + '\0' + node.number.stored()});
        entries_.push_back({VESK_NODE_AUTHOR, level, detail.author});
        entries_.push_back({VESK_NODE_DATE, level, date_text_ordered(detail.checkin_time)});
        entries_.push_back({VESK_NODE_DESCRIPTION, level, rev_description(archive_, node)});
        entries_.insert(entries_.end(), names.begin(), names.end());
    }

    arc_context& archive_;
    std::map<const rev_node*, std::vector<tree_entry>> attached_; // lockers first
    std::vector<tree_entry> entries_;
};

} // namespace

std::vector<rev_node*> revisions_from(arc_context& archive, rev_node& start, bool into_branches,
                                      std::size_t limit)
{
    log_extend_scope(archive, read_scope::everything);
    std::vector<rev_node*> list;
    for (rev_node* node = &start; node && list.size() < limit; node = node->older) {
        if (into_branches)
            add_with_branches(list, *node, limit);
        else
            list.push_back(node);
    }
    return list;
}

std::vector<std::string> revinfo_lockers(const arc_header& archive, const rev_num& revision)
{
    std::vector<std::string> users;
    for (const lock_rec& lock : archive.locks)
        if (lock.revision == revision)
            users.push_back(lock.user);
    return users;
}

std::vector<std::string> revinfo_groups(const arc_header& archive, const rev_num& revision)
{
    return names_of(archive.groups, revision);
}

std::vector<std::string> revinfo_versions(const arc_header& archive, const rev_num& revision)
{
    return names_of(archive.versions, revision);
}

outcome<std::vector<tree_entry>> revtree_build(arc_context& archive)
{
    if (!user_may(archive, privilege::view_archive_rev))
        return failure{refuse_access(archive.path, msg_viewing_not_allowed, msg_revision_word)};
    log_extend_scope(archive, read_scope::everything);
    return tree_builder(archive).build();
}

} // namespace vesk
