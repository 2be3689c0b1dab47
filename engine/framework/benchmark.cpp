#include "engine/framework/benchmark.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/messages.h"
#include "engine/services/dates/date.h"
#include "engine/services/files/block_file.h"
#include "engine/services/text/text.h"
#include "platform/clock.h"

#include <concepts>
#include <optional>

namespace vesk {
namespace {

constexpr message msg_title{840, "|** %s %s %s\n"};
constexpr message msg_elapsed{841, "|**\tElapsed time: %lu.%02.2u\n"};
constexpr message msg_setup{842, "|**\tSet up  time: %lu.%02.2u\n"};
constexpr message msg_memory{843, "|**\tMemory HWM  : %lu\n"};
constexpr message msg_block_memory{844, "|**\tVMFM   HWM  : %lu\n"};
constexpr message msg_permanent_in{845, "|**\tIO perm  in : %lu\n"};
constexpr message msg_temporary_in{847, "|**\tIO temp  in : %lu\n"};
constexpr message msg_temporary_out{848, "|**\tIO temp out : %lu\n"};
constexpr message msg_blocks_permanent_in{849, "|**\tVIO perm  in: %lu\n"};
constexpr message msg_blocks_permanent_out{850, "|**\tVIO perm out: %lu\n"};
constexpr message msg_blocks_temporary_in{851, "|**\tVIO temp  in: %lu\n"};
constexpr message msg_blocks_temporary_out{852, "|**\tVIO temp out: %lu\n"};
constexpr message msg_memory_limit{853, "|**\tMemory limit: %dK\n"};

constexpr unsigned shows_times = 0x1;
constexpr unsigned shows_memory = 0x2;
constexpr unsigned shows_transfers = 0x4;
constexpr std::size_t longest_title = 255;

struct bench_state {
    unsigned bench_flags = 0;
    std::string title;
    std::optional<std::int64_t> start;
    std::optional<std::int64_t> setup_mark;
    int memory_limit = 0; // in kilobytes
    std::uint64_t bytes_read = 0;
};

bench_state state;

// The decimal number at the start of a text, when its field can hold it.
using number_reader = std::optional<int> (*)(std::string_view text);

template <std::integral Field>
std::optional<int> number_as(std::string_view text)
{
    return leading_number<Field>(text);
}

struct bench_option {
    std::string_view prefix;
    unsigned shows;
    bool asks_for_report = false;
    int* number = nullptr;
    number_reader read = nullptr;
    int block_cache_settings::*cache_size = nullptr; // in place of `number`
};

// The first prefix that matches applies. Block counts and sizes go up to 65,535, and the memory
// limit, in kilobytes, from -32,768 to 32,767.
const bench_option options[] = {
    {"-xvmaxblks", 0, false, nullptr, number_as<std::uint16_t>, &block_cache_settings::max_blocks},
    {"-xvblksize", 0, false, nullptr, number_as<std::uint16_t>, &block_cache_settings::block_size},
    {"-xbmall", shows_times | shows_memory | shows_transfers, true},
    {"-xbmmembreak", shows_memory},
    {"-xbmmemtrace", shows_memory},
    {"-xbmmem", shows_memory, true},
    {"-xbmtm", shows_times, true},
    {"-xbmio", shows_transfers, true},
    {"-xmemlimit", 0, false, &state.memory_limit, number_as<std::int16_t>},
};

// `title` is set by every option that asks for a report. An option whose number does not fit its
// 16 bits, or makes a cache that the block-file layer does not take, is not taken, so that the
// front end refuses it as it does any argument that it does not know.
bool apply_option(std::string_view argument, std::optional<std::string_view>& title)
{
    for (const bench_option& option : options) {
        if (!argument.starts_with(option.prefix))
            continue;
        argument.remove_prefix(option.prefix.size());
        const bool has_title = take_bytes(argument, 1) == ":";
        const auto number = option.read ? option.read(argument) : std::optional(0);
        if (!number || (option.cache_size && !change_cache_size(option.cache_size, *number)))
            return false;
        state.bench_flags |= option.shows;
        if (option.number)
            *option.number = *number;
        if (option.asks_for_report) {
            title = has_title ? argument : title.value_or("");
            xio_stats().count_memory |= (option.shows & shows_memory) != 0;
            xio_stats().count_transfers |= (option.shows & shows_transfers) != 0;
        }
        return true;
    }
    return false;
}

template <class... Values>
void report(const message& line, const Values&... values)
{
    Report(standard_stream::output, line, values...);
}

void report_time(const message& line, std::optional<std::int64_t> until)
{
    const std::int64_t milliseconds =
        until && state.start ? std::max<std::int64_t>(*until - *state.start, 0) : 0;
    report(line, milliseconds / 1000, milliseconds % 1000 / 10);
}

} // namespace

bool bench_take_options(std::vector<char*>& arguments)
{
    std::optional<std::string_view> title;
    for (std::size_t index = 1; index < arguments.size();)
        if (apply_option(arguments[index], title))
            arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(index));
        else
            ++index;
    if (title && state.title.empty())
        state.title = text_cut(*title, longest_title);
    if (title && !state.start)
        state.start = platform::tick_milliseconds();
    return title.has_value();
}

void bench_mark_setup()
{
    if (!state.setup_mark)
        state.setup_mark = platform::tick_milliseconds();
}

void bench_count_input(std::uint64_t bytes)
{
    if (state.bench_flags & shows_transfers)
        state.bytes_read += bytes;
}

// All scratch files are block files, and the heap is not watched, so three of the figures are 0.
void bench_report()
{
    if (state.bench_flags == 0)
        return;
    const xio_statistics& blocks = xio_stats();
    report(msg_title, state.title, date_text(date_now()), prog);
    if (state.bench_flags & shows_times) {
        report_time(msg_elapsed, platform::tick_milliseconds());
        report_time(msg_setup, state.setup_mark);
    }
    if (state.bench_flags & shows_memory) {
        report(msg_memory, 0);
        report(msg_block_memory, blocks.memory);
    }
    if (state.bench_flags & shows_transfers) {
        report(msg_permanent_in, state.bytes_read);
        report(msg_temporary_in, 0);
        report(msg_temporary_out, 0);
        report(msg_blocks_permanent_in, blocks.permanent_in);
        report(msg_blocks_permanent_out, blocks.permanent_out);
        report(msg_blocks_temporary_in, blocks.temporary_in);
        report(msg_blocks_temporary_out, blocks.temporary_out);
    }
    if (state.memory_limit != 0)
        report(msg_memory_limit, state.memory_limit);
}

} // namespace vesk
