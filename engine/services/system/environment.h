// Each task has an environment of its own, copied from the process's at its first use and dropped
// when the task ends. The host's environment is never changed. Beyond 64 living tasks, a further
// one has no environment.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

std::optional<std::string> env_get(std::string_view name);

// An empty value removes the variable. False for a task without an environment.
bool env_put(std::string_view name, std::string_view value);

// The entries, as NAME=value; valid until the task's environment is changed.
std::span<const std::string> env_task_array();

// Cuts blanks and line ends off its end for good; nothing when it is missing or that leaves it
// empty.
std::optional<std::string> env_value_trimmed(std::string_view name);

} // namespace vesk
