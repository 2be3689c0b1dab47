// The two settings for sources with sequence numbers in fixed columns.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// In the template of a column mask, one character stands for each column.
inline constexpr char unmasked_column = ' ';
inline constexpr char masked_column = 'X';
inline constexpr char numeric_field_start = '9';

// The template for a text such as "1-6(numeric), 73-80" or "COBOL". A bad text ends the operation;
// so does a column beyond 32,767, which is never taken for another.
std::string colmask_parse(std::string_view text);

// Counted from 1.
struct column_range {
    std::uint16_t first;
    std::uint16_t last;
};

// For a text that is one range, or "COBOL"; nothing for any other.
std::optional<column_range> sequence_columns_parse(std::string_view text);

// All zero for none.
struct renumber_rec {
    std::uint16_t first_column = 0;
    std::uint16_t last_column = 0;
    std::int32_t start = 0;
    std::int32_t step = 0;

    bool is_set() const { return first_column != 0 && last_column >= first_column; }
    friend bool operator==(const renumber_rec&, const renumber_rec&) = default;
};

// For a text such as "73-80 from 100 by 5" or "COBOL". A bad text ends the operation; so does a
// start or step beyond 2,147,483,647.
renumber_rec renumber_parse(std::string_view text);

std::string renumber_describe(const renumber_rec& rule);

} // namespace vesk
