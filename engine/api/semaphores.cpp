// The project semaphore, and the exclusions that a front end takes for itself.
#include "engine/access/decision.h"
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/messages.h"
#include "engine/services/scope.h"

#include <algorithm>
#include <list>

using namespace vesk;

namespace {

constexpr message msg_violation{55, "%s: access violation "};
constexpr message msg_lock_project_refused{963, "LockProject not allowed by \"%s\"\n"};

// The host knows each by its address. The exit of a forked child must not give them back.
never_destroyed<std::list<exclusion>> storage;
std::list<exclusion>& host_exclusions = storage.value;

result set_project_semaphore(std::string_view target, std::string_view name, VESK_FLAGS mode)
{
    if (mode != VESK_PROJECT_LOCK && mode != VESK_PROJECT_UNLOCK)
        return VESK_E_INVALID_PARAMETER;
    if (!check_access(nullptr, current_user(), privilege::lock_project)) {
        errmsg(msg_violation, prog);
        errmsg(msg_lock_project_refused, current_user());
        return VESK_E_ACCESS_VIOLATION;
    }
    return projsem_set(target, name, static_cast<project_mode>(mode));
}

} // namespace

int16_t VeskSetProjectSemaphore(const char* target, const char* semaphore, VESK_FLAGS mode)
{
    return api_frame("VeskSetProjectSemaphore", {traced::text(target), traced::flags(mode)}, [&] {
        return set_project_semaphore(text_or_empty(target), text_or_empty(semaphore), mode);
    });
}

void* exclude(const char* file, int16_t mode, const char* kind, int16_t notify)
{
    return entry_value<void*>(nullptr, [&]() -> void* {
        if (!file || !*file)
            return nullptr;
        exclusion taken(file, mode == VESK_SOPEN_UPDATE ? open_mode::update : open_mode::read,
                        text_or_empty(kind), notify != 0);
        return taken.holds_semaphore() ? &host_exclusions.emplace_back(std::move(taken)) : nullptr;
    });
}

int16_t unexclude(void* semaphore)
{
    return entry_frame([&] {
        const auto held = std::find_if(host_exclusions.begin(), host_exclusions.end(),
                                       [&](const exclusion& each) { return &each == semaphore; });
        if (held == host_exclusions.end())
            return semaphore ? VESK_E_CANT_DELETE_SEMAPHORE : VESK_OK;
        exclusion ending = std::move(*held);
        host_exclusions.erase(held);
        ending.release();
        return VESK_OK;
    });
}
