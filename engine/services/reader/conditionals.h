// The directives "if", "elseif", "else", "end" and "endif", which decide what lines a reader drops.
#pragma once

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

namespace vesk {

enum class cond_error {
    none = 0,
    unknown_directive = 2,
    misplaced_else,
    misplaced_elseif,
    misplaced_end,
    left_open,
    bad_condition,
};

struct directive_syntax {
    char mark;
    std::string_view allowed_before; // the blanks that may stand in front of the mark
    std::string_view allowed_after;
};

class reader_cond {
public:
    // Evaluates the text behind "if" or "elseif"; nothing for an error.
    using condition = std::function<std::optional<bool>(std::string_view)>;

    reader_cond(directive_syntax syntax, condition evaluate)
        : syntax_(syntax), evaluate_(std::move(evaluate))
    {}

    // A directive's name may be cut short, down to nothing.
    bool is_directive(std::string_view line) const;

    // An error leaves the state as it was.
    cond_error handle(std::string_view line);

    // Whether lines are delivered.
    bool active() const;

    std::size_t depth() const { return open_.size(); }

    // Forgets the conditionals opened since that depth; false when there are fewer.
    bool restore(std::size_t depth);

private:
    enum class branch { taken, none_taken_yet, over };
    struct conditional {
        branch state;
        bool in_else = false;
    };

    directive_syntax syntax_;
    condition evaluate_;
    std::vector<conditional> open_;
};

} // namespace vesk
