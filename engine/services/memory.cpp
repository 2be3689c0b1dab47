/*
 * Wraps the C heap so that a failed request is repeated while a handler asks for it. The
 * allocating functions pass their heap call as a closure to one shared loop, which consults the
 * single handler kept here.
 */
#include "engine/services/memory.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace vesk {
namespace {

out_of_memory_handler installed_handler = nullptr;

template <class Allocate>
void* allocate_with_retries(Allocate allocate)
{
    void* block = allocate();
    // With a handler that agrees twice and then refuses, it sees 1, 2 and 3, and the heap is asked
    // three times in all.
    for (int attempt = 1; !block && installed_handler && installed_handler(attempt); ++attempt)
        block = allocate();
    return block;
}

// The heap may answer null for no bytes, which would read as a failure.
std::size_t at_least_one(std::size_t size)
{
    return std::max<std::size_t>(size, 1);
}

} // namespace

out_of_memory_handler mem_set_handler(out_of_memory_handler handler)
{
    return std::exchange(installed_handler, handler);
}

void* mem_alloc(std::size_t size)
{
    return allocate_with_retries([&] { return std::malloc(at_least_one(size)); });
}

void* mem_calloc(std::size_t count, std::size_t size)
{
    return allocate_with_retries(
        [&] { return std::calloc(at_least_one(count), at_least_one(size)); });
}

void* mem_realloc(void* block, std::size_t size)
{
    return allocate_with_retries([&] { return std::realloc(block, at_least_one(size)); });
}

char* mem_strdup(std::string_view text)
{
    // The block comes zeroed, and copy() writes no terminator, so the extra byte is what ends the
    // text.
    auto* copy = static_cast<char*>(mem_calloc(text.size() + 1, 1));
    if (copy)
        text.copy(copy, text.size());
    return copy;
}

void mem_free(void* block)
{
    std::free(block);
}

} // namespace vesk
