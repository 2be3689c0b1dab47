/*
 * Splits the picture into runs of one repeated character and replaces the runs it knows with parts
 * of the date, in either case of letters. Other runs are copied as they stand, so "ddd" stays
 * "ddd".
 */
#include "engine/commands/export/date_picture.h"

#include "engine/services/dates/date_settings.h"
#include "engine/services/text/format.h"
#include "engine/services/text/text.h"

#include <utility>

namespace vesk::sql {
namespace {

constexpr int short_year_base = 1900;

// One double-byte character, or a byte for as long as it repeats in either case.
std::string_view take_run(std::string_view& picture)
{
    // A double-byte character is taken whole, so that its second byte is not mistaken for a letter
    // of the picture.
    if (is_double_byte(picture))
        return take_bytes(picture, 2);
    std::size_t length = 1;
    while (length < picture.size() && nls_tolower(picture[length]) == nls_tolower(picture[0]))
        ++length;
    return take_bytes(picture, length);
}

// The default words are the English ones, whatever the host has configured.
std::string month_name(int month)
{
    // Month 1 is at index 0. The limit keeps a month beyond the last from reading past the words.
    return month == 0 ? "xxx"
                      : date_settings().words[std::min(month, date_settings::month_count) - 1];
}

} // namespace

std::string date_by_picture(packed_datetime date, std::string_view picture)
{
    const date_fields at = date_unpack(date);
    const auto two_digits = [](int value) { return printf_text("%02d", value); };
    // Decides what "mm" means: the month at first, the minute once a month was written, as a
    // number or by name. In "mm/dd hh:mm" the second one is the minute. A run that abbreviates
    // "mmm" gives the name cut to the run's length, but is copied literally after a month.
    bool month_written = false;
    std::string text;
    while (!picture.empty()) {
        const std::string_view run = take_run(picture);
        if (same_word(run, "dd"))
            text += two_digits(at.day);
        else if (same_word(run, "hh"))
            text += two_digits(at.hour);
        else if (same_word(run, "ss"))
            text += two_digits(at.second);
        else if (same_word(run, "yy"))
            text += two_digits(date ? at.year - short_year_base : 0);
        else if (same_word(run, "yyyy"))
            text += printf_text("%04d", date ? at.year : 0);
        else if (same_word(run, "mm"))
            text += two_digits(std::exchange(month_written, true) ? at.minute : at.month);
        else if (abbreviates("mmm", run) && !std::exchange(month_written, true))
            text += month_name(at.month).substr(0, run.size());
        else
            text += run;
    }
    return text;
}

} // namespace vesk::sql
