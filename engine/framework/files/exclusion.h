// Keeping other processes away from an archive, the journal or the access database, with the kind
// of semaphore that the SEMAPHORE setting chooses for its drive.
#pragma once

#include "engine/services/result.h"

#include <memory>
#include <string>
#include <string_view>

namespace vesk {

enum class open_mode { read = 0, update = 2 };

struct held_semaphore;

// Owns one exclusion. A reader needs no semaphore where share modes protect it. Within this process
// readers share a semaphore with each other and with one updater of each file; a second updater is
// refused like anyone else.
class [[nodiscard]] exclusion {
public:
    exclusion() = default;

    // `kind` says in messages what the file is. When the tries run out the operation ends, or,
    // without `notify`, nothing is held.
    exclusion(std::string_view file, open_mode mode, std::string_view kind, bool notify = true);
    exclusion(exclusion&& other) noexcept = default;
    exclusion& operator=(exclusion&& other) noexcept;
    ~exclusion();

    bool holds_semaphore() const { return held_ != nullptr; }

    // Unlike the destructor, ends the operation when the semaphore cannot be removed.
    void release();

private:
    std::shared_ptr<held_semaphore> held_;
    std::string updated_; // empty for a reader
};

// The project semaphore marks every archive in a directory as busy for updates.
enum class project_mode { lock = 1, unlock = 2 };

// Ends the operation with VESK_E_PROJECT_BUSY when the archive's directory is marked.
void require_project_free(std::string_view archive);

// Marks or unmarks a directory, the directory of a file's archive, or, for no target, every archive
// directory. `name` is that of the semaphore file, or empty for the one that updates look for.
result projsem_set(std::string_view target, std::string_view name, project_mode mode);

} // namespace vesk
