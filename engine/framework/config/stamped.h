// The settings that an administrator stamps into veskcfg.dll for every user.
#pragma once

#include "engine/services/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

struct stamped_settings {
    std::uint16_t code = 0;
    std::string access_db;
    std::string master_config;
    std::vector<std::int16_t> id_sources;
    std::string language;
    std::string message_path;
    std::string locale_path;
};

// What is not given stays as it is. A text is cut to its field.
struct stamp_changes {
    struct code_bits {
        std::uint16_t set;
        std::uint16_t clear;
    };

    std::optional<code_bits> code;
    std::optional<std::string> access_db;
    std::optional<std::string> master_config;
    std::optional<std::vector<std::int16_t>> id_sources;
    std::optional<std::string> language;
    std::optional<std::string> message_path;
    std::optional<std::string> locale_path;
    std::optional<std::string> unused_text;
    std::optional<std::uint16_t> further_word;
    std::optional<std::string> raw_field;
    std::optional<std::string> further_text;
    std::optional<std::string> last_text;
};

// Those in force.
const stamped_settings& stamped();

// Ends the operation when there is no such file.
std::string vconfig_locate_dll();

// Reads the block into the running settings; ends the operation when it is missing or damaged.
void init_cfg();

// Says which file is about to be opened, when VESK_DEBUG_VCONFIG asks for that.
void vconfig_announce(std::string_view file);

outcome<stamped_settings> read_stamped(std::string_view file);

// The names of the sources, joined by the separator.
std::string id_source_names(const std::vector<std::int16_t>& sources, std::string_view separator);

// Both also take an archive, of which they show or change only whether it is marked secure.
result configure_print(std::string_view file, bool show_code);

// Answers whether the file was changed; its mode and time stay.
outcome<bool> configure_update(std::string_view file, const stamp_changes& changes);

// Makes a change of the access database, the master configuration or the sources count at once.
void adopt_stamp_changes(const stamp_changes& changes);

} // namespace vesk
