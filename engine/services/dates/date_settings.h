// How users write dates: the order of the fields, the separators and the words.
#pragma once

#include "engine/services/dates/date.h"

#include <array>
#include <string>
#include <string_view>

namespace vesk {

enum class date_field { year, month, day };

struct date_settings {
    static constexpr int month_count = 12;

    std::array<date_field, 3> order{date_field::month, date_field::day, date_field::year};
    std::string date_separators = "/.-";
    std::string time_separators = ":.";
    std::string format = "mm/dd/yy hh:mm:ss";

    // The months, then the words for before and after noon.
    std::array<std::string, month_count + 2> words{
        "January", "February",  "March",   "April",    "May",      "June", "July",
        "August",  "September", "October", "November", "December", "AM",   "PM"};
};

const date_settings& current_date_settings();

// The setters answer false for a text that is unusable, and then change nothing.

// Fourteen different words, as in `date_settings::words`.
bool date_set_month_words(std::string_view words);
std::string date_get_month_words();

// A format such as "dd.mm.yy hh:mm:ss".
bool date_set_order(std::string_view format);
const std::string& date_get_format();

// In the configured order and separators, with a four-digit year.
std::string date_text_ordered(packed_datetime packed);

} // namespace vesk
