/*
 * Replaces the global allocation functions so that a hook of the current thread can make an
 * allocation fail. The throwing and array forms lead to the plain nothrow one, which alone asks
 * the hook, so one allocation counts once; the deletes free what malloc gave.
 */
#include "tests/reliability/failing_allocation.h"

#include <cstdlib>
#include <new>

thread_local bool (*vesk::test::allocation_fails)() = nullptr;

// The sanitizers bring every form of their own, so every form in use is replaced.

void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    using vesk::test::allocation_fails;
    // malloc(0) may return null, which would pass for a failure.
    return allocation_fails && allocation_fails() ? nullptr : std::malloc(size ? size : 1);
}

void* operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow))
        return block;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}
