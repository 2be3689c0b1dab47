// Reading configuration files, and the settings and aliases that they leave.
#include "engine/access/decision.h"
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/config/aliases.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/config/items.h"
#include "platform/paths.h"

#include <cstddef>

using namespace vesk;

static_assert(offsetof(CONFIG, diag) == 54 && offsetof(CONFIG, translate) == 60);
static_assert(sizeof(CONFIG) == 60 + 24 * sizeof(char*));

int16_t VeskQueryConfiguration(const char* file, CONFIG* config, uint16_t size, VESK_FLAGS flags)
{
    const traced_arguments arguments{traced::text(file), traced::address(config),
                                     traced::number(size), traced::flags(flags)};
    return api_frame("VeskQueryConfiguration", arguments, [&]() -> result {
        reset_access_rights();
        if (!(flags & VESK_CONFIG_KEEP_SETTINGS))
            cfg_reset_defaults();
        vesk::cfg_read(optional_text(file),
                       {.as_master = (flags & VESK_CONFIG_AS_MASTER) != 0,
                        .reread_master = (flags & VESK_CONFIG_REREAD_MASTER) != 0,
                        .skip_master = (flags & VESK_CONFIG_SKIP_MASTER) != 0});
        return config ? cfg_fill_record(config, size) : VESK_OK;
    });
}

int16_t VeskUpdateConfiguration(const CONFIG* config, VESK_FLAGS flags)
{
    return api_frame("VeskUpdateConfiguration", {traced::address(config), traced::flags(flags)},
                     [&] {
                         if (!config)
                             return VESK_E_INVALID_PARAMETER;
                         cfg_take_record(*config);
                         return VESK_OK;
                     });
}

int16_t VeskQueryConfigurationItem(uint16_t item, void* buffer, uint16_t size)
{
    const traced_arguments arguments{traced::number(item), traced::address(buffer),
                                     traced::number(size)};
    return api_frame("VeskQueryConfigurationItem", arguments, [&] {
        const auto bytes = cfg_item_query(item);
        if (!bytes || !buffer)
            return VESK_E_INVALID_PARAMETER;
        if (bytes->size() > size)
            return VESK_E_BUFFER_OVERFLOW;
        bytes->copy(static_cast<char*>(buffer), size);
        return VESK_OK;
    });
}

int16_t VeskQueryConfigurationError(char* file, uint16_t file_size, int32_t* line_number,
                                    char* line, uint16_t line_size)
{
    const traced_arguments arguments{traced::address(file), traced::number(file_size),
                                     traced::address(line_number), traced::address(line),
                                     traced::number(line_size)};
    return api_frame("VeskQueryConfigurationError", arguments, [&]() -> result {
        if (!file || !line_number || !line)
            return VESK_E_INVALID_PARAMETER;
        const cfg_position at =
            cfg_last_position().line_number ? cfg_last_position() : cfg_position{};
        *line_number = at.line_number;
        const result file_copied = copy_text(platform::host_path(at.file), file, file_size);
        const result line_copied = copy_text(at.line, line, line_size);
        return file_copied ? file_copied : line_copied;
    });
}

int16_t VeskAddAlias(const char* alias, const char* value)
{
    return api_frame("VeskAddAlias", {traced::text(alias), traced::text(value)}, [&] {
        if (!alias || !value)
            return VESK_E_INVALID_PARAMETER;
        alias_add(alias, value);
        return VESK_OK;
    });
}

int16_t VeskQueryAlias(const char* alias, char* buffer, uint16_t size)
{
    const traced_arguments arguments{traced::text(alias), traced::address(buffer),
                                     traced::number(size)};
    return api_frame("VeskQueryAlias", arguments, [&]() -> result {
        if (!alias || !buffer)
            return VESK_E_INVALID_PARAMETER;
        const auto value = alias_query(alias);
        return value ? copy_text(*value, buffer, size) : VESK_E_NO_ALIAS;
    });
}

int16_t cfg_read(const char* file)
{
    return entry_frame([&] {
        vesk::cfg_read(optional_text(file));
        return VESK_OK;
    });
}
