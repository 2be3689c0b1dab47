// The site-wide settings in veskcfg.dll, and the user-ID sources among them.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/config/stamped.h"
#include "engine/framework/identity.h"
#include "engine/services/memory.h"
#include "platform/paths.h"

#include <algorithm>

using namespace vesk;

static_assert(sizeof(cfg_block) == 580);

namespace {

std::string library_to_open(const char* file)
{
    std::string path = file ? file : vconfig_locate_dll();
    vconfig_announce(path);
    return path;
}

std::string stamped_item(const stamped_settings& block, int item)
{
    // clang-format off
    switch (item) {
    case VESK_VCONFIG_ACCESSDB: return platform::host_path(block.access_db);
    case VESK_VCONFIG_MASTER_FILE: return platform::host_path(block.master_config);
    case VESK_VCONFIG_ID_SOURCES: return id_source_names(block.id_sources, ", ");
    case VESK_VCONFIG_LANGUAGE: return block.language;
    case VESK_VCONFIG_MESSAGE_PATH: return block.message_path;
    default: return block.locale_path;
    }
    // clang-format on
}

stamp_changes changes_of(const cfg_bits* bits, const cfg_values& values)
{
    stamp_changes changes{.access_db = optional_text(values.access_db),
                          .master_config = optional_text(values.master_cfg),
                          .language = optional_text(values.lang),
                          .message_path = optional_text(values.nlspath),
                          .locale_path = optional_text(values.locpath),
                          .unused_text = optional_text(values.unused_text),
                          .further_text = optional_text(values.spare_text1),
                          .last_text = optional_text(values.spare_text2)};
    if (bits)
        changes.code = {bits->set, bits->clear};
    if (values.id_list)
        changes.id_sources.emplace(values.id_list + 1, values.id_list + 1 + values.id_list[0]);
    if (values.spare_word)
        changes.further_word = *values.spare_word;
    if (values.spare_bytes)
        changes.raw_field.emplace(values.spare_bytes, sizeof cfg_area.spare_bytes);
    return changes;
}

} // namespace

int16_t VeskVconfig(const char* file, const char* access_database, const char* master_file,
                    const char* id_sources, const char* language, const char* message_path,
                    const char* locale_path, void* reserved)
{
    const traced_arguments arguments{traced::text(file),        traced::text(access_database),
                                     traced::text(master_file), traced::text(id_sources),
                                     traced::text(language),    traced::text(message_path),
                                     traced::text(locale_path), traced::address(reserved)};
    return api_frame("VeskVconfig", arguments, [&]() -> result {
        if (file && !*file)
            return VESK_E_INVALID_PARAMETER;
        const std::string path = library_to_open(file);
        stamp_changes changes = changes_of(nullptr, {.access_db = access_database,
                                                     .master_cfg = master_file,
                                                     .unused_text = "",
                                                     .lang = language,
                                                     .nlspath = message_path,
                                                     .locpath = locale_path});
        if (id_sources && !(changes.id_sources = vesk::bld_id_list(id_sources)))
            return VESK_E_UNKNOWN_ID_SOURCE;
        const auto changed = configure_update(path, changes);
        if (changed)
            adopt_stamp_changes(changes);
        return changed.error();
    });
}

int16_t VeskQueryVconfigItem(const char* file, uint16_t item, char* buffer, uint16_t size)
{
    const traced_arguments arguments{traced::text(file), traced::number(item),
                                     traced::address(buffer), traced::number(size)};
    return api_frame("VeskQueryVconfigItem", arguments, [&]() -> result {
        if ((file && !*file) || !buffer || item < VESK_VCONFIG_ACCESSDB ||
            item > VESK_VCONFIG_LOCALE_PATH)
            return VESK_E_INVALID_PARAMETER;
        const auto block = read_stamped(library_to_open(file));
        return block ? copy_text(stamped_item(*block, item), buffer, size) : block.error();
    });
}

int16_t init_cfg()
{
    return entry_frame([] {
        vesk::init_cfg();
        return VESK_OK;
    });
}

int16_t configure(const char* file, const cfg_bits* bits, const cfg_values* values, int16_t print,
                  int16_t show_code, int16_t* changed)
{
    return entry_frame([&] {
        if (changed)
            *changed = 0;
        if (print)
            return configure_print(text_or_empty(file), show_code);
        const auto done = configure_update(text_or_empty(file),
                                           changes_of(bits, values ? *values : cfg_values{}));
        if (changed && done)
            *changed = *done;
        return done.error();
    });
}

uint16_t* bld_id_list(const char* names)
{
    return entry_value<uint16_t*>(nullptr, [&]() -> uint16_t* {
        const auto sources = vesk::bld_id_list(text_or_empty(names));
        auto* list = sources
                         ? static_cast<uint16_t*>(mem_calloc(sources->size() + 1, sizeof(uint16_t)))
                         : nullptr;
        if (list) {
            list[0] = static_cast<uint16_t>(sources->size());
            std::copy(sources->begin(), sources->end(), list + 1);
        }
        return list;
    });
}

int16_t is_logged(int16_t interrupt, const char* signature, uint16_t signature_length, char* data,
                  uint16_t data_length)
{
    return entry_value<int16_t>(0, [&] {
        return signature && (data || data_length == 0) &&
               vesk::is_logged(interrupt, {signature, signature_length}, {data, data_length});
    });
}
