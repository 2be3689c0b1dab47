// An operator-precedence parser with two bounded stacks.
#include "engine/services/reader/expression.h"

#include "engine/services/text/text.h"

#include <algorithm>
#include <compare>
#include <variant>

namespace vesk {
namespace {

// Both stacks are checked after a push. `pending_` starts with the end mark, so 99 operators can
// wait in it.
constexpr std::size_t stack_size = 100;
// These end an unquoted word: "a=b" gives the operand "a" first.
constexpr std::string_view operator_characters = "()&|!=><^";

enum class symbol {
    end,
    open,
    close,
    negation,
    less,
    greater,
    at_least,
    at_most,
    equal,
    unequal,
    both,
    one_of,
    either,
};

// An operator on the stack is applied when its `on_stack` rank exceeds the `incoming` rank of the
// next one. Binary operators rank one higher on the stack, which groups them from the left: "2 = 2
// = 1" is (2 = 2) = 1 and gives 1. Negation ranks higher when it comes in, so that "!!" can stack.
struct operator_info {
    std::string_view spelling;
    symbol meaning;
    int incoming;
    int on_stack;
};

// Serves as the bottom of the stack and as the operator met at the end of the text. Its rank of 0
// forces all others to be applied first.
constexpr operator_info end_of_text{"", symbol::end, 0, 0};

// A longer spelling stands in front of the shorter one that begins it.
constexpr operator_info operators[] = {
    {"!=", symbol::unequal, 8, 9},    {"<>", symbol::unequal, 8, 9},
    {">=", symbol::at_least, 10, 11}, {"<=", symbol::at_most, 10, 11},
    {"==", symbol::equal, 8, 9},      {"=", symbol::equal, 8, 9},
    {"&&", symbol::both, 6, 7},       {"&", symbol::both, 6, 7},
    {"^^", symbol::one_of, 4, 5},     {"^", symbol::one_of, 4, 5},
    {"||", symbol::either, 2, 3},     {"|", symbol::either, 2, 3},
    {"<", symbol::less, 10, 11},      {">", symbol::greater, 10, 11},
    {"!", symbol::negation, 14, 12},  {"(", symbol::open, 15, 1},
    {")", symbol::close, 1, 1},
};

// An integer is compared in 32 bits, so that build numbers and dates such as 20261229 compare as
// their users expect.
using integer = std::int32_t;
using operand = std::variant<integer, std::string_view>;

// Nothing for an integer beyond 32 bits, which would otherwise compare as some other number.
std::optional<operand> operand_from(std::string_view word)
{
    // Digits make a number even in quotes, so '10' > 9 holds, though as text "10" sorts before
    // "9".
    if (!std::all_of(word.begin(), word.end(), is_decimal_digit))
        return word;
    const auto value = parse_dec<integer>(word);
    return value ? std::optional<operand>(*value) : std::nullopt;
}

// A text counts as its length, so a non-empty one is true in a logical operation. The cap keeps
// the length within 32 bits.
integer as_integer(const operand& value)
{
    if (const auto* text = std::get_if<std::string_view>(&value))
        return static_cast<integer>(std::min<std::size_t>(text->size(), INT32_MAX));
    return std::get<integer>(value);
}

std::string as_text(const operand& value)
{
    if (const auto* text = std::get_if<std::string_view>(&value))
        return std::string(*text);
    return std::to_string(as_integer(value));
}

bool apply_binary(symbol meaning, const operand& left, const operand& right)
{
    // One text operand makes the comparison textual: "10 < 9a" holds, because "1" sorts before
    // "9".
    const bool numeric =
        std::holds_alternative<integer>(left) && std::holds_alternative<integer>(right);
    // Comparing the result of compare() with 0 gives both arms the same ordering type.
    const auto order = numeric ? as_integer(left) <=> as_integer(right)
                               : as_text(left).compare(as_text(right)) <=> 0;
    // clang-format off
    switch (meaning) {
    case symbol::less: return order < 0;
    case symbol::greater: return order > 0;
    case symbol::at_least: return order >= 0;
    case symbol::at_most: return order <= 0;
    case symbol::equal: return order == 0;
    case symbol::unequal: return order != 0;
    // Both sides have been evaluated by now, so an error on the right counts even when the left is
    // false.
    case symbol::both: return as_integer(left) && as_integer(right);
    case symbol::either: return as_integer(left) || as_integer(right);
    // This is `one_of`; apply_top() and meet() keep the remaining symbols away. The negations
    // reduce each side to true or false, so "2 ^ 3" gives 0.
    default: return !as_integer(left) != !as_integer(right);
    }
    // clang-format on
}

class evaluator {
public:
    evaluator(std::string_view text, char call_character, eval_function call)
        : rest_(text), call_character_(call_character), call_(call)
    {}

    // Each round takes an operator if one is next, else an operand, until the end mark meets its
    // counterpart and `pending_` is empty. In "2 > 1 & 0" the "&" (6) makes the waiting ">" (11)
    // run first and leave 1; the end then applies "&", and 0 remains.
    outcome<std::int32_t> run()
    {
        while (!pending_.empty()) {
            const operator_info* next = take_operator();
            if (const result error = next ? meet(*next) : push_operand())
                return failure{error};
        }
        if (operands_.size() == 1)
            return as_integer(operands_.front());
        // Blank text leaves no operand, and "1 2" leaves two.
        return failure{operands_.empty() ? eval_error::missing_operand
                                         : eval_error::operands_left_over};
    }

private:
    const operator_info* take_operator()
    {
        rest_ = skip_white(rest_);
        for (const operator_info& each : operators)
            if (rest_.starts_with(each.spelling)) {
                rest_.remove_prefix(each.spelling.size());
                return &each;
            }
        return rest_.empty() ? &end_of_text : nullptr;
    }

    // Called only after take_operator() found no operator and text remaining, so there is a first
    // character and it is not blank.
    std::optional<operand> take_operand()
    {
        if (take_if(rest_, call_character_))
            return call_(rest_);
        for (const char quote : {'"', '\''})
            if (take_if(rest_, quote))
                return operand_from(take_field(rest_, quote));
        if (!is_double_byte(rest_) && !nls_isalnum(rest_[0]) && rest_[0] != '_')
            return std::nullopt;
        // Steps by whole characters, because the second byte of a double-byte character can equal
        // an operator such as "|".
        std::size_t length = mbs_charlen(rest_);
        while (length < rest_.size() && !nls_isspace(rest_[length]) &&
               operator_characters.find(rest_[length]) == npos)
            length += mbs_charlen(rest_, length);
        return operand_from(take_bytes(rest_, length));
    }

    result push_operand()
    {
        const auto value = take_operand();
        if (!value)
            return eval_error::bad_token;
        operands_.push_back(*value);
        return operands_.size() > stack_size ? eval_error::too_complex : 0;
    }

    result meet(const operator_info& incoming)
    {
        // The loop cannot empty the stack, as no incoming rank lies below the 0 of the end mark.
        while (pending_.back()->on_stack > incoming.incoming)
            if (const result error = apply_top())
                return error;
        // Ranks are equal only for a parenthesis and its partner, or for the two end marks; each
        // pair cancels out. A ")" without a "(" stops at the end mark and is unbalanced.
        if (pending_.back()->on_stack == incoming.incoming)
            pending_.pop_back();
        else if (incoming.meaning == symbol::close)
            return eval_error::unbalanced;
        else
            pending_.push_back(&incoming);
        return pending_.size() > stack_size ? eval_error::too_complex : 0;
    }

    result apply_top()
    {
        const symbol meaning = pending_.back()->meaning;
        pending_.pop_back();
        // Reached when the text ends with a parenthesis still open, as in "(1".
        if (meaning == symbol::open)
            return eval_error::unbalanced;
        if (operands_.size() < (meaning == symbol::negation ? 1 : 2))
            return eval_error::missing_operand;
        // Copied before the pop, which would destroy it. The result replaces the operand left on
        // top, which for negation is this same one.
        const operand right = operands_.back();
        if (meaning != symbol::negation)
            operands_.pop_back();
        operands_.back() = static_cast<integer>(
            meaning == symbol::negation ? !as_integer(right)
                                        : apply_binary(meaning, operands_.back(), right));
        return 0;
    }

    std::string_view rest_;
    char call_character_;
    eval_function call_;
    // Text operands are views, so the characters they refer to must stay in place until run()
    // returns.
    std::vector<operand> operands_;
    std::vector<const operator_info*> pending_{&end_of_text};
};

} // namespace

// Comparisons and logical operators yield 1 or 0, but a lone operand yields its own number: "7"
// gives 7 and "abc" gives 3.
outcome<std::int32_t> eval_expr(std::string_view text, char call_character, eval_function call)
{
    return evaluator(text, call_character, call).run();
}

} // namespace vesk
