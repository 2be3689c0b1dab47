/*
 * Keeps a stack with one entry for each open "if" and tells from its top whether lines are
 * delivered. handle() parses the directive, evaluates its condition and only then changes the
 * stack.
 */
#include "engine/services/reader/conditionals.h"

#include "engine/services/text/text.h"

namespace vesk {
namespace {

enum class directive { open, otherwise, otherwise_if, close };

// The first name that a word abbreviates is the one it means.
constexpr std::pair<std::string_view, directive> directives[] = {
    {"if", directive::open},   {"else", directive::otherwise}, {"elseif", directive::otherwise_if},
    {"end", directive::close}, {"endif", directive::close},
};

// Leaves in `line` what follows the directive's name.
std::optional<directive> take_directive(std::string_view& line, const directive_syntax& syntax)
{
    take_bytes(line, line.find_first_not_of(syntax.allowed_before));
    if (!take_if(line, syntax.mark))
        return std::nullopt;
    take_bytes(line, line.find_first_not_of(syntax.allowed_after));
    std::size_t length = 0;
    // A parenthesis ends the name too, so "if(" needs no blank.
    while (length < line.size() && !nls_isspace(line[length]) && line[length] != '(')
        ++length;
    const std::string_view word = take_bytes(line, length);
    // The order of the table decides: a bare mark means "if", "e" means "else", "en" means "end"
    // and "elsei" means "elseif".
    for (const auto& [name, meaning] : directives)
        if (abbreviates(word, name))
            return meaning;
    return std::nullopt;
}

} // namespace

bool reader_cond::is_directive(std::string_view line) const
{
    return take_directive(line, syntax_).has_value();
}

cond_error reader_cond::handle(std::string_view line)
{
    const auto found = take_directive(line, syntax_);
    if (!found)
        return cond_error::unknown_directive;
    // The test for an empty stack comes first, as depth() - 1 would wrap around at 0.
    if (found == directive::close)
        return !open_.empty() && restore(depth() - 1) ? cond_error::none
                                                      : cond_error::misplaced_end;

    const bool is_else = found == directive::otherwise;
    // Evaluated in skipped sections too, so a bad condition is an error even there.
    const std::optional<bool> holds = is_else ? true : evaluate_(line);
    if (!holds)
        return cond_error::bad_condition;
    const branch chosen = *holds ? branch::taken : branch::none_taken_yet;
    if (found == directive::open) {
        // Inside a dropped section the new entry starts as `over`, so none of its branches can be
        // taken. That is why active() need look only at the top.
        open_.push_back({active() ? chosen : branch::over});
        return cond_error::none;
    }

    if (open_.empty() || open_.back().in_else)
        return is_else ? cond_error::misplaced_else : cond_error::misplaced_elseif;
    // For "if 0", "elseif 1", "else" the state goes from `none_taken_yet` to `taken` to `over`.
    open_.back() = {open_.back().state == branch::none_taken_yet ? chosen : branch::over, is_else};
    return cond_error::none;
}

bool reader_cond::active() const
{
    return open_.empty() || open_.back().state == branch::taken;
}

bool reader_cond::restore(std::size_t depth)
{
    if (depth > open_.size())
        return false;
    open_.resize(depth);
    return true;
}

} // namespace vesk
