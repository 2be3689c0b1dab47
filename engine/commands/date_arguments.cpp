/*
 * Parses the dates that a command is given, either a single one or a range split at the separator.
 * Each part is parsed with a fill that says whether missing components mean the start or the end
 * of the period, and a text that does not parse ends the operation with the whole argument in the
 * message.
 */
#include "engine/commands/date_arguments.h"

#include "engine/framework/abort.h"
#include "engine/framework/messages.h"
#include "engine/services/text/text.h"
#include "veskapi.h"

#include <cstdlib>

namespace vesk {
namespace {

constexpr message msg_bad_range_date{63, "%s: badly formed date argument \"%s\".\n"};
constexpr message msg_bad_date_component{64, "%s: invalid date component in \"%s\".\n"};
constexpr message msg_bad_date{873, "%s: badly formed date argument \"%s\".\n"};

constexpr char range_separator = '*';

bool is_beyond_limit(packed_datetime date)
{
    // The packed value is taken as signed and then widened, because the magnitude of the lowest
    // 32-bit number, 2147483648, does not fit 32 bits.
    return std::abs(std::int64_t{static_cast<std::int32_t>(date)}) > end_of_time;
}

packed_datetime parse_bound(std::string_view bound, date_fill fill, std::string_view range)
{
    const auto date = date_parse(bound, fill);
    if (!date)
        vcs_abort(VESK_E_BAD_DATE, msg_bad_range_date, prog, range);
    return *date;
}

} // namespace

std::optional<packed_datetime> date_argument(std::string_view text, date_fill fill)
{
    if (text.empty())
        return std::nullopt;
    const auto date = date_parse(text, fill);
    if (!date || is_beyond_limit(*date))
        vcs_abort(VESK_E_BAD_DATE, msg_bad_date, prog, text);
    return *date;
}

date_range date_range_argument(std::string_view text)
{
    const std::size_t separator = mbs_chr(text, range_separator);
    const std::string_view from = text.substr(0, separator);
    // Without a separator both ends are parsed from the whole text, one filled to the earliest and
    // one to the latest moment. For "*" both parts are empty and the defaults stay.
    const std::string_view to = separator == npos ? text : text.substr(separator + 1);

    date_range range;
    if (!from.empty())
        range.from = parse_bound(from, date_fill::earliest, text);
    if (!to.empty())
        range.to = parse_bound(to, date_fill::latest, text);
    // An open upper end is `end_of_time` itself and passes, since the comparison is strict.
    if (is_beyond_limit(range.to))
        vcs_abort(VESK_E_BAD_DATE, msg_bad_date_component, prog, text);
    return range;
}

} // namespace vesk
