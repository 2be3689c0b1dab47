// Heap blocks that cross the C boundary; the receiver releases them with free(). Everything else
// in the engine lives in standard containers.
//
// An allocation that fails is tried again for as long as the out-of-memory handler asks for it.
// The engine's handler ends the operation instead of giving up, so null is seen only without one.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace vesk {

// Takes the number of the attempt that failed, from 1; answers whether to try again.
using out_of_memory_handler = bool (*)(int attempt);

// Returns the previous handler.
out_of_memory_handler mem_set_handler(out_of_memory_handler handler);

void* mem_alloc(std::size_t size);
void* mem_calloc(std::size_t count, std::size_t size);

// The old block stays valid when null is returned.
void* mem_realloc(void* block, std::size_t size);

// A NUL-terminated copy.
char* mem_strdup(std::string_view text);

void mem_free(void* block);

template <class T>
void mem_free_clear(T*& block)
{
    mem_free(block);
    block = nullptr;
}

struct mem_deleter {
    void operator()(void* block) const { mem_free(block); }
};

// Owns a block until it is released to the host.
template <class T>
using mem_ptr = std::unique_ptr<T, mem_deleter>;

} // namespace vesk
