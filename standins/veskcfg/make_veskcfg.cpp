// Writes the default veskcfg.dll: no access database, no master configuration, empty slots for the
// user-ID sources, and fields that take any path of this platform.
#include "engine/framework/config/stamped_block.h"
#include "engine/services/text/bytes.h"
#include "platform/paths.h"
#include "veskapi.h"

#include <fstream>

namespace {

using namespace vesk;

constexpr std::uint16_t language_field_size = sizeof cfg_block::lang;

void append_item(std::string& block, stamp_tag tag, std::uint16_t word)
{
    append_le16(block, static_cast<std::uint16_t>(tag));
    append_le16(block, word);
}

void append_empty_text(std::string& block, stamp_tag tag, std::uint16_t field_size)
{
    std::string field(field_size, '\0');
    xor_chain_encode(field);
    append_item(block, tag, field_size);
    block += field;
}

std::string default_block()
{
    std::string block = std::string(stamp_marker) + '\0';
    append_item(block, stamp_tag::code, 0);
    append_empty_text(block, stamp_tag::access_db, platform::path_limit);
    append_empty_text(block, stamp_tag::master_config, platform::path_limit);
    append_item(block, stamp_tag::id_sources, VESK_STAMPED_ID_SLOTS);
    block.append(VESK_STAMPED_ID_SLOTS * sizeof(std::uint16_t), '\0');
    append_empty_text(block, stamp_tag::language, language_field_size);
    append_empty_text(block, stamp_tag::message_path, platform::path_limit);
    append_empty_text(block, stamp_tag::locale_path, platform::path_limit);
    append_le16(block, static_cast<std::uint16_t>(stamp_tag::end));
    return block;
}

} // namespace

int main(int count, char** arguments)
{
    if (count != 2)
        return EXIT_FAILURE;
    std::ofstream file(arguments[1], std::ios::binary);
    return file << default_block() << std::flush ? EXIT_SUCCESS : EXIT_FAILURE;
}
