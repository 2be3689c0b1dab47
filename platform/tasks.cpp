#include "platform/tasks.h"

#include <unistd.h>

namespace vesk::platform {
namespace {

// A call may still come in while the thread's variables are being destroyed, or after. The task
// then counts as one that has ended.
thread_local bool task_ended = false;

struct task_token {
    std::shared_ptr<const void> alive = std::make_shared<char>();
    ~task_token() { task_ended = true; }
};

} // namespace

task_handle current_task()
{
    if (task_ended)
        return {};
    thread_local const task_token token;
    return token.alive;
}

std::vector<std::string> process_environment()
{
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry)
        entries.emplace_back(*entry);
    return entries;
}

} // namespace vesk::platform
