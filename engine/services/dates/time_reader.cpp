// Reading back what the locale's date-and-time format has written.
#include "engine/services/dates/time_format.h"
#include "engine/services/locale/locale.h"
#include "engine/services/text/text.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr int last_packed_year = 2107;

// A locale's formats may name each other, in a ring too.
constexpr int most_nested_formats = 32;

class time_reader {
public:
    explicit time_reader(std::string_view text) : rest_(text) {}

    void read(std::string_view format)
    {
        while (!format.empty() && formats_ < most_nested_formats) {
            if (take_if(format, '%') && !format.empty())
                convert(take_bytes(format, 1)[0]);
            else
                take_bytes(rest_, take_bytes(format, 1).size());
        }
    }

    date_fields fields() const
    {
        date_fields at = at_;
        at.hour += 12 * afternoon_ * twelve_hours_;
        return at;
    }

private:
    // A field of a few characters always fits.
    int number(std::size_t width)
    {
        return leading_number<int>(take_bytes(rest_, width)).value_or(0);
    }

    // The longest name that fits.
    int name(std::span<const std::string> names)
    {
        std::size_t best = 0;
        std::size_t length = 0;
        for (std::size_t index = 0; index < names.size(); ++index)
            if (rest_.starts_with(names[index]) && names[index].size() > length)
                length = names[best = index].size();
        rest_.remove_prefix(length);
        return static_cast<int>(best);
    }

    void nested(std::string_view format)
    {
        ++formats_;
        read(format);
    }

    void convert(char letter)
    {
        const nls_time_names& names = current_locale().time;
        // clang-format off
        switch (letter) {
        case 'a': name(names.short_days); break;
        case 'A': name(names.days); break;
        case 'b': case 'h': at_.month = name(names.short_months) + 1; break;
        case 'B': at_.month = name(names.months) + 1; break;
        case 'd': case 'e': at_.day = number(2); break;
        case 'H': case 'k': at_.hour = number(2); break;
        case 'I': case 'l': at_.hour = number(2) % 12; twelve_hours_ = true; break;
        case 'M': at_.minute = number(2); break;
        case 'm': at_.month = number(2); break;
        case 'p': afternoon_ = name(names.halves_of_day); break;
        case 'S': at_.second = number(2); break;
        case 'Y': at_.year = number(4); break;
        case 'y': at_.year = first_year + (number(2) + 20) % 100; break;
        case 'D': nested("%m/%d/%y"); break;
        case 'R': nested("%H:%M"); break;
        case 'r': nested("%I:%M:%S %p"); break;
        case 'T': nested("%H:%M:%S"); break;
        case 'x': nested(names.date_format); break;
        case 'X': nested(names.time_format); break;
        default: take_bytes(rest_, 1);
        }
        // clang-format on
    }

    std::string_view rest_;
    date_fields at_{first_year, 1, 1, 0, 0, 0};
    bool twelve_hours_ = false;
    bool afternoon_ = false;
    int formats_ = 0;
};

} // namespace

// Whatever is read counts only when writing it gives the same text again.
std::optional<packed_datetime> date_from_locale_text(std::string_view text)
{
    time_reader reader(text);
    reader.read(current_locale().time.date_time_format);
    const date_fields at = reader.fields();
    if (at.year < first_year || at.year > last_packed_year ||
        std::min({at.month, at.day, at.hour, at.minute, at.second}) < 0)
        return std::nullopt;
    const packed_datetime packed = date_pack(at);
    return date_text_locale(packed) == text ? std::optional(packed) : std::nullopt;
}

} // namespace vesk
