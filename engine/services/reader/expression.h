// The conditions of conditional directives: integers, texts, function calls, ! & ^ |, comparisons
// and parentheses. A text counts as true when it is not empty. Integers compare as 32-bit signed
// values; a number written beyond them is a bad token.
#pragma once

#include "engine/services/function_ref.h"
#include "engine/services/result.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace vesk {

namespace eval_error {
inline constexpr result bad_token = 1; // also a failed function call
inline constexpr result operands_left_over = 2;
inline constexpr result missing_operand = 3;
inline constexpr result unbalanced = 4;
inline constexpr result too_complex = 5;
} // namespace eval_error

// Reads the call at the cursor, which stands behind the call character; nothing when it is bad.
using eval_function = function_ref<std::optional<std::int16_t>(std::string_view& cursor)>;

outcome<std::int32_t> eval_expr(std::string_view text, char call_character, eval_function call);

} // namespace vesk
