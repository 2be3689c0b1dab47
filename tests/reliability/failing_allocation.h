// This program has its own `operator new`, which fails on request.
#pragma once

namespace vesk::test {

// Asked at each allocation of the thread that sets it, and must not allocate.
extern thread_local bool (*allocation_fails)();

} // namespace vesk::test
