// The promotion tree: for each group, the group that it promotes to. Names are compared exactly.
#pragma once

#include "engine/services/result.h"

#include <string>
#include <string_view>
#include <vector>

namespace vesk {

// A refusal is returned when the host listens to configuration errors, and otherwise ends the
// operation; only a second parent is always returned.
result promo_add_node(std::string_view group, std::string_view parent);

// VESK_E_BAD_PROMO_TREE unless all chains end in the same top group.
result promo_verify_tree();

// Fails with VESK_E_PROMO_NO_NODE, or VESK_E_PROMO_NO_PARENT for the top group.
outcome<std::string> promo_get_parent(std::string_view group);

// A bottom group, to which nothing promotes, is a development group.
enum class promo_status { absent = 1, bottom, top, middle };
promo_status promo_node_status(std::string_view group);

// In the order in which they were declared; none when no promotion model is in force.
std::vector<std::string> promo_development_groups();

// Each group that has a parent, followed by that parent; the development groups come first.
std::vector<std::string> promo_list_pairs();

void promo_clear();

} // namespace vesk
