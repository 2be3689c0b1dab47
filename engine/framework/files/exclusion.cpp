/*
 * Takes, shares and gives up the semaphores that guard files. The constructor picks the semaphore
 * kind, derives the lock's path and looks in `held_here` for a semaphore that this process already
 * has under that path; only if none fits does it take a new one. Holders share a `held_semaphore`
 * through `shared_ptr`, and its `updated` list records which files have an updater. `release`
 * removes the semaphore with retries when the last holder lets go.
 */
#include "engine/framework/files/exclusion.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/messages.h"
#include "engine/services/breaks.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/system/machine.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {

// One semaphore may guard several files: its name keeps only a part of theirs.
struct held_semaphore {
    std::string key; // the native path of its lock
    std::unique_ptr<excl_lock_rec> lock;
    std::vector<std::string> updated; // the files that are being updated under it
};

namespace {

constexpr message msg_no_os2{224, "%s: cannot create OS/2 semaphore for file \"%s\".\n"};
constexpr message msg_retrying{227, "Error removing semaphore \"%s\", retrying...\n"};
constexpr message msg_not_removed{228,
                                  "%s: error, unable to remove semaphore \"%s\" on file \"%s\"\n"};

constexpr int milliseconds_per_delay = 10;

// Weak, so that the list never keeps a semaphore alive; expired entries stay until the next
// `find_held`.
std::vector<std::weak_ptr<held_semaphore>> held_here;

int semaphore_kind_for(std::string_view file)
{
    if (settings.semaphoreLocal == settings.semaphoreNetwork || !drive_is_remote(file))
        return settings.semaphoreLocal;
    return settings.semaphoreNetwork;
}

std::shared_ptr<held_semaphore> find_held(const std::string& key)
{
    // Clearing expired entries first is what lets the loop use `each.lock()` without a test for
    // null.
    std::erase_if(held_here, [](const auto& each) { return each.expired(); });
    for (const auto& each : held_here)
        if (auto held = each.lock(); held->key == key)
            return held;
    return nullptr;
}

excl_request request_for(std::string_view file, int semaphore)
{
    if (semaphore == VESK_SEMAPHORE_NETWARE)
        return {.name = file, .on_network = true, .tries = settings.semRetry};
    return {.name = file,
            .directory = settings.semDir,
            .suffix = without_template_mark(settings.semsuf),
            .tries = settings.semRetry};
}

std::unique_ptr<excl_lock_rec> take_semaphore(const excl_request& request, std::string_view kind,
                                              bool notify)
{
    const breaks_held held;
    return excl_lock(request, [&](const std::string& lock_name, lock_status status, int tries) {
        // Without `notify` nothing here ends the operation, and the null lock that may result
        // leaves the constructor with an empty exclusion.
        if (notify)
            exclude_wait_notify(kind, request.name, lock_name, status, tries);
    });
}

// The file need not exist yet. Paths whose directories cannot be told apart count as the same.
bool is_being_updated(const held_semaphore& held, std::string_view file)
{
    return std::any_of(held.updated.begin(), held.updated.end(), [&](std::string_view other) {
        // Names are compared before the directories are looked up. The case is ignored, so "A.V"
        // and "a.v" in one directory count as one file.
        if (!text_equal(path_base(file), path_base(other), letter_case::ignored))
            return false;
        const auto left = platform::status_of(path_dir(file));
        const auto right = platform::status_of(path_dir(other));
        return !left || !right || left->is_same_file(*right);
    });
}

} // namespace

exclusion::exclusion(std::string_view file, open_mode mode, std::string_view kind, bool notify)
{
    const bool updates = mode == open_mode::update;
    const int semaphore = semaphore_kind_for(file);
    if (semaphore == VESK_SEMAPHORE_NONE || (!updates && vcs_share_flags(file)))
        return;
    if (semaphore == VESK_SEMAPHORE_OS2)
        vcs_abort(VESK_E_SEMAPHORE_NOT_ALLOWED, msg_no_os2, prog, file);

    // Every way to an archive through a link must meet the same semaphore.
    const std::string path = link_target(file);
    const excl_request request = request_for(path, semaphore);
    const std::string lock_name = excl_lock_name(request);
    // Such a semaphore would take the file with it when it is removed.
    if (!request.on_network && lock_name == path)
        vcs_abort(VESK_E_CANT_CREATE_SEMAPHORE);

    std::string anchored = platform::anchored_path(path);
    std::string key = platform::native_path(path_full(lock_name));
    auto held = find_held(key);
    // A reader joins any semaphore found, and so does an updater of another file. An updater of a
    // file already in `updated` has to take the semaphore anew, and meets the one held here as a
    // stranger would.
    if (!held || (updates && is_being_updated(*held, anchored))) {
        auto lock = take_semaphore(request, kind, notify);
        if (!lock)
            return;
        held = std::make_shared<held_semaphore>(held_semaphore{std::move(key), std::move(lock)});
        held_here.push_back(held);
    }
    if (updates) {
        // The same string goes into the list and into `updated_`, because the destructor finds the
        // entry by comparing them.
        held->updated.push_back(anchored);
        updated_ = std::move(anchored);
    }
    held_ = std::move(held);
}

exclusion& exclusion::operator=(exclusion&& other) noexcept
{
    // Swapping leaves the old hold in `other`, whose destructor then strikes its entry from
    // `updated`. A plain member move would drop the pointer and leave that entry behind.
    std::swap(held_, other.held_);
    std::swap(updated_, other.updated_);
    return *this;
}

exclusion::~exclusion()
{
    if (held_)
        std::erase(held_->updated, updated_);
}

void exclusion::release()
{
    // Moving into a local empties this object whatever follows. A count other than 1 means that
    // others still share the semaphore, or, at 0, that none was held.
    const exclusion ending = std::move(*this);
    if (ending.held_.use_count() != 1)
        return;
    excl_lock_rec& lock = *ending.held_->lock;
    // Raised in the settings themselves, so that at least one unlock is tried. With `semRetry` 3
    // and `semDelay` 5, three failures cost 50 ms each before the abort.
    settings.semRetry = std::max<std::int16_t>(settings.semRetry, 1);
    for (int tries = settings.semRetry; tries > 0; --tries) {
        if (lock.unlock())
            return;
        yield_to_host();
        errmsg(msg_retrying, platform::host_path(lock.lock_name()));
        delay_ms(settings.semDelay * milliseconds_per_delay);
    }
    vcs_abort(VESK_E_CANT_DELETE_SEMAPHORE, msg_not_removed, prog, lock.lock_name(), lock.name());
}

} // namespace vesk
