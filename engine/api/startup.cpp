// Starting the engine, and the host's callbacks and triggers.
#include "engine/framework/startup.h"

#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/abort.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/identity.h"
#include "engine/framework/triggers.h"
#include "engine/services/programs/dos_box.h"

#include <cstring>

using namespace vesk;

int16_t VeskInit(const char* program)
{
    return entry_frame([&] {
        const bool first = api_startup_as(program);
        api_trace("VeskInit", {traced::text(program)});
        return first ? VESK_OK : VESK_E_DLL_INUSE;
    });
}

int16_t vcs_init(const char* program)
{
    // Success has the number of VESK_E_INTERNAL, so that failure must answer another.
    constexpr int16_t started = 1;
    constexpr int16_t not_started = 0;
    const int16_t code =
        entry_frame([&] { return attempt([&] { vesk::vcs_init(text_or_empty(program)); }); });
    if (code == VESK_OK)
        return started;
    return code == VESK_E_INTERNAL ? not_started : code;
}

void vcs_setlocale()
{
    entry_frame([] { return attempt(vesk::vcs_setlocale); });
}

int16_t IDENT(char* buffer, int16_t size)
{
    return copy_text(engine_version, buffer, static_cast<uint16_t>(size)) != VESK_OK;
}

int16_t VeskEnvAliases(void* /*unused*/)
{
    return VESK_OK;
}

// A host may register its callbacks whether or not the engine can start.
int16_t VeskRegisterCallback(int16_t number, VESK_CALLBACK procedure)
{
    return entry_frame([&] {
        attempt(api_startup);
        api_trace("VeskRegisterCallback", {traced::number(number), traced::procedure(procedure)});
        return callback_register(number, procedure) ? VESK_OK : VESK_E_INVALID_PARAMETER;
    });
}

int16_t VeskGetUserInfo(char* user, uint16_t user_size, char* source, uint16_t source_size,
                        int16_t* source_number)
{
    const traced_arguments arguments = {traced::address(user), traced::number(user_size),
                                        traced::address(source), traced::number(source_size),
                                        traced::address(source_number)};
    return api_frame("VeskGetUserInfo", arguments, [&]() -> result {
        const std::string_view source_name = id_source_name(login_source());
        if (!user || !source)
            return VESK_E_INVALID_PARAMETER;
        if (!uid && source_name.empty()) {
            std::memset(user, 0, user_size);
            std::memset(source, 0, source_size);
        } else if (current_user().size() >= user_size || source_name.size() >= source_size) {
            return VESK_E_BUFFER_OVERFLOW;
        }
        copy_text(current_user(), user, user_size);
        copy_text(source_name, source, source_size);
        if (source_number)
            *source_number = static_cast<int16_t>(login_source());
        return VESK_OK;
    });
}

int16_t VeskRegisterEvent(int16_t event, int16_t kind, const char* command)
{
    return api_frame("VeskRegisterEvent",
                     {traced::number(event), traced::number(kind), traced::text(command)},
                     [&] { return event_register(event, kind, text_or_empty(command)); });
}

int16_t VeskUnRegisterEvent(int16_t event)
{
    return api_frame("VeskUnRegisterEvent", {traced::number(event)},
                     [&] { return event_unregister(event); });
}

void VHOOKNOTIFYPROC(uint16_t window, uint32_t value)
{
    notify_window(window, value);
}
