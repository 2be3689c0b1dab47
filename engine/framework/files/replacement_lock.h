// Keeps every other process from replacing a file while this one checks it and replaces it,
// whatever semaphore settings each has: a semaphore keeps away only those who look for it where
// this one does, and none at all is taken where the settings ask for none.
//
// The lock is the system's exclusive lock on the folder that holds the file, taken on a
// descriptor of its own, so that it lasts until that descriptor closes. Not the file itself: a
// replacement renames another file over it, whose lock would have to be taken anew; a file that
// is read-only, or not there yet, could not be locked for writing; and the share modes lock
// files, which would then be refused to readers of this process. Not a record lock, which any
// close of the folder in this process would drop.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

struct held_folder;

class [[nodiscard]] replacement_lock {
public:
    // Waits for another process as for a semaphore: SEMAPHORERETRY tries, with the host told and
    // yielded to between them; then the operation ends with VESK_E_FILE_BUSY. `kind` says in
    // messages what the file is. A folder that cannot be opened, or whose file system has no
    // such locks, is replaced under the semaphore alone. Within this process the replacements of
    // other files in the folder share the lock, and a second one of the same file waits like one
    // in another process.
    replacement_lock(std::string_view file, std::string_view kind);
    replacement_lock(replacement_lock&&) noexcept = default;
    ~replacement_lock();

private:
    std::shared_ptr<held_folder> held_;
    std::string replaced_; // the name of the file in its folder
};

} // namespace vesk
