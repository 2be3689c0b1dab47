#include "engine/framework/promotion.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/errors.h"
#include "engine/framework/messages.h"

#include <algorithm>
#include <map>
#include <set>

namespace vesk {
namespace {

constexpr message msg_promotes_to_itself{876, "%s: group \"%s\" promotes to itself.\n"};

constexpr std::size_t longest_group_name = 254;

struct promotion_tree {
    std::map<std::string, std::optional<std::string>, std::less<>> parents; // of every group
    std::vector<std::string> bottoms; // in the order in which their chains were begun
};

promotion_tree tree;

const std::string* parent_of(std::string_view group)
{
    const auto found = tree.parents.find(group);
    return found != tree.parents.end() && found->second ? &*found->second : nullptr;
}

std::string_view top_above(std::string_view group)
{
    while (const std::string* parent = parent_of(group))
        group = *parent;
    return group;
}

result refuse(result code, std::string_view cause)
{
    if (!callback_registered(VESK_CB_CFG_ERROR))
        vcs_abort(code, cause);
    return code;
}

} // namespace

result promo_add_node(std::string_view group, std::string_view parent)
{
    yield_to_host();
    if (group == parent)
        return refuse(VESK_E_BAD_PROMO_TREE, msg_promotes_to_itself);
    if (std::max(group.size(), parent.size()) > longest_group_name) {
        if (!callback_registered(VESK_CB_CFG_ERROR))
            fail(gen_err::too_long, "promotion group");
        return VESK_E_INVALID_PROMO;
    }
    if (parent_of(group))
        return VESK_E_BAD_PROMO_TREE;
    if (top_above(parent) == group)
        return refuse(VESK_E_BAD_PROMO_TREE, "%s: error, recursive promotion definition.\n");

    const auto chain = std::find(tree.bottoms.begin(), tree.bottoms.end(), parent);
    if (tree.parents.contains(group))
        std::erase(tree.bottoms, parent);
    else
        (chain != tree.bottoms.end() ? *chain : tree.bottoms.emplace_back()) = group;
    tree.parents.try_emplace(std::string(parent));
    tree.parents[std::string(group)] = parent;
    return VESK_OK;
}

result promo_verify_tree()
{
    const bool one_top =
        std::all_of(tree.bottoms.begin(), tree.bottoms.end(), [](const auto& each) {
            return top_above(each) == top_above(tree.bottoms.front());
        });
    return one_top ? VESK_OK : VESK_E_BAD_PROMO_TREE;
}

outcome<std::string> promo_get_parent(std::string_view group)
{
    if (const std::string* parent = parent_of(group))
        return *parent;
    return failure{tree.parents.contains(group) ? VESK_E_PROMO_NO_PARENT : VESK_E_PROMO_NO_NODE};
}

promo_status promo_node_status(std::string_view group)
{
    if (!parent_of(group))
        return tree.parents.contains(group) ? promo_status::top : promo_status::absent;
    return std::count(tree.bottoms.begin(), tree.bottoms.end(), group) ? promo_status::bottom
                                                                       : promo_status::middle;
}

std::vector<std::string> promo_development_groups()
{
    return tree.bottoms;
}

std::vector<std::string> promo_list_pairs()
{
    std::vector<std::string> pairs;
    std::set<std::string_view> listed;
    const auto list = [&](const std::string& group) {
        const std::string* parent = listed.insert(group).second ? parent_of(group) : nullptr;
        if (parent)
            pairs.insert(pairs.end(), {group, *parent});
        return parent;
    };
    for (const std::string& bottom : tree.bottoms)
        list(bottom);
    for (const std::string& bottom : tree.bottoms)
        for (const std::string* group = parent_of(bottom); group;)
            group = list(*group);
    return pairs;
}

void promo_clear()
{
    tree = {};
}

} // namespace vesk
