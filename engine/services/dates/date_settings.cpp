#include "engine/services/dates/date_settings.h"

#include "engine/services/text/format.h"
#include "engine/services/text/text.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::string_view date_word_ends = " \t,/.-";
constexpr std::string_view time_word_ends = " \t,:.";

date_settings settings;

// The first letters of three words, and the characters between the words.
struct format_part {
    std::string letters;
    std::string separators;
};

format_part take_three_words(std::string_view& format, std::string_view word_ends)
{
    format_part part;
    for (int word = 0; word < 3; ++word) {
        for (; !format.empty() && !nls_isalnum(format[0]); format.remove_prefix(1))
            if (word > 0)
                part.separators += format[0];
        if (!format.empty())
            part.letters += nls_toupper(format[0]);
        take_bytes(format, mbs_cspn(format, word_ends));
    }
    return part;
}

} // namespace

const date_settings& current_date_settings()
{
    return settings;
}

bool date_set_month_words(std::string_view words)
{
    decltype(settings.words) table;
    for (std::string& word : table) {
        const std::string_view next = take_bytes(words, mbs_cspn(words, date_word_ends));
        take_bytes(words, 1);
        const auto is_same = [&](const std::string& earlier) { return same_word(earlier, next); };
        if (next.empty() || std::any_of(table.begin(), table.end(), is_same))
            return false;
        word = next;
    }
    settings.words = std::move(table);
    return true;
}

std::string date_get_month_words()
{
    return join(settings.words, " ");
}

bool date_set_order(std::string_view format)
{
    constexpr std::string_view field_letters = "YMD"; // in the order of `date_field`
    std::string_view rest = format;
    const format_part date = take_three_words(rest, date_word_ends);
    const format_part time = take_three_words(rest, time_word_ends);
    if (time.letters != "HMS" || !std::is_permutation(date.letters.begin(), date.letters.end(),
                                                      field_letters.begin(), field_letters.end()))
        return false;

    date_settings next{{}, date.separators, time.separators, std::string(format), settings.words};
    for (std::size_t place = 0; place < next.order.size(); ++place)
        next.order[place] = static_cast<date_field>(field_letters.find(date.letters[place]));
    settings = std::move(next);
    return true;
}

const std::string& date_get_format()
{
    return settings.format;
}

std::string date_text_ordered(packed_datetime packed)
{
    const date_fields at = date_unpack(packed);
    const int by_field[] = {at.year, at.month, at.day};
    const auto placed = [&](int place) {
        return by_field[static_cast<int>(settings.order[place])];
    };
    const char in_date = settings.date_separators.front();
    const char in_time = settings.time_separators.front();
    return printf_text("%02d%c%02d%c%02d %02d%c%02d%c%02d", placed(0), in_date, placed(1), in_date,
                       placed(2), at.hour, in_time, at.minute, in_time, at.second);
}

} // namespace vesk
