// Times in the names and formats of the engine's locale.
#pragma once

#include "engine/services/dates/date.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Nothing when a value does not fit its conversion, or the text is longer than `longest`.
std::optional<std::string> nls_strftime(std::string_view format, const std::tm& time,
                                        std::size_t longest);

// In the locale's format for a date with its time; empty when that format is unusable.
std::string date_text_locale(packed_datetime packed);

// The time whose `date_text_locale` this is, if there is one.
std::optional<packed_datetime> date_from_locale_text(std::string_view text);

// The locale's months and its words for before and after noon, as `date_set_month_words` takes
// them.
std::string nls_init_time_names();

} // namespace vesk
