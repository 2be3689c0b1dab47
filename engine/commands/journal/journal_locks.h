// Working out from a journal's entries which locks are still held.
#pragma once

#include "engine/commands/journal/journal_entry.h"

#include <vector>

namespace vesk {

struct journal_lock {
    std::string archive;
    std::string user;
    std::string revision;
};

// Adds the lock that an entry took, and removes the one that it released. The oldest comes first.
void follow_locks(std::vector<journal_lock>& locks, const journal_entry& entry);

} // namespace vesk
