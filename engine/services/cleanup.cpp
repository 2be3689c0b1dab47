#include "engine/services/cleanup.h"

#include "engine/services/breaks.h"
#include "engine/services/scope.h"

#include <algorithm>
#include <exception>
#include <vector>

namespace vesk {
namespace {

struct cleanup_node {
    cleanup_id id;
    cleanup_handler handler;
};

struct cleanup_list {
    std::vector<cleanup_node> nodes; // oldest first
    cleanup_id next_id = 1;
    cleanup_id floor = 1; // the oldest entry that a run may reach
    bool running = false;
};

cleanup_list list;

// What a handler hears when an exception that is no abort, and so has no code, passes by.
constexpr result foreign_exception = -1;

// Removes an entry and hands over its handler, which is empty when there is no such entry.
cleanup_handler take(cleanup_id id)
{
    const auto node = std::find_if(list.nodes.begin(), list.nodes.end(),
                                   [&](const cleanup_node& each) { return each.id == id; });
    if (node == list.nodes.end())
        return {};
    cleanup_handler handler = std::move(node->handler);
    list.nodes.erase(node);
    return handler;
}

} // namespace

cleanup_id cleanup_add(cleanup_handler handler)
{
    list.nodes.push_back({list.next_id, std::move(handler)});
    return list.next_id++;
}

bool cleanup_remove(cleanup_id id)
{
    return take(id) != nullptr;
}

void cleanup_run(result code)
{
    if (list.running)
        return;
    const breaks_held held;
    const scoped_value running(list.running, true);
    while (!list.nodes.empty() && list.nodes.back().id >= list.floor)
        take(list.nodes.back().id)(code);
}

cleanup_mark::cleanup_mark()
    : outer_floor_(std::exchange(list.floor, list.next_id)),
      outer_running_(std::exchange(list.running, false))
{}

cleanup_mark::~cleanup_mark()
{
    list.floor = outer_floor_;
    list.running = outer_running_;
}

cleanup_guard::cleanup_guard(cleanup_handler handler)
    : id_(cleanup_add(std::move(handler))), exceptions_at_start_(std::uncaught_exceptions())
{}

cleanup_guard::~cleanup_guard()
{
    const cleanup_handler handler = take(id_);
    if (handler && std::uncaught_exceptions() > exceptions_at_start_)
        handler(foreign_exception);
}

} // namespace vesk
