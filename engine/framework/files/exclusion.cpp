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

namespace vesk {

struct held_semaphore {
    std::string file; // the full path of what it guards
    std::unique_ptr<excl_lock_rec> lock;
    bool has_updater = false;
};

namespace {

constexpr message msg_no_os2{224, "%s: cannot create OS/2 semaphore for file \"%s\".\n"};
constexpr message msg_retrying{227, "Error removing semaphore \"%s\", retrying...\n"};
constexpr message msg_not_removed{228, "%s: error, unable to remove semaphore \"%s\" on file \"%s\"\n"};

constexpr int milliseconds_per_delay = 10;

std::vector<std::weak_ptr<held_semaphore>> held_here;

int semaphore_kind_for(std::string_view file)
{
    if (settings.semaphoreLocal == settings.semaphoreNetwork || !drive_is_remote(file))
        return settings.semaphoreLocal;
    return settings.semaphoreNetwork;
}

std::shared_ptr<held_semaphore> find_held(const std::string& file)
{
    std::erase_if(held_here, [](const auto& each) { return each.expired(); });
    for (const auto& each : held_here)
        if (auto held = each.lock(); held->file == file)
            return held;
    return nullptr;
}

std::unique_ptr<excl_lock_rec> take_semaphore(std::string_view file, bool on_network,
                                              std::string_view kind, bool notify)
{
    excl_request request{.name = file, .on_network = on_network, .tries = settings.semRetry};
    if (!on_network) {
        request.directory = settings.semDir;
        request.suffix = without_template_mark(settings.semsuf);
    }
    const breaks_held held;
    return excl_lock(request, [&](const std::string& lock_name, lock_status status, int tries) {
        if (notify)
            exclude_wait_notify(kind, file, lock_name, status, tries);
    });
}

// Every way to an archive through a link must meet the same semaphore.
std::string guarded_path(std::string_view file)
{
    const auto status = platform::status_of_link(file);
    const bool is_link = status && status->kind == platform::file_kind::link;
    return (is_link ? platform::resolved_path(file) : std::nullopt).value_or(std::string(file));
}

} // namespace

exclusion::exclusion(std::string_view file, open_mode mode, std::string_view kind, bool notify)
    : updates_(mode == open_mode::update)
{
    const int semaphore = semaphore_kind_for(file);
    if (semaphore == VESK_SEMAPHORE_NONE || (!updates_ && vcs_share_flags(file)))
        return;
    if (semaphore == VESK_SEMAPHORE_OS2)
        vcs_abort(VESK_E_SEMAPHORE_NOT_ALLOWED, msg_no_os2, prog, file);

    const std::string path = guarded_path(file);
    const std::string full = path_full(path);
    auto held = find_held(full);
    if (!held || (held->has_updater && updates_)) {
        held = std::make_shared<held_semaphore>(held_semaphore{
            full, take_semaphore(path, semaphore == VESK_SEMAPHORE_NETWARE, kind, notify)});
        if (!held->lock)
            return;
        held_here.push_back(held);
    }
    held->has_updater |= updates_;
    held_ = std::move(held);
}

exclusion& exclusion::operator=(exclusion&& other) noexcept
{
    std::swap(held_, other.held_);
    std::swap(updates_, other.updates_);
    return *this;
}

exclusion::~exclusion()
{
    if (held_ && updates_)
        held_->has_updater = false;
}

void exclusion::release()
{
    const exclusion ending = std::move(*this);
    if (ending.held_.use_count() != 1)
        return;
    excl_lock_rec& lock = *ending.held_->lock;
    settings.semRetry = std::max<std::int16_t>(settings.semRetry, 1);
    for (int tries = settings.semRetry; !lock.unlock(); --tries) {
        if (tries <= 1)
            vcs_abort(VESK_E_CANT_DELETE_SEMAPHORE, msg_not_removed, prog, lock.lock_name(), lock.name());
        yield_to_host();
        errmsg(msg_retrying, platform::host_path(lock.lock_name()));
        delay_ms(settings.semDelay * milliseconds_per_delay);
    }
}

} // namespace vesk
