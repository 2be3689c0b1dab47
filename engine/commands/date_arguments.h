// The dates that the host passes as texts. A malformed one ends the operation with
// VESK_E_BAD_DATE.
#pragma once

#include "engine/services/dates/date_parser.h"

#include <optional>

namespace vesk {

// Nothing for the empty text.
std::optional<packed_datetime> date_argument(std::string_view text, date_fill fill);

struct date_range {
    packed_datetime from = 0;
    packed_datetime to = end_of_time; // which stands for no limit
};

// "from*to", where either end may be left out, or one date for all of its period. The bounds stay
// in the order in which they were written.
date_range date_range_argument(std::string_view text);

} // namespace vesk
