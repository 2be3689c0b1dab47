#include "engine/services/system/environment.h"

#include "engine/services/system/task_table.h"
#include "engine/services/text/text.h"

#include <algorithm>

namespace vesk {
namespace {

using environment = std::vector<std::string>;

task_table<environment> environments;

environment* own_environment()
{
    environment* own = environments.find();
    return own || environments.is_full() ? own : &environments.add(platform::process_environment());
}

environment::iterator find_entry(environment& entries, std::string_view name)
{
    return std::find_if(entries.begin(), entries.end(), [&](const std::string& entry) {
        return entry.starts_with(name) && entry[name.size()] == '=';
    });
}

} // namespace

std::optional<std::string> env_get(std::string_view name)
{
    environment* own = own_environment();
    if (!own)
        return std::nullopt;
    const auto entry = find_entry(*own, name);
    return entry == own->end() ? std::nullopt : std::optional(entry->substr(name.size() + 1));
}

bool env_put(std::string_view name, std::string_view value)
{
    environment* own = own_environment();
    if (!own)
        return false;
    const auto entry = find_entry(*own, name);
    if (value.empty()) {
        if (entry != own->end())
            own->erase(entry);
        return true;
    }
    std::string text = std::string(name) + '=' + std::string(value);
    (entry != own->end() ? *entry : own->emplace_back()) = std::move(text);
    return true;
}

std::span<const std::string> env_task_array()
{
    const environment* own = own_environment();
    return own ? std::span(*own) : std::span<const std::string>();
}

std::optional<std::string> env_value_trimmed(std::string_view name)
{
    const std::string stored = env_get(name).value_or("");
    const std::string value(text_strip_trailing(stored, " \t\r\n"));
    if (value != stored)
        env_put(name, value);
    return value.empty() ? std::nullopt : std::optional(value);
}

} // namespace vesk
