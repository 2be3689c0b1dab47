#include "engine/framework/text/name_list.h"

#include "engine/services/files/path.h"

#include <algorithm>

namespace vesk {

std::size_t elem_len(std::string_view list)
{
    return mbs_cspn(list, ",");
}

std::vector<std::string_view> list_elements(std::string_view list)
{
    std::vector<std::string_view> elements;
    while (!list.empty())
        elements.push_back(skip_white(take_field(list, ',')));
    return elements;
}

bool name_in_list(std::string_view name, std::string_view list, letter_case rule)
{
    const auto elements = list_elements(list);
    return list.empty() ||
           std::any_of(elements.begin(), elements.end(),
                       [&](std::string_view each) { return text_equal(each, name, rule); });
}

bool name_in_wild_list(std::string_view name, std::string_view list, letter_case rule,
                       bool as_prefixes)
{
    const auto elements = list_elements(list);
    return list.empty() ||
           std::any_of(elements.begin(), elements.end(), [&](std::string_view each) {
               return wild_match(std::string(each) + (as_prefixes ? "*" : ""), name, rule);
           });
}

bool remove_from_list(std::string_view name, std::string& list, letter_case rule)
{
    for (const std::string_view element : list_elements(list)) {
        if (!text_equal(element, name, rule))
            continue;
        const std::size_t start = element.data() - list.data();
        std::string_view rest = std::string_view(list).substr(start + element.size());
        take_if(rest, ',');
        rest = skip_white(rest);
        const std::string_view before = std::string_view(list).substr(0, start);
        list = std::string(rest.empty() ? text_strip_trailing(before, " \t") : before).append(rest);
        if (mbs_ends_with(list, ','))
            list.pop_back();
        return true;
    }
    return false;
}

} // namespace vesk
