#include "engine/services/dates/date_parser.h"

#include "engine/services/dates/date_settings.h"
#include "engine/services/text/text.h"

#include <algorithm>
#include <optional>

namespace vesk {
namespace {

constexpr std::size_t longest_word = 30;
constexpr int last_year = 2100;
constexpr int noon = 12;

// A date is made of the kinds up to `either_number`, a time of those from it on.
enum class token_kind {
    month_name,
    year,
    date_number,
    date_separator,
    either_number,
    time_number,
    time_separator,
    half_of_day,
};
using enum token_kind;

struct token {
    token_kind kind;
    int value = 0;
};

using tokens = std::span<const token>;

bool is_one_of(std::string_view set, char character)
{
    return set.find(character) != npos;
}

outcome<token> word_token(std::string_view word)
{
    if (word.size() > longest_word)
        return failure{date_unreadable};
    const auto& words = current_date_settings().words;
    const auto matches = [&](const std::string& each) { return abbreviates(word, each); };
    if (std::count_if(words.begin(), words.end(), matches) != 1)
        return failure{date_invalid};
    const auto index =
        static_cast<int>(std::find_if(words.begin(), words.end(), matches) - words.begin());
    if (index < date_settings::month_count)
        return token{month_name, index + 1};
    return token{half_of_day, index - date_settings::month_count};
}

class lexer {
public:
    lexer(std::string_view text, std::string_view terminators)
        : rest_(text), terminators_(terminators)
    {}

    std::string_view rest() const { return rest_; }

    outcome<std::vector<token>> read_all()
    {
        while (!at_end()) {
            const auto next = read_token();
            if (!next)
                return failure{next.error()};
            read_.push_back(*next);
        }
        return read_;
    }

private:
    bool at_end() const { return rest_.empty() || is_one_of(terminators_, rest_[0]); }
    bool follows(token_kind kind) const { return !read_.empty() && read_.back().kind == kind; }

    // Nothing when a word, a number or the end comes next.
    std::optional<token_kind> next_separator() const
    {
        if (at_end())
            return std::nullopt;
        if (is_one_of(current_date_settings().date_separators, rest_[0]))
            return date_separator;
        if (is_one_of(current_date_settings().time_separators, rest_[0]))
            return time_separator;
        if (nls_isalpha(rest_[0]) || is_double_byte(rest_) || is_decimal_digit(rest_[0]))
            return std::nullopt;
        return follows(date_separator) ? date_separator : time_separator;
    }

    outcome<token> read_token()
    {
        if (const auto separator = next_separator()) {
            rest_.remove_prefix(1);
            return token{*separator};
        }
        if (is_decimal_digit(rest_[0]))
            return read_number();
        const std::string word_ends = " \t,/-:." + std::string(terminators_);
        return word_token(take_bytes(rest_, std::max<std::size_t>(mbs_cspn(rest_, word_ends), 1)));
    }

    // A number is a year by its size, and otherwise belongs with the separator beside it.
    token read_number()
    {
        constexpr int beyond_any_field = 100'000;
        int value = 0;
        while (!rest_.empty() && is_decimal_digit(rest_[0]))
            value = std::min(value * 10 + (take_bytes(rest_, 1)[0] - '0'), beyond_any_field);
        if (value >= 80 && value <= 199)
            return {year, 1900 + value};
        if (value >= first_year)
            return {year, value};
        if (const auto separator = next_separator())
            return {*separator == date_separator ? date_number : time_number, value};
        if (follows(date_separator))
            return {date_number, value};
        return {follows(time_separator) ? time_number : either_number, value};
    }

    std::string_view rest_;
    std::string_view terminators_;
    std::vector<token> read_;
};

// What the text gave.
struct given_fields {
    std::optional<int> year, month, day;
    std::vector<int> time; // hour, minute, second
    std::optional<int> half_of_day;

    bool has_date() const { return year || month || day; }
};

result set_once(std::optional<int>& field, int value)
{
    return std::exchange(field, value) ? date_invalid : 0;
}

result place_date_numbers(std::span<const int> numbers, given_fields& given)
{
    if (numbers.size() == 1 && !given.has_date())
        return set_once(given.day, numbers.front());
    std::optional<int>* const by_field[] = {&given.year, &given.month, &given.day};
    for (const date_field field : current_date_settings().order) {
        std::optional<int>& slot = *by_field[static_cast<int>(field)];
        if (!slot && !numbers.empty()) {
            slot = numbers.front();
            numbers = numbers.subspan(1);
        }
    }
    return numbers.empty() ? 0 : date_invalid;
}

result take_date(tokens& rest, given_fields& given)
{
    if (given.has_date())
        return 0;
    std::vector<int> numbers;
    for (; !rest.empty() && rest[0].kind <= either_number; rest = rest.subspan(1)) {
        const auto [kind, value] = rest[0];
        if (kind == date_number || kind == either_number)
            numbers.push_back(value);
        else if (kind != date_separator && set_once(kind == year ? given.year : given.month, value))
            return date_invalid;
    }
    return place_date_numbers(numbers, given);
}

result take_time(tokens& rest, given_fields& given)
{
    for (; !rest.empty() && rest[0].kind >= either_number; rest = rest.subspan(1)) {
        const auto [kind, value] = rest[0];
        if (kind == time_number || kind == either_number)
            given.time.push_back(value);
        else if (kind == half_of_day && set_once(given.half_of_day, value))
            return date_invalid;
    }
    return given.time.size() > 3 ? date_unreadable : 0;
}

int days_in(int month, int year)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > date_settings::month_count)
        return 0;
    return days[month - 1] + (month == 2 && year % 4 == 0);
}

void fill_date(const given_fields& given, bool latest, date_fields& at)
{
    const date_fields now = date_unpack(date_now());
    if (!given.has_date() && given.time.empty() && !given.half_of_day)
        return;
    at.year = given.year.value_or(now.year);
    if (at.year < 80)
        at.year += 2000;
    at.month = given.month.value_or(given.year ? at.month : now.month);
    const int bounding_day = latest ? days_in(at.month, at.year) : 1;
    at.day = given.day.value_or(given.has_date() ? bounding_day : now.day);
}

void fill_time(given_fields given, bool latest, date_fields& at)
{
    if (given.half_of_day) {
        if (given.time.empty())
            given.time.push_back(latest ? noon - 1 : 0);
        given.time[0] = (given.time[0] == noon ? 0 : given.time[0]) + noon * *given.half_of_day;
    }
    int* const fields[] = {&at.hour, &at.minute, &at.second};
    for (std::size_t index = 0; index < std::min(given.time.size(), std::size(fields)); ++index)
        *fields[index] = given.time[index];
}

bool is_valid(const date_fields& at)
{
    return at.year >= first_year && at.year <= last_year && at.day >= 1 &&
           at.day <= days_in(at.month, at.year) && at.hour < 24 && at.minute < 60 && at.second < 60;
}

} // namespace

outcome<packed_datetime> date_parse(std::string_view& cursor, std::string_view terminators,
                                    date_fill fill)
{
    lexer text(cursor, terminators);
    const auto all = text.read_all();
    if (!all)
        return failure{all.error()};

    // The time may stand before or after the date.
    tokens rest = *all;
    given_fields given;
    for (const auto pass : {take_date, take_time, take_date})
        if (const result error = pass(rest, given))
            return failure{error};
    if (!rest.empty())
        return failure{date_unreadable};

    const bool latest = fill == date_fill::latest;
    date_fields at = latest ? date_fields{last_year, 12, 31, 23, 59, 59}
                            : date_fields{first_year, 1, 1, 0, 0, 0};
    fill_date(given, latest, at);
    fill_time(given, latest, at);
    if (!is_valid(at))
        return failure{date_invalid};
    cursor = text.rest();
    return date_pack(at);
}

} // namespace vesk
