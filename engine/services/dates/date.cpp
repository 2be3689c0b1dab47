#include "engine/services/dates/date.h"

#include "engine/services/text/format.h"
#include "platform/clock.h"

namespace vesk {
namespace {

constexpr int calendar_base_year = 1900;
constexpr date_fields earliest_packed{first_year, 1, 1, 0, 0, 0};
constexpr date_fields latest_packed{2107, 12, 31, 23, 59, 58};

constexpr std::string_view month_abbreviations[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

packed_datetime date_now()
{
    const std::int64_t now = platform::calendar_seconds();
    return now == 0 ? 0 : date_from_time(now);
}

packed_datetime date_from_time(std::int64_t seconds)
{
    const auto local = platform::to_local_time(seconds);
    if (local ? local->tm_year < earliest_packed.year - calendar_base_year : seconds < 0)
        return date_pack(earliest_packed);
    if (!local || local->tm_year > latest_packed.year - calendar_base_year)
        return date_pack(latest_packed);
    return date_pack({local->tm_year + calendar_base_year, local->tm_mon + 1, local->tm_mday,
                      local->tm_hour, local->tm_min, local->tm_sec});
}

std::int64_t date_to_time(packed_datetime packed)
{
    const date_fields at = date_unpack(packed);
    return platform::from_local_time({.tm_sec = at.second,
                                      .tm_min = at.minute,
                                      .tm_hour = at.hour,
                                      .tm_mday = at.day,
                                      .tm_mon = at.month - 1,
                                      .tm_year = at.year - calendar_base_year})
        .value_or(0);
}

std::string date_text(packed_datetime packed)
{
    const date_fields at = date_unpack(packed);
    const bool has_month = at.month >= 1 && at.month <= std::ssize(month_abbreviations);
    return printf_text("%02.2d %s %4.4d %2.2d:%02.2d:%02.2d", at.day,
                       has_month ? month_abbreviations[at.month - 1] : "xxx", at.year, at.hour,
                       at.minute, at.second);
}

std::uint32_t date_val(packed_datetime packed)
{
    const date_fields at = date_unpack(packed);
    return (at.year - calendar_base_year) * 10000 + at.month * 100 + at.day;
}

std::uint32_t time_val(packed_datetime packed)
{
    const date_fields at = date_unpack(packed);
    return at.hour * 10000 + at.minute * 100 + at.second;
}

} // namespace vesk
