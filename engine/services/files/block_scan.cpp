// Lines, comparisons and searches in block files.
#include "engine/services/files/block_file.h"
#include "engine/services/scope.h"
#include "engine/services/text/mbs.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr int low_seven_bits = 0x7F;

int as_compared(char byte, compare_mode mode)
{
    if (mode == compare_mode::exact)
        return static_cast<unsigned char>(byte);
    const auto low = static_cast<char>(byte & low_seven_bits);
    return mode == compare_mode::folded_7bit ? nls_tolower(low) : low;
}

auto keeping_position(xio_handle file)
{
    return scope_exit([file, position = xio_tell(file)] { xio_seek(file, position); });
}

} // namespace

file_offset xio_gets(xio_handle file, std::string& line, std::size_t room, line_rule rule)
{
    const int mask = rule.eight_bit ? 0xFF : low_seven_bits;
    const int terminator = rule.terminator.value_or('\n') & mask;
    const int other_end = rule.terminator ? terminator : '\r';
    const auto is_end = [&](char byte) {
        return (byte & mask) == terminator || (byte & mask) == other_end;
    };
    std::size_t length = 0;
    for (bool after_return = false; length < room;) {
        const auto ahead = xio_peek(file);
        if (!ahead)
            return -1;
        if (ahead->empty() || (after_return && (ahead->front() & mask) != terminator))
            break;
        std::string_view piece = ahead->substr(0, room - length);
        piece =
            piece.substr(0, std::find_if(piece.begin(), piece.end(), is_end) - piece.begin() + 1);
        const int last = piece.back() & mask;
        line += piece;
        length += piece.size();
        xio_seek(file, std::ssize(piece), whence::current);
        if (last == terminator)
            break;
        after_return = last == other_end;
    }
    return length;
}

comparison_outcome xio_compare(xio_handle file, std::string_view wanted, compare_mode mode)
{
    const auto restore = keeping_position(file);
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        const int byte = xio_read_byte(file);
        if (byte < 0)
            return {-1, at};
        const compare_mode here =
            mbs_byte_type(wanted, at) == byte_type::single ? mode : compare_mode::exact;
        if (const int difference =
                as_compared(static_cast<char>(byte), here) - as_compared(wanted[at], here))
            return {difference, at};
    }
    return {0, wanted.size()};
}

file_offset xio_search(xio_handle file, std::string_view wanted, file_offset limit,
                       compare_mode mode)
{
    if (wanted.empty())
        return 0;
    const auto restore = keeping_position(file);
    const file_offset start = xio_tell(file);
    const file_offset end =
        limit == to_the_end ? xio_size(file) : std::min(start + limit, xio_size(file));
    for (file_offset at = start; at + std::ssize(wanted) <= end;) {
        xio_seek(file, at);
        const auto ahead = xio_peek(file);
        if (!ahead)
            break;
        const std::size_t distance = std::min(ahead->find(wanted.front()), ahead->size());
        if (distance == 0 && xio_compare(file, wanted, mode).difference == 0)
            return at - start;
        at += std::max<std::size_t>(distance, 1);
    }
    return -1;
}

} // namespace vesk
