#include "engine/api/info_values.h"

#include "engine/api/buffers.h"
#include "engine/services/text/format.h"
#include "veskapi.h"

namespace vesk {

record_time::record_time(packed_datetime packed)
{
    const date_fields at = date_unpack(packed);
    date = static_cast<std::uint16_t>(at.day << 11 | at.month << 7 | (at.year - first_year));
    time = static_cast<std::uint16_t>(at.second / 2 << 11 | at.minute << 5 | at.hour);
}

std::string info_time_text(packed_datetime packed, bool long_form)
{
    if (long_form)
        return date_text(packed);
    const date_fields at = date_unpack(packed);
    return printf_text("%2.2d/%2.2d/%2.2d %2.2d:%2.2d:%2.2d", at.month, at.day, at.year % 100,
                       at.hour, at.minute, at.second);
}

result copy_named_revisions(std::span<const named_revision> list, std::string_view name, int wanted,
                            std::int16_t& count, std::span<char> room)
{
    for (const named_revision& each : list) {
        if (count >= (name.empty() ? wanted : 1))
            break;
        if (each.name.empty() || (!name.empty() && each.name != name))
            continue;
        const std::string pair = rev_to_string(each.revision) + '\0' + each.name + '\0';
        if (const result overflow = copy_text(pair, room.data(), room.size()))
            return overflow;
        room = room.subspan(pair.size());
        ++count;
    }
    return VESK_OK;
}

void store_text(char* variable, std::string_view text)
{
    if (variable)
        variable[text.copy(variable, text.size())] = '\0';
}

} // namespace vesk
