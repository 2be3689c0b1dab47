#include "engine/services/system/exclusive_lock.h"

#include "engine/services/files/path.h"
#include "engine/services/system/machine.h"
#include "engine/services/system/network.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr int exclusive_semaphore = 0;

} // namespace

std::string excl_lock_name(const excl_request& request)
{
    const std::string path = request.directory.empty() ? std::string(request.name)
                                                       : path_make(request.directory, request.name);
    return request.suffix.empty() ? path : suffix_name(std::nullopt, path, request.suffix);
}

excl_lock_rec::excl_lock_rec(const excl_request& request)
    : name_(request.name), lock_name_(excl_lock_name(request)),
      anchored_(platform::anchored_path(lock_name_)), native_(platform::native_path(anchored_)),
      on_network_(request.on_network)
{
    if (on_network_)
        ns_start(ns_source::any);
}

excl_lock_rec::~excl_lock_rec()
{
    try {
        if (held_ && on_network_)
            NsSemaphoreClose(semaphore_);
        else if (held_)
            platform::discard_native_file(native_);
    } catch (const std::bad_alloc&) {
        // Only a line of the network's trace is lost.
    }
}

lock_status excl_lock_rec::try_lock()
{
    lock_status status = lock_status::failed;
    if (!on_network_)
        status = excl_try_create(anchored_);
    else if (const ns::status answer = NsSemaphoreOpen(native_, exclusive_semaphore, semaphore_);
             answer == ns::succeeded)
        status = lock_status::taken;
    else if (answer == ns::waiting)
        status = lock_status::held_by_another;
    held_ = status == lock_status::taken;
    return status;
}

bool excl_lock_rec::unlock()
{
    if (!held_)
        return false;
    const bool released = on_network_ ? NsSemaphoreClose(semaphore_) == ns::succeeded
                                      : platform::remove_native_file(native_);
    // Once someone has removed the file, the next one of that name is another holder's.
    held_ = !released && (on_network_ || platform::last_error() != platform::file_error::not_found);
    return released;
}

std::unique_ptr<excl_lock_rec> excl_lock(const excl_request& request, excl_progress progress)
{
    auto lock = std::make_unique<excl_lock_rec>(request);
    for (int tries = request.tries;; --tries) {
        const lock_status status = lock->try_lock();
        if (status == lock_status::taken)
            return lock;
        if (tries <= 1) {
            progress(lock->lock_name(),
                     status == lock_status::failed ? status : lock_status::still_held, 0);
            return nullptr;
        }
        progress(lock->lock_name(), status, tries);
        delay_ms(request.delay_milliseconds);
    }
}

lock_status excl_try_create(std::string_view path)
{
    if (platform::file::open(path, {platform::access_mode::write, platform::creation::create_new}))
        return lock_status::taken;
    return platform::last_error() == platform::file_error::exists ? lock_status::held_by_another
                                                                  : lock_status::failed;
}

} // namespace vesk
