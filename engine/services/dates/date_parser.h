// Reading the dates and times that users type: "12/25/94 10:30 PM", "Mar/1994", "15", "10:30".
#pragma once

#include "engine/services/dates/date.h"
#include "engine/services/result.h"

#include <string_view>

namespace vesk {

// Which end of its period a partial date stands for.
enum class date_fill { earliest, latest };

inline constexpr result date_unreadable = 1; // a word that is too long, or text left over
inline constexpr result date_invalid = 2;    // a field twice, an unknown word, a value out of range

// Reads up to the end of the text or one of the terminators, and on success leaves `cursor` there.
outcome<packed_datetime> date_parse(std::string_view& cursor, std::string_view terminators,
                                    date_fill fill);

// Reads a whole text.
inline outcome<packed_datetime> date_parse(std::string_view text, date_fill fill)
{
    return date_parse(text, "", fill);
}

} // namespace vesk
