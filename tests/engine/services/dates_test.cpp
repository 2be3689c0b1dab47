/*
 * Checks dates packed into 32 bits: packing and printing, conversion to and from Unix time,
 * parsing, and the formatting of a broken-down time. `parsed` turns a failure into its number, so
 * one string comparison covers both outcomes. Field order, month words and time zone are not
 * arguments of the calls that depend on them: the setters change how later calls of date_parse
 * read a text, and use_time_zone changes what date_from_time returns.
 */
#include "engine/services/dates/date_parser.h"
#include "engine/services/dates/date_settings.h"
#include "engine/services/dates/time_format.h"
#include "tests/support/scratch.h"

#include <cstdlib>

namespace vesk::test {
namespace {

void use_time_zone(const char* zone)
{
    set_environment("TZ", zone);
    tzset();
}

// The date as text, or the error's number.
std::string parsed(std::string_view text, date_fill fill = date_fill::earliest)
{
    const auto date = date_parse(text, fill);
    return date ? date_text(*date) : std::to_string(date.error());
}

TEST(dates, packs_and_prints)
{
    // The year counts from 1980 and the seconds are halved: 15, 1 and 5 pack into 0x1E25, and 9, 3
    // and 7 / 2 = 3 into 0x4863. That is why second 7 prints as 06.
    const packed_datetime date = date_pack({1995, 1, 5, 9, 3, 7});
    EXPECT_EQ(date, 0x1E254863U);
    EXPECT_EQ(date_text(date), "05 Jan 1995 09:03:06");
    EXPECT_EQ(date_text_locale(date), "05 Jan 1995 09:03:06");
    EXPECT_EQ(date_text_ordered(date), "01/05/1995 09:03:06");
    EXPECT_EQ(date_text(0), "00 xxx 1980 00:00:00");
    // Printing does not validate: with every bit set the month is 15, which has no name, and the
    // seconds are 31 * 2 = 62.
    EXPECT_EQ(date_text(0xFFFFFFFF), "31 xxx 2107 31:63:62");
}

TEST(dates, conversions_are_inverses_all_year_in_every_zone)
{
    constexpr std::int64_t start_of_2021 = 1'609'459'200;
    constexpr std::int64_t step = 30 * 60;
    for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0",
                             "LHST-10:30LHDT-11,M10.1.0,M4.1.0"}) {
        use_time_zone(zone);
        int ambiguous = 0; // the times that the end of summer repeats
        for (std::int64_t at = start_of_2021; at < start_of_2021 + 365 * 48 * step; at += step) {
            const packed_datetime local = date_from_time(at);
            // Local times are compared, not instants, because a repeated local time maps back to
            // just one of its two instants. Half-hour steps meet a repeated hour twice, hence the
            // limit of 2 below; the last zone shifts by 30 minutes and repeats one step.
            ASSERT_EQ(date_from_time(date_to_time(local)), local) << zone << ' ' << at;
            ambiguous += date_to_time(local) != at;
        }
        EXPECT_LE(ambiguous, 2) << zone;
        EXPECT_STREQ(std::getenv("TZ"), zone);
    }
}

TEST(dates, are_local_and_stay_within_the_packed_range)
{
    use_time_zone("CET-1CEST,M3.5.0,M10.5.0/3");
    EXPECT_EQ(date_text(date_from_time(1'625'140'800)), "01 Jul 2021 14:00:00");
    // Instants outside the range are moved to its nearer end: 0 lies in 1970, and 5,000,000,000 in
    // 2128.
    for (const std::int64_t early : {INT64_MIN, -1L, 0L})
        EXPECT_EQ(date_text(date_from_time(early)), "01 Jan 1980 00:00:00");
    for (const std::int64_t late : {5'000'000'000L, INT64_MAX})
        EXPECT_EQ(date_text(date_from_time(late)), "31 Dec 2107 23:59:58");
}

TEST(date_parser, fills_what_is_missing_towards_either_end)
{
    // The columns are the text, its earliest and its latest reading. Year 101 means 1900 + 101,
    // yet 05 means 2005. "2/96" is a month and a year, whereas "12/25" in the next test is a month
    // and a day. The latest second is 58 because seconds are stored in steps of two, and the
    // parser's last year is 2100 although 2107 can be packed.
    const std::string_view cases[][3] = {
        {"", "01 Jan 1980 00:00:00", "31 Dec 2100 23:59:58"},
        {"1994", "01 Jan 1994 00:00:00", "31 Dec 1994 23:59:58"},
        {"Mar/1994", "01 Mar 1994 00:00:00", "31 Mar 1994 23:59:58"},
        {"2/96", "01 Feb 1996 00:00:00", "29 Feb 1996 23:59:58"},
        {"25-DEC-101", "25 Dec 2001 00:00:00", "25 Dec 2001 23:59:58"},
        {"12/25/94 10:30 PM", "25 Dec 1994 22:30:00", "25 Dec 1994 22:30:58"},
        {"12/25/94 12 am", "25 Dec 1994 00:00:00", "25 Dec 1994 00:59:58"},
        {"12/25/94 12:05pm", "25 Dec 1994 12:05:00", "25 Dec 1994 12:05:58"},
        {"12/25/94 PM", "25 Dec 1994 12:00:00", "25 Dec 1994 23:59:58"},
        {"1/5/05 10:30", "05 Jan 2005 10:30:00", "05 Jan 2005 10:30:58"},
        {"23:59:59 12.25.1994", "25 Dec 1994 23:59:58", "25 Dec 1994 23:59:58"},
    };
    for (const auto& [text, earliest, latest] : cases) {
        EXPECT_EQ(parsed(text), earliest) << text;
        EXPECT_EQ(parsed(text, date_fill::latest), latest) << text;
    }
}

TEST(date_parser, takes_a_missing_day_month_or_year_from_today)
{
    const auto today = [] { return date_text(date_now()).substr(0, 11); };
    std::string day, time_only, day_only, month_and_day;
    // Repeats when midnight passes between the calls, since the results are compared with the day
    // read first.
    do {
        day = today();
        time_only = parsed("10:30");
        day_only = parsed("15");
        month_and_day = parsed("12/25");
    } while (day != today());
    EXPECT_EQ(time_only, day + " 10:30:00");
    EXPECT_EQ(day_only, "15" + day.substr(2) + " 00:00:00");
    EXPECT_EQ(month_and_day, "25 Dec" + day.substr(6) + " 00:00:00");
}

TEST(date_parser, refuses_what_is_no_date)
{
    for (const char* text : {"10:30:15:20", "Mar 1994", "Marchmarchmarchmarchmarchmarchm"})
        EXPECT_EQ(parsed(text), "1") << text;
    // "1/1/4294969290" holds 2^32 + 1994 and would pass as 1994 if the number wrapped. "Ma" is
    // refused because it begins both Mar and May.
    for (const char* text :
         {"2/29/95", "2/30/96", "13/1/94", "0/1/94", "1/0/94", "12/25/94/3", "1/1/2101", "1/1/1979",
          "1/1/4294969290", "Ma/1994", "A", "Smarch", "Jan/Feb", "1994/1995", "24:00", "1:60",
          "1:00:60", "13:00 PM", "1:00 AM PM"})
        EXPECT_EQ(parsed(text), "2") << text;
}

TEST(date_parser, stops_at_a_terminator_and_moves_the_cursor_only_on_success)
{
    std::string_view cursor = "1/1/94 3 PM*2/30/94";
    const auto first = date_parse(cursor, "*", date_fill::earliest);
    ASSERT_TRUE(first);
    EXPECT_EQ(date_text(*first), "01 Jan 1994 15:00:00");
    ASSERT_EQ(cursor, "*2/30/94");
    // The cursor stops in front of the terminator, so the caller has to remove it before parsing
    // on.
    cursor.remove_prefix(1);
    EXPECT_FALSE(date_parse(cursor, "*", date_fill::latest));
    EXPECT_EQ(cursor, "2/30/94");
}

TEST(date_settings, a_format_sets_the_order_and_the_separators)
{
    ASSERT_TRUE(date_set_order("dd.mm.yy hh,mm,ss"));
    // A refused format leaves the one set above in force, which the expectations after the loop
    // rely on.
    for (const char* unusable :
         {"", "dd.mm.yy hh:mm", "dd.dd.yy hh:mm:ss", "dd.xx.yy hh:mm:ss", "dd.mm.yy mm:hh:ss"})
        EXPECT_FALSE(date_set_order(unusable)) << unusable;

    EXPECT_EQ(date_get_format(), "dd.mm.yy hh,mm,ss");
    EXPECT_EQ(parsed("5.12.94 1,2"), "05 Dec 1994 01:02:00");
    EXPECT_EQ(date_text_ordered(date_pack({1994, 12, 5, 1, 2, 4})), "05.12.1994 01,02,04");
}

TEST(date_settings, month_words_are_replaced_all_or_not_at_all)
{
    EXPECT_EQ(nls_init_time_names(), date_get_month_words());
    const std::string months = "jan feb mrt apr mei jun jul aug sep okt nov dec";
    // Other separators are accepted in the list, but the words come back joined by single spaces.
    ASSERT_TRUE(date_set_month_words(months + ",vm/nm"));
    // The refused endings are one word short, hold an empty word between two spaces, or repeat a
    // word in another case.
    for (const char* unusable : {" am", " am  pm", " am AM"})
        EXPECT_FALSE(date_set_month_words(months + unusable)) << unusable;

    EXPECT_EQ(date_get_month_words(), months + " vm nm");
    EXPECT_EQ(parsed("3-Mei-94 2 nm"), "03 May 1994 14:00:00");
    EXPECT_EQ(parsed("3-May-94"), "2");
}

TEST(time_format, knows_every_conversion)
{
    // This is Monday, 5 February 2001, day 35 counted from 0. Weeks from Sunday give (35 + 7 - 1)
    // / 7 = 5 for %U, and weeks from Monday give (35 + 7 - 0) / 7 = 6 for %W.
    const std::tm time{.tm_sec = 7,
                       .tm_min = 3,
                       .tm_mday = 5,
                       .tm_mon = 1,
                       .tm_year = 101,
                       .tm_wday = 1,
                       .tm_yday = 35};
    const std::string_view cases[][2] = {
        {"%a %A %b %h %B", "Mon Monday Feb Feb February"},
        {"%d|%e|%H|%k|%I|%l|%p", "05| 5|00| 0|12|12|AM"},
        {"%j %m %M %S %w %y %Y %U %W", "036 02 03 07 1 01 2001 05 06"},
        {"%D %R %r %T", "02/05/01 00:03 12:03:07 AM 00:03:07"},
        {"%c|%x|%X", "05 Feb 2001 00:03:07|02/05/01|00:03:07"},
        {"%%%n%t%q%", "%\n\t%q%"},
    };
    for (const auto& [format, expected] : cases) {
        // The limit counts the characters of the result alone; one too few gives no text instead
        // of a cut one.
        EXPECT_EQ(nls_strftime(format, time, expected.size()), expected);
        EXPECT_EQ(nls_strftime(format, time, expected.size() - 1), std::nullopt) << format;
    }
    // A day of 100 does not fit two digits, and tm_mon runs from 0 to 11, so 12 names no month.
    EXPECT_EQ(nls_strftime("%d", {.tm_mday = 100}, 80), std::nullopt);
    EXPECT_EQ(nls_strftime("%B", {.tm_mon = 12}, 80), std::nullopt);
}

} // namespace
} // namespace vesk::test
