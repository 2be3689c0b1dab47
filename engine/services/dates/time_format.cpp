#include "engine/services/dates/time_format.h"

#include "engine/services/locale/locale.h"
#include "engine/services/text/text.h"
#include "platform/clock.h"

#include <chrono>

namespace vesk {
namespace {

constexpr std::size_t longest_date_text = 255;
constexpr int calendar_base_year = 1900;

// A locale's formats may name each other, in a ring too.
constexpr int most_nested_formats = 32;

class time_writer {
public:
    time_writer(const std::tm& time, std::size_t longest) : time_(time), longest_(longest) {}

    bool write(std::string_view format)
    {
        if (++formats_ > most_nested_formats)
            return false;
        for (;;) {
            out += take_bytes(format, mbs_chr(format, '%'));
            if (format.size() < 2)
                return text(format);
            if (!convert(take_bytes(format, 2)[1]))
                return false;
        }
    }

    std::string out;

private:
    bool text(std::string_view piece) { return out.append(piece).size() <= longest_; }

    bool name(std::span<const std::string> names, int index)
    {
        return index >= 0 && index < std::ssize(names) && text(names[index]);
    }

    bool number(int value, std::size_t width, char padding = '0')
    {
        const std::string digits = std::to_string(value);
        return value >= 0 && digits.size() <= width &&
               text(std::string(width - digits.size(), padding) + digits);
    }

    // The days in front of the year's first `first_day` of a week are week 0.
    int week(int first_day) const
    {
        return (time_.tm_yday + 7 - (time_.tm_wday + 7 - first_day) % 7) / 7;
    }

    bool convert(char letter)
    {
        const nls_time_names& names = current_locale().time;
        const int clock_hour = (time_.tm_hour + 11) % 12 + 1;
        // clang-format off
        switch (letter) {
        case '%': return text("%");
        case 'a': return name(names.short_days, time_.tm_wday);
        case 'A': return name(names.days, time_.tm_wday);
        case 'b': case 'h': return name(names.short_months, time_.tm_mon);
        case 'B': return name(names.months, time_.tm_mon);
        case 'c': case 'C': return write(names.date_time_format);
        case 'D': return write("%m/%d/%y");
        case 'd': return number(time_.tm_mday, 2);
        case 'e': return number(time_.tm_mday, 2, ' ');
        case 'H': return number(time_.tm_hour, 2);
        case 'k': return number(time_.tm_hour, 2, ' ');
        case 'I': return number(clock_hour, 2);
        case 'l': return number(clock_hour, 2, ' ');
        case 'j': return number(time_.tm_yday + 1, 3);
        case 'M': return number(time_.tm_min, 2);
        case 'm': return number(time_.tm_mon + 1, 2);
        case 'n': return text("\n");
        case 't': return text("\t");
        case 'p': return name(names.halves_of_day, time_.tm_hour >= 12);
        case 'R': return write("%H:%M");
        case 'r': return write("%I:%M:%S %p");
        case 'S': return number(time_.tm_sec, 2);
        case 'T': return write("%H:%M:%S");
        case 'U': return number(week(0), 2);
        case 'W': return number(week(1), 2);
        case 'w': return number(time_.tm_wday, 1);
        case 'x': return write(names.date_format);
        case 'X': return write(names.time_format);
        case 'Y': return number(time_.tm_year + calendar_base_year, 4);
        case 'y': return number((time_.tm_year + calendar_base_year) % 100, 2);
        case 'Z': return text(platform::time_zone_name(time_.tm_isdst > 0));
        default: return text(std::string{'%', letter});
        }
        // clang-format on
    }

    const std::tm& time_;
    std::size_t longest_;
    int formats_ = 0;
};

// Fields beyond their range carry into the next, as they do on a calendar.
std::tm calendar_record(const date_fields& at)
{
    using namespace std::chrono;
    const sys_seconds instant = sys_days((year(at.year) / January + months(at.month - 1)) / 1) +
                                days(at.day - 1) + hours(at.hour) + minutes(at.minute) +
                                seconds(at.second);
    const sys_days day = floor<days>(instant);
    const year_month_day date(day);
    const hh_mm_ss time(instant - day);
    return {.tm_sec = static_cast<int>(time.seconds().count()),
            .tm_min = static_cast<int>(time.minutes().count()),
            .tm_hour = static_cast<int>(time.hours().count()),
            .tm_mday = static_cast<int>(unsigned(date.day())),
            .tm_mon = static_cast<int>(unsigned(date.month())) - 1,
            .tm_year = int(date.year()) - calendar_base_year,
            .tm_wday = static_cast<int>(weekday(day).c_encoding()),
            .tm_yday = static_cast<int>((day - sys_days(date.year() / January / 1)).count())};
}

} // namespace

std::optional<std::string> nls_strftime(std::string_view format, const std::tm& time,
                                        std::size_t longest)
{
    time_writer writer(time, longest);
    return writer.write(format) ? std::optional(std::move(writer.out)) : std::nullopt;
}

std::string date_text_locale(packed_datetime packed)
{
    return nls_strftime("%c", calendar_record(date_unpack(packed)), longest_date_text).value_or("");
}

std::string nls_init_time_names()
{
    const nls_time_names& names = current_locale().time;
    return join(names.months, " ") + ' ' + join(names.halves_of_day, " ");
}

} // namespace vesk
