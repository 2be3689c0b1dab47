#pragma once

#include "platform/tasks.h"

#include <list>

namespace vesk {

// One value for each task that asks for it. The values of tasks that have ended are dropped.
template <class Value>
class task_table {
public:
    static constexpr std::size_t capacity = 64;

    // The calling task's value, or null.
    Value* find()
    {
        entries_.remove_if([](const entry& each) { return each.task.expired(); });
        const platform::task_handle task = platform::current_task();
        for (entry& each : entries_)
            if (platform::is_same_task(each.task, task))
                return &each.value;
        return nullptr;
    }

    bool is_full() const { return entries_.size() >= capacity; }

    // For a task that has no value, while the table is not full.
    Value& add(Value value)
    {
        return entries_.emplace_back(entry{platform::current_task(), std::move(value)}).value;
    }

    void remove()
    {
        entries_.remove_if([own = find()](const entry& each) { return &each.value == own; });
    }

private:
    struct entry {
        platform::task_handle task;
        Value value;
    };

    std::list<entry> entries_;
};

} // namespace vesk
