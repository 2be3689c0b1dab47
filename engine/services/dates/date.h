// Every time that the engine keeps is local time in the packed form of DOS:
//
//     year - 1980 (7 bits) | month (4) | day (5) | hour (5) | minute (6) | second / 2 (5)
//
// Two such values compare in time order, and 0 is no time.
#pragma once

#include <cstdint>
#include <string>

namespace vesk {

using packed_datetime = std::uint32_t;

inline constexpr int first_year = 1980;

// 5 February 2036 23:59:58, which stands for "never" in cut-off and expiry dates.
inline constexpr packed_datetime end_of_time = 0x7045BF7D;

struct date_fields {
    int year;
    int month;
    int day;
    int hour;
    int minute;
    int second;
};

constexpr packed_datetime date_pack(const date_fields& at)
{
    return static_cast<packed_datetime>(at.year - first_year) << 25 | at.month << 21 |
           at.day << 16 | at.hour << 11 | at.minute << 5 | at.second / 2;
}

constexpr date_fields date_unpack(packed_datetime packed)
{
    const auto bits = [&](int from, int count) {
        return static_cast<int>(packed >> from) & ((1 << count) - 1);
    };
    return {first_year + bits(25, 7),
            bits(21, 4),
            bits(16, 5),
            bits(11, 5),
            bits(5, 6),
            2 * bits(0, 5)};
}

packed_datetime date_now();

// Inverses of each other. A time outside the packed range becomes the nearest end of it.
packed_datetime date_from_time(std::int64_t seconds);
std::int64_t date_to_time(packed_datetime packed);

// "05 Jan 1995 09:03:06", in English whatever the locale.
std::string date_text(packed_datetime packed);

// The journal's numbers: 1010203 for 3 February 2001, and 235958 for 23:59:58.
std::uint32_t date_val(packed_datetime packed);
std::uint32_t time_val(packed_datetime packed);

} // namespace vesk
