/*
 * Checks two dialects of printf-like formatting: the engine's own, format_append, and
 * printf_append, which is compared with the C library. Both take a list of typed arguments, so a
 * conversion can be matched against what was really passed; a mismatch is printed as text. For
 * callers in C, the list is first built from a va_list with the format as the guide, and then goes
 * the same way.
 */
#include "engine/services/text/format.h"

#include "engine/services/text/c_arguments.h"
#include "tests/support/double_byte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace vesk::test {
namespace {

struct format_case {
    std::string_view format;
    std::vector<format_arg> args;
    std::string_view expected;
};

void expect_formatted(decltype(format_append)* append, const std::vector<format_case>& cases)
{
    for (const auto& [format, args, expected] : cases) {
        // The leading ">" shows that the functions append and keep what the string already holds.
        std::string text = ">";
        append(text, format, args);
        EXPECT_EQ(text, ">" + std::string(expected)) << format;
    }
}

TEST(format, converts_numbers)
{
    // Unsigned output wraps at the size of the argument: a 16-bit -5 gives 65536 - 5 = 65531, an
    // int under %lu gives 4294967291. %c takes the low byte, so 0x141 is "A", and a zero byte
    // prints nothing but is still padded. Unlike in C, "%#x" keeps its prefix for 0, "%.0d" prints
    // 0 and "%.4d" adds no zeros.
    expect_formatted(format_append,
                     {{"%d %u", {std::int16_t{-5}, std::int16_t{-5}}, "-5 65531"},
                      {"%ld %lu", {-5, -5}, "-5 4294967291"},
                      {"%ld", {INT64_MIN}, "-9223372036854775808"},
                      {"%x %X %o %b %c", {255, 255, 8, 5, 0x141}, "ff FF 10 101 A"},
                      {"[%c][%3c][%-2c]", {0, 0x100, 0}, "[][   ][  ]"},
                      {"%#x %#X %#o %#o %#x", {255, 255, 8, 0, 0}, "0xff 0XFF 010 0 0x0"},
                      {"%+d|% d|%+ d|%+d|%+u", {1, 1, 0, -1, 1}, "+1| 1|+0|-1|1"},
                      {"[%.0x][%.0o][%.0u][%.0d][%1.0x]", {0, 0, 0, 0, 0}, "[][][0][0][0]"},
                      {"%.4d", {7}, "7"}});
}

TEST(format, pads_and_cuts)
{
    // A number after a comma is a largest width. Strings are cut to it, but a number that is too
    // long turns into asterisks: 123456 under "%3,5d" gives five. Under "%5,3d", 12345 still fits
    // the smallest width of 5 and is printed. "%-05d" pads with zeros on the right, so 42 reads
    // 42000.
    expect_formatted(format_append,
                     {{"%08d|%+05d|% 05d", {-42, 42, 42}, "-0000042|+0042| 0042"},
                      {"%-6s|%6s|%-05d|", {"abc", "abc", 42}, "abc   |   abc|42000|"},
                      {"%.2s|%.0s|%.*s", {"abc", "abc", 1, "abc"}, "ab||a"},
                      {"%*d|%0*d|%*05d", {4, 7, 3, 7, 3, 7}, "   7|007|00007"},
                      {"%3,5d|%3,5d|%5,3d", {123456, 12, 12345}, "*****| 12|12345"},
                      {"%,2s|%2,0s|%,*s", {"abc", "abc", 1, "abc"}, "ab|ab|a"}});
}

TEST(format, prints_malformed_conversions_as_text)
{
    // A malformed conversion uses up no argument, so the 1 is left for the next valid one. In
    // "%5%d" the second percent sign ends the broken conversion and starts a new one, giving "%5"
    // and "1". A percent sign at the very end is dropped.
    expect_formatted(format_append, {{"%q %d", {1}, "%q 1"},
                                     {"100%% %5%d", {1}, "100% %51"},
                                     {"%.s %,s %lld %5-d %i", {1}, "%.s %,s %lld %5-d %i"},
                                     {"%\xE9\xE9", {}, "%\xE9\xE9"},
                                     {"cut%", {}, "cut"}});
}

TEST(format, never_reads_an_argument_that_is_missing_or_of_another_kind)
{
    // An argument of the wrong kind is used up all the same: %s passes over 1 and %d over "two",
    // so the last %s gets "three".
    for (const auto append : {format_append, printf_append})
        expect_formatted(append, {{"%s and %-4ld", {"one"}, "one and %-4ld"},
                                  {"%s %d %s", {1, "two", "three"}, "%s %d three"},
                                  {"%*d", {}, "%*d"},
                                  {"%n", {1}, "%n"},
                                  {"%2$s %1$s", {"one"}, "%2$s %1$s"}});
}

TEST(format, takes_arguments_by_position_only_when_each_is_used_once)
{
    // Where a position is repeated, those conversions stay text. Beside a plain "%s" a position is
    // text as well, and the plain one takes the first argument.
    for (const auto append : {format_append, printf_append})
        expect_formatted(append, {{"%2$s %1$03d%% $", {7, "text"}, "text 007% $"},
                                  {"%3$s%1$s%2$s", {"a", "b", "c"}, "cab"},
                                  {"%1$s %1$s", {"a", "b"}, "%1$s %1$s"},
                                  {"%2$s %s", {"a", "b"}, "%2$s a"}});
}

TEST(format, copies_a_double_byte_character_whole)
{
    use_double_byte_characters();
    // There is a single argument: if part of the wide character were taken for a conversion, it
    // would use up the 1 and leave the real %d as text.
    EXPECT_EQ(format_text(wide('%') + "d%d", 1), wide('%') + "d1");
}

TEST(format, stores_what_fits_into_a_buffer)
{
    char buffer[] = "......";
    // The result counts the characters stored, 3, and not the 6 of the full text as snprintf in C
    // would. The size includes the terminator, and the dots behind it stay untouched.
    EXPECT_EQ(format_snprintf({buffer, 4}, "a%s", "bcdef"), 3U);
    EXPECT_EQ(std::string_view(buffer, 6), std::string_view("abc\0..", 6));
    EXPECT_EQ(format_snprintf({buffer, 1}, "abc"), 0U);
    EXPECT_STREQ(buffer, "");
}

template <class... Values>
void expect_as_the_c_library(const std::string& format, Values... values)
{
    // The longest result is "%f" of 1e300, with 301 digits before the point and six after it, so
    // 512 bytes are enough.
    char expected[512];
    std::snprintf(expected, sizeof expected, format.c_str(), values...);
    EXPECT_EQ(printf_text(format, values...), expected) << format;
}

TEST(format, the_second_dialect_agrees_with_the_c_library)
{
    for (const std::string flags : {"%", "%-", "%+", "% ", "%#", "%0", "%-0", "%+0", "%#0"})
        for (const std::string size : {"", "1", "7", ".0", ".3", "7.3", "2.5"}) {
            for (const char letter : std::string_view("diuoxX"))
                for (const int value : {0, 1, -1, 42, -4711, INT32_MIN})
                    expect_as_the_c_library(flags + size + letter, value);
            for (const char letter : std::string_view("eEfgG"))
                for (const double value : {0.0, -0.0, 1.0, -1.5, 0.000123456, 9.9999, 123456789.0,
                                           1e-10, 1e300, HUGE_VAL, -HUGE_VAL, double{NAN}})
                    expect_as_the_c_library(flags + size + letter, value);
            // Strings are tried without the other flags, because C leaves "#" and "0" undefined
            // for %s.
            if (flags == "%" || flags == "%-")
                expect_as_the_c_library(flags + size + 's', "text");
        }
    expect_as_the_c_library("%*d|%.*s|%3c|%ld", -4, 7, -1, "all", 'x', 1L << 40);
    expect_as_the_c_library("%*.*f|%-*e|%.*g|%lf", -12, 3, 2.5, 9, 1.0, -1, 0.1, 0.25);
    // A negative precision counts as none, so the zero flag stays in force and 42 in width 5 gives
    // 00042. A negative width, as in the lines above, means left alignment.
    expect_as_the_c_library("%0*.*d|%0*.*x|%.*s", 5, -1, 42, 4, -3, 42, -2, "all");
}

// A C enumeration would otherwise become a floating value, which no "%d" prints.
enum c_enumeration { c_enumerator };
static_assert(!std::is_constructible_v<format_arg, c_enumeration>);

TEST(format, has_floating_conversions_only_in_the_second_dialect)
{
    // %f is unknown in this dialect and takes no argument; %d then uses up the 1.5, which leaves
    // "a" for %s.
    expect_formatted(format_append, {{"%f|%d|%s", {1.5, "a"}, "%f|%d|a"}});
    EXPECT_EQ(printf_stub("%5.2f|%s", 1.5, "a"), 0);
}

enum class dialect { engine, c_library };

std::string formatted_for_c(dialect way, const char* format, ...)
{
    // Both steps must use the same dialect, since it decides which type is read for a conversion:
    // %d is cut to 16 bits in one and a full int in the other. A va_list can be read just once, so
    // the arguments are collected before printing starts.
    std::va_list arguments;
    va_start(arguments, format);
    std::string text;
    if (way == dialect::engine)
        format_append(text, format, format_args_from(format, arguments));
    else
        printf_append(text, format, printf_args_from(format, arguments));
    va_end(arguments);
    return text;
}

TEST(format, reads_the_arguments_of_a_caller_in_c)
{
    using enum dialect;
    EXPECT_EQ(formatted_for_c(engine, "%s %d %ld %c %0*d%%", "a", -1, 1L << 40, 'x', 3, 7),
              "a -1 1099511627776 x 007%");
    // A va_list can be read in order only, so the long has to be fetched first although its
    // conversion comes second in the format.
    EXPECT_EQ(formatted_for_c(engine, "%2$s %1$ld", 1L << 40, "a"), "a 1099511627776");

    // Without "l", a number is 16 bits; so is a width.
    EXPECT_EQ(formatted_for_c(engine, "%d %u %x %c %*d|%lx", -5, -5, 0x12345, 0x141, 0x10003, 7,
                              0x12345L),
              "-5 65531 2345 A   7|12345");

    // The C library's dialect reads an int, and a double for a floating conversion.
    EXPECT_EQ(
        formatted_for_c(c_library, "%d %u %5.2f|%-8.1e|%Lg %s", -5, -5, 3.14159, 0.5, 2.5L, "a"),
        "-5 4294967291  3.14|5.0e-01 |2.5 a");

    // What only looks like a conversion must not use up an argument.
    EXPECT_EQ(formatted_for_c(engine, "100%, so %lld %d %s", 1, "a"), "100%, so %lld 1 a");
}

} // namespace
} // namespace vesk::test
