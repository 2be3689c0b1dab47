#include "engine/archive/revisions/rev_num.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::uint32_t max_component = 0xFFFF;
constexpr int seven_bits = 0x7F;

void append_component(std::string& bytes, std::uint16_t component)
{
    bytes += {static_cast<char>(component >> 8), static_cast<char>(component)};
}

} // namespace

rev_num::rev_num(std::initializer_list<std::uint16_t> components)
{
    for (const std::uint16_t component : components)
        append_component(bytes_, component);
}

std::optional<rev_num> rev_num::from_bytes(std::string_view bytes)
{
    if (bytes.empty() || bytes.size() % 2 != 0 || bytes.size() > 2 * max_components)
        return std::nullopt;
    rev_num number;
    number.bytes_ = bytes;
    return number;
}

std::string rev_num::stored() const
{
    return static_cast<char>(bytes_.size()) + bytes_;
}

std::uint16_t rev_num::operator[](std::size_t index) const
{
    return static_cast<std::uint8_t>(bytes_[2 * index]) << 8 |
           static_cast<std::uint8_t>(bytes_[2 * index + 1]);
}

rev_num rev_num::prefix(std::size_t count) const
{
    rev_num number;
    number.bytes_ = bytes_.substr(0, 2 * count);
    return number;
}

rev_num rev_num::extended(std::uint16_t component) const
{
    rev_num number = *this;
    append_component(number.bytes_, component);
    return number;
}

int rev_compare(const rev_num& left, const rev_num& right)
{
    const auto longer = static_cast<int>(std::ssize(left.bytes_) - std::ssize(right.bytes_));
    return longer != 0 ? longer : rev_compare_prefix(left, right);
}

int rev_compare_prefix(const rev_num& left, const rev_num& right)
{
    return std::char_traits<char>::compare(left.bytes_.data(), right.bytes_.data(),
                                           std::min(left.bytes_.size(), right.bytes_.size()));
}

std::optional<rev_num> rev_from_string(std::string_view text)
{
    std::string bytes;
    std::uint32_t component = 0;
    for (const char stored : text) {
        const int character = stored & seven_bits;
        if (character == '.') {
            append_component(bytes, component);
            component = 0;
            continue;
        }
        if (character < '0' || character > '9')
            return std::nullopt;
        component = 10 * component + (character - '0');
        if (component > max_component)
            return std::nullopt;
    }
    const bool single = bytes.empty();
    append_component(bytes, component);
    if (single)
        append_component(bytes, 0);
    return rev_num::from_bytes(bytes);
}

std::string rev_to_string(const rev_num& number)
{
    std::string text;
    for (std::size_t index = 0; index < number.size(); ++index) {
        if (index > 0)
            text += '.';
        text += std::to_string(number[index]);
    }
    return text;
}

bool rev_increment(rev_num& number)
{
    if (number.last() == max_component)
        return false;
    number = number.branch().extended(number.last() + 1);
    return true;
}

} // namespace vesk
