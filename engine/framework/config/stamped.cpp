#include "engine/framework/config/stamped.h"

#include "engine/framework/abort.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/config/stamped_block.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/identity.h"
#include "engine/framework/streams.h"
#include "engine/framework/upcalls.h"
#include "engine/services/files/file_replacement.h"
#include "engine/services/files/file_system.h"
#include "engine/services/system/environment.h"
#include "engine/services/text/bytes.h"
#include "platform/libraries.h"
#include "platform/paths.h"

#include <map>

namespace vesk {
namespace {

constexpr message msg_yes{493, "yes"};
constexpr message msg_no{494, "no"};
constexpr message msg_non{499, "non-"};
constexpr message msg_opening{973, "Opening VCONFIG DLL \"%s\"\n"};
constexpr message msg_cant_open{974, "%s: unable to open DLL \"%s\"\n"};
constexpr message msg_no_block{975, "%s: unable to find configuration data in DLL \"%s\"\n"};

constexpr std::string_view library_name = "veskcfg.dll";
constexpr std::size_t word_size = 2;

stamped_settings in_force;

// A file's bytes, and where the payload of each item lies in them.
class stamped_file {
public:
    static outcome<stamped_file> read(std::string_view path,
                                      std::string_view marker = cfg_area.marker)
    {
        const auto status = platform::status_of(path);
        if (!status || status->kind != platform::file_kind::regular || !platform::file::open(path))
            return failure{VESK_E_CANT_OPEN_VCONFIG_FILE};
        auto bytes = platform::read_whole_file(path);
        if (!bytes)
            return failure{VESK_E_CANT_READ_VCONFIG_FILE};
        stamped_file file;
        file.bytes = std::move(*bytes);
        if (const result error = file.find_items(marker))
            return failure{error};
        return file;
    }

    // Empty for an item that the block lacks.
    std::span<char> field(stamp_tag tag)
    {
        const auto [start, size] = places_[tag];
        return std::span(bytes).subspan(start, size);
    }

    std::uint16_t word(stamp_tag tag)
    {
        return field(tag).empty() ? 0 : get_le16(field(tag).data());
    }

    std::string text(stamp_tag tag)
    {
        std::string plain(field(tag).begin(), field(tag).end());
        xor_chain_decode(plain);
        return std::string(up_to_nul(plain));
    }

    void set_text(stamp_tag tag, const std::optional<std::string>& value)
    {
        const std::span<char> place = field(tag);
        if (!value || place.empty())
            return;
        const std::size_t length =
            text_cut(*value, place.size() - 1).copy(place.data(), place.size());
        place[length] = '\0';
        xor_chain_encode(place.first(length + 1));
    }

    std::string bytes;

private:
    result find_items(std::string_view marker)
    {
        const std::size_t start = marker.empty() ? npos : bytes.find(marker);
        if (start == npos)
            return VESK_E_BAD_VCONFIG_FILE;
        for (std::size_t at = start + marker.size() + 1; at + word_size <= bytes.size();) {
            const auto tag = static_cast<stamp_tag>(get_le16(&bytes[at]));
            at += word_size;
            if (tag < stamp_tag::last_text || (places_.empty() && tag != stamp_tag::code))
                return VESK_E_BAD_VCONFIG_FILE;
            if (tag == stamp_tag::end)
                return VESK_OK;
            if (tag == stamp_tag::reserved || at + word_size > bytes.size())
                continue;
            std::size_t size = word_size;
            if (tag != stamp_tag::code && tag != stamp_tag::further_word) {
                size = get_le16(&bytes[at]) * (tag == stamp_tag::id_sources ? word_size : 1);
                at += word_size;
            }
            places_[tag] = {at, size};
            at += size;
        }
        return VESK_E_CANT_READ_VCONFIG_FILE;
    }

    std::map<stamp_tag, std::pair<std::size_t, std::size_t>> places_;
};

stamped_settings settings_in(stamped_file& file)
{
    std::vector<std::int16_t> sources;
    const std::span<char> slots = file.field(stamp_tag::id_sources);
    for (std::size_t at = 0; at < slots.size(); at += word_size)
        sources.push_back(static_cast<std::int16_t>(get_le16(&slots[at])));
    return {file.word(stamp_tag::code),          file.text(stamp_tag::access_db),
            file.text(stamp_tag::master_config), sources,
            file.text(stamp_tag::language),      file.text(stamp_tag::message_path),
            file.text(stamp_tag::locale_path)};
}

template <std::size_t Size>
void copy_cut(std::string_view text, char (&place)[Size])
{
    text.copy(place, Size - 1);
}

void fill_cfg_area(stamped_file& file)
{
    cfg_area = {};
    copy_cut(stamp_marker, cfg_area.marker);
    cfg_area.code = in_force.code;
    copy_cut(in_force.master_config, cfg_area.master_cfg);
    copy_cut(in_force.access_db, cfg_area.access_db);
    cfg_area.id_count = static_cast<std::int16_t>(in_force.id_sources.size());
    for (std::size_t slot = 0; slot < in_force.id_sources.size(); ++slot)
        cfg_area.id_sources[slot] = in_force.id_sources[slot];
    copy_cut(in_force.language, cfg_area.lang);
    copy_cut(in_force.message_path, cfg_area.nlspath);
    copy_cut(in_force.locale_path, cfg_area.locpath);
    cfg_area.spare_word = file.word(stamp_tag::further_word);
    const std::span<char> raw = file.field(stamp_tag::raw_field);
    std::string_view(raw.data(), raw.size())
        .copy(cfg_area.spare_bytes, sizeof cfg_area.spare_bytes);
    copy_cut(file.text(stamp_tag::further_text), cfg_area.spare_text1);
    copy_cut(file.text(stamp_tag::last_text), cfg_area.spare_text2);
}

void adopt_id_sources(std::vector<std::int16_t> sources)
{
    if (sources.size() > VESK_STAMPED_ID_SLOTS)
        sources.resize(VESK_STAMPED_ID_SLOTS);
    settings.id_list = in_force.id_sources = std::move(sources);
}

void apply_changes(stamped_file& file, const stamp_changes& changes)
{
    if (changes.code)
        put_le16(file.field(stamp_tag::code).data(),
                 (file.word(stamp_tag::code) | changes.code->set) & ~changes.code->clear);
    const std::span<char> slots = file.field(stamp_tag::id_sources);
    for (std::size_t slot = 0; changes.id_sources && slot < slots.size() / word_size; ++slot)
        put_le16(&slots[slot * word_size],
                 slot < changes.id_sources->size() ? (*changes.id_sources)[slot] : 0);
    file.set_text(stamp_tag::access_db, changes.access_db);
    file.set_text(stamp_tag::master_config, changes.master_config);
    file.set_text(stamp_tag::language, changes.language);
    file.set_text(stamp_tag::message_path, changes.message_path);
    file.set_text(stamp_tag::locale_path, changes.locale_path);
    file.set_text(stamp_tag::unused_text, changes.unused_text);
    file.set_text(stamp_tag::further_text, changes.further_text);
    file.set_text(stamp_tag::last_text, changes.last_text);
    if (const auto place = file.field(stamp_tag::further_word);
        changes.further_word && !place.empty())
        put_le16(place.data(), *changes.further_word);
    if (const auto place = file.field(stamp_tag::raw_field); changes.raw_field)
        changes.raw_field->copy(place.data(), place.size());
}

// Replaces the file by a copy that begins with other bytes.
outcome<bool> overwrite_start(std::string_view path, std::string_view bytes)
{
    const auto status = platform::status_of(path);
    const block_file old(xio_open(path, 0));
    file_replacement copy(path, {.keep_mode = true, .durable = true});
    if (!status || !old.is_open() || !copy)
        return failure{VESK_E_CANT_OPEN_VCONFIG_FILE};
    if (xio_copy(old.get(), to_the_end, copy.file()) < 0 || !xio_write_at(copy.file(), 0, bytes) ||
        !copy.commit())
        return failure{VESK_E_CANT_WRITE_VCONFIG_FILE};
    platform::set_modified(path, status->modified);
    return true;
}

outcome<bool> mark_archive(std::string_view path, archive_mark old, const stamp_changes& changes)
{
    if (!changes.code)
        return false;
    const bool secure = changes.code->set & ~changes.code->clear & VESK_CODE_SECURE;
    const archive_mark wanted = secure ? archive_mark::secure : archive_mark::plain;
    if (wanted == old)
        return false;
    const exclusion excluded(path, open_mode::update, msg_archive_label);
    return overwrite_start(path, std::string(1, static_cast<char>(wanted)));
}

std::string describe(const stamped_settings& block, bool show_code)
{
    const auto shown = [](std::string_view text) { return text.empty() ? msg_none.text() : text; };
    const std::string sources = id_source_names(block.id_sources, ", ");
    return (show_code ? printf_text("  configuration code        : %04x\n", block.code)
                      : printf_text("  Secure mode enabled       : %s\n",
                                    block.code & VESK_CODE_SECURE ? msg_yes : msg_no)) +
           printf_text("  Access database           : %s\n"
                       "  Master configuration file : %s\n"
                       "  User ID sources           : %s\n"
                       "  Default language          : %s\n"
                       "  Default message file path : %s\n"
                       "  Default locale file path  : %s\n",
                       shown(block.access_db), shown(block.master_config), shown(sources),
                       shown(block.language), shown(block.message_path), shown(block.locale_path));
}

} // namespace

const stamped_settings& stamped()
{
    return in_force;
}

std::string vconfig_locate_dll()
{
    const auto path = platform::find_by_name(library_name);
    if (!path)
        vcs_abort(VESK_E_CANT_OPEN_VCONFIG_FILE, msg_cant_open, prog, library_name);
    return *path;
}

void vconfig_announce(std::string_view file)
{
    if (env_get("VESK_DEBUG_VCONFIG"))
        Report(standard_stream::output, msg_opening, platform::host_path(file));
}

void init_cfg()
{
    const std::string path = vconfig_locate_dll();
    vconfig_announce(path);
    auto file = stamped_file::read(path, stamp_marker);
    if (file.error() == VESK_E_CANT_OPEN_VCONFIG_FILE)
        vcs_abort(VESK_E_CANT_OPEN_VCONFIG_FILE, msg_cant_open, prog, path);
    if (!file)
        vcs_abort(VESK_E_BAD_VCONFIG_FILE, msg_no_block, prog, path);

    in_force = settings_in(*file);
    configuration = in_force.code;
    set_access_db(in_force.access_db);
    adopt_id_sources(in_force.id_sources);
    fill_cfg_area(*file);
    for (const auto& [name, value] : {std::pair{"LANG", in_force.language},
                                      {"NLSPATH", in_force.message_path},
                                      {"LOCPATH", in_force.locale_path}})
        if (!value.empty())
            env_put(name, value);
}

outcome<stamped_settings> read_stamped(std::string_view file)
{
    auto block = stamped_file::read(file);
    if (!block)
        return failure{block.error()};
    return settings_in(*block);
}

std::string id_source_names(const std::vector<std::int16_t>& sources, std::string_view separator)
{
    std::vector<std::string> names;
    for (const int source : sources)
        if (source != 0)
            names.emplace_back(id_source_name(source));
    return join(names, separator);
}

result configure_print(std::string_view file, bool show_code)
{
    const std::string name = platform::host_path(file);
    if (const auto mark = log_read_mark(file)) {
        stream_write(standard_stream::output,
                     printf_text("%s: %ssecure\n", name,
                                 mark == archive_mark::secure ? "" : msg_non.text()));
        return VESK_OK;
    }
    const auto block = read_stamped(file);
    if (block)
        stream_write(standard_stream::output,
                     printf_text("%s:\n", name) + describe(*block, show_code));
    return block.error();
}

outcome<bool> configure_update(std::string_view file, const stamp_changes& changes)
{
    if (const auto mark = log_read_mark(file))
        return mark_archive(file, *mark, changes);
    auto block = stamped_file::read(file);
    if (!block)
        return failure{block.error()};
    apply_changes(*block, changes);
    return overwrite_start(file, block->bytes);
}

void adopt_stamp_changes(const stamp_changes& changes)
{
    in_force.master_config = changes.master_config.value_or(in_force.master_config);
    if (changes.access_db && access_db_path() == in_force.access_db)
        set_access_db(*changes.access_db);
    in_force.access_db = changes.access_db.value_or(in_force.access_db);
    if (changes.id_sources)
        adopt_id_sources(*changes.id_sources);
}

} // namespace vesk
