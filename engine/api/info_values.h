// The forms in which the information operations hand out their values.
#pragma once

#include "engine/archive/format/layout.h"
#include "engine/services/dates/date.h"
#include "engine/services/result.h"

#include <span>
#include <string>
#include <string_view>

namespace vesk {

// A time as the information records hold it, with the fields of each word in reverse order.
struct record_time {
    explicit record_time(packed_datetime packed);

    std::uint16_t date;
    std::uint16_t time;
};

// "01/05/95 09:03:06", or in the long form "05 Jan 1995 09:03:06".
std::string info_time_text(packed_datetime packed, bool long_form);

// Appends pairs of a revision and a name: the first with that name, or without one the first
// `wanted`. The list in the buffer is whole after each pair, and `count` grows with it.
result copy_named_revisions(std::span<const named_revision> list, std::string_view name, int wanted,
                            std::int16_t& count, std::span<char> room);

// For the separate variables, which have no size and are skipped when they are null.
void store_text(char* variable, std::string_view text);

template <class Variable, class Value>
void store_number(Variable* variable, Value value)
{
    if (variable)
        *variable = static_cast<Variable>(value);
}

} // namespace vesk
