// The named values that a host keeps with a revision. An entry is a name, a NUL and the value.
#pragma once

#include "engine/archive/arc_context.h"

#include <span>

namespace vesk {

// Whether an entry has a name, and a NUL behind it.
bool is_attribute_entry(std::string_view entry);

// In the stored order: every entry, or with a name the first that has it.
std::vector<std::string> get_ext_attributes(const arc_context& archive, rev_node& node,
                                            std::string_view name);

// Each entry takes the place of the one with its name, or else goes behind the others; one without
// a value removes that name.
void put_ext_attr(arc_context& archive, rev_node& node, std::span<const std::string_view> entries);

} // namespace vesk
