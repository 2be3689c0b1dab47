// Lists of names that "," separates. Blanks in front of a name are passed over; those behind it
// belong to it. An empty list holds everybody.
#pragma once

#include "engine/services/text/text.h"

namespace vesk {

// Of the element that the text begins with.
std::size_t elem_len(std::string_view list);

std::vector<std::string_view> list_elements(std::string_view list);

bool name_in_list(std::string_view name, std::string_view list, letter_case rule);

// Each element is a pattern; `as_prefixes` puts a "*" behind it.
bool name_in_wild_list(std::string_view name, std::string_view list, letter_case rule,
                       bool as_prefixes);

// Removes the first element that equals the name; false when there is none.
bool remove_from_list(std::string_view name, std::string& list, letter_case rule);

} // namespace vesk
