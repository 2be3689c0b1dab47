// The engine's own locale, which is independent of the C library's.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

namespace locale_category {
inline constexpr unsigned collation = 0x01;
inline constexpr unsigned character_type = 0x02;
inline constexpr unsigned monetary = 0x04;
inline constexpr unsigned numeric = 0x08;
inline constexpr unsigned time = 0x10;
inline constexpr unsigned messages = 0x20;
inline constexpr unsigned all = 0x3F;
} // namespace locale_category

// Each record starts with the values of the built-in locale "C".

struct nls_monetary {
    static constexpr std::uint8_t unspecified = 255;

    std::string international_symbol, symbol, decimal_point, thousands_separator, grouping;
    std::string positive_sign, negative_sign;
    std::uint8_t international_fraction_digits = unspecified;
    std::uint8_t fraction_digits = unspecified;
    std::uint8_t positive_symbol_first = unspecified;
    std::uint8_t positive_symbol_apart = unspecified;
    std::uint8_t negative_symbol_first = unspecified;
    std::uint8_t negative_symbol_apart = unspecified;
    std::uint8_t positive_sign_position = unspecified;
    std::uint8_t negative_sign_position = unspecified;
};

struct nls_numeric {
    std::string decimal_point = ".";
    std::string thousands_separator;
    std::string grouping;
};

struct nls_time_names {
    std::array<std::string, 7> short_days{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    std::array<std::string, 7> days{"Sunday",   "Monday", "Tuesday", "Wednesday",
                                    "Thursday", "Friday", "Saturday"};
    std::array<std::string, 12> short_months{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::array<std::string, 12> months{"January",   "February", "March",    "April",
                                       "May",       "June",     "July",     "August",
                                       "September", "October",  "November", "December"};
    std::array<std::string, 2> halves_of_day{"AM", "PM"};
    std::string time_format = "%H:%M:%S";
    std::string date_format = "%m/%d/%y";
    std::string long_date_format = "%b %d %Y";
    std::string date_time_format = "%d %b %Y %H:%M:%S";
};

struct nls_yesno {
    std::array<std::string, 3> yes{"yes", "y", "Y"};
    std::array<std::string, 3> no{"no", "n", "N"};
};

struct nls_locale {
    nls_monetary monetary;
    nls_numeric numeric;
    nls_time_names time;
    nls_yesno answers;
};

const nls_locale& current_locale();

// Sets the flagged categories, in the order of their bits, to the blank-separated `names`; an empty
// name is taken from the environment. Without `names` nothing is set. Answers the names that the
// categories now have, or nothing, with no category changed, when one of them cannot be set.
std::optional<std::string> nls_setlocale(std::string_view product, std::string_view version,
                                         unsigned categories,
                                         std::optional<std::string_view> names);

} // namespace vesk
