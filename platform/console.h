#pragma once

namespace vesk::platform {

// Reads and drops one character of the process's standard input.
void wait_for_key();

} // namespace vesk::platform
