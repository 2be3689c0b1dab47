// Tasks are threads.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace vesk::platform {

// Identifies a task, and expires when the task ends.
using task_handle = std::weak_ptr<const void>;

task_handle current_task();

inline bool is_same_task(const task_handle& left, const task_handle& right)
{
    return !left.owner_before(right) && !right.owner_before(left);
}

// A copy of the process's environment, as NAME=value.
std::vector<std::string> process_environment();

} // namespace vesk::platform
