// The map orders numbers by length first, so the revisions of one line are neighbours in it.
#include "engine/archive/revisions/rev_tree.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::uint16_t highest = 0xFFFF;

rev_num as_revision(const rev_num& number)
{
    return number.is_branch() ? number.extended(0) : number;
}

// The node, if it lies on the same line as the number.
rev_node* if_on_line(rev_node& node, const rev_num& number)
{
    const bool same = node.number.size() == number.size() &&
                      (number.is_trunk() || node.number.starts_with(number.branch()));
    return same ? &node : nullptr;
}

rev_num branch_point_of(const rev_num& number)
{
    return number.prefix(number.size() - 2);
}

void set_first_of_branch(rev_node& first)
{
    const std::uint16_t number = first.number[first.number.size() - 2];
    auto& branches = first.branch_point->branches;
    const auto place = std::find_if(branches.begin(), branches.end(),
                                    [&](const branch_link& link) { return link.number <= number; });
    if (place != branches.end() && place->number == number)
        place->first = &first;
    else
        branches.insert(place, {number, &first});
}

} // namespace

inserted_node rev_tree::insert(const rev_num& wanted)
{
    const rev_num number = as_revision(wanted);
    rev_node* const point = number.is_trunk() ? nullptr : find(branch_point_of(number));
    if (!point && !number.is_trunk())
        return {insertion::no_parent};
    // Entries of a std::map do not move, so the pointers set below survive later insertions.
    const auto [entry, is_new] = nodes_.try_emplace(number, rev_node{number});
    rev_node& node = entry->second;
    if (!is_new)
        return {insertion::exists, &node};

    node.branch_point = point;
    if (entry != nodes_.begin())
        node.older = if_on_line(std::prev(entry)->second, number);
    if (const auto next = std::next(entry); next != nodes_.end())
        node.newer = if_on_line(next->second, number);
    if (node.older)
        node.older->newer = &node;
    if (node.newer)
        node.newer->older = &node;
    if (point && !node.older)
        set_first_of_branch(node);
    return {insertion::done, &node};
}

rev_node* rev_tree::head()
{
    // Trunk numbers have two components and sort before longer ones, so the entry before this
    // bound is the highest trunk revision.
    const auto behind = nodes_.upper_bound({highest, highest});
    return behind == nodes_.begin() ? nullptr : &std::prev(behind)->second;
}

rev_node* rev_tree::find(const rev_num& number)
{
    const auto entry = nodes_.find(number);
    return entry == nodes_.end() ? nullptr : &entry->second;
}

rev_node* rev_tree::last_of(const rev_num& branch)
{
    const auto behind = nodes_.upper_bound(branch.extended(highest));
    if (behind == nodes_.begin())
        return nullptr;
    // With no revision on the branch, the entry before the bound belongs to another line: looking
    // for release 2 may land on 1.9.
    rev_node& node = std::prev(behind)->second;
    return node.number.branch() == branch ? &node : nullptr;
}

rev_node* rev_tree::parent_of(const rev_num& wanted)
{
    const rev_num number = as_revision(wanted);
    if (const auto behind = nodes_.lower_bound(number); behind != nodes_.begin())
        if (rev_node* older = if_on_line(std::prev(behind)->second, number))
            return older;
    return find(branch_point_of(number));
}

std::vector<rev_node*> rev_tree::in_file_order()
{
    std::vector<rev_node*> nodes;
    nodes.reserve(nodes_.size());
    for (auto& [number, node] : nodes_)
        nodes.push_back(&node);
    std::sort(nodes.begin(), nodes.end(), [](const rev_node* left, const rev_node* right) {
        return left->section_start < right->section_start;
    });
    return nodes;
}

} // namespace vesk
