// Yes/no questions. A forced answer comes first, then `affirmative` and `negative`, then the host.
#pragma once

#include "engine/framework/messages.h"

#include <string_view>

namespace vesk {

// The questions whose answer an operation can force.
enum class query {
    delete_revisions,
    additional_lock,
    older_than_parent,
    lock_makes_branch,
    writable_workfile,
    unchanged_workfile,
};

enum class answer { ask, yes, no };

// The answer that `affirmative` and `negative` give to every question.
answer standing_answer();

// The forced answer, else the standing one.
answer query_answer(query question);

// Returns the table's previous entry.
answer set_query_answer(query question, answer forced);

// Forces an answer for one scope.
class [[nodiscard]] forced_answer {
public:
    forced_answer(query question, answer forced)
        : question_(question), previous_(set_query_answer(question, forced))
    {}
    forced_answer(const forced_answer&) = delete;
    forced_answer& operator=(const forced_answer&) = delete;
    ~forced_answer() { set_query_answer(question_, previous_); }

private:
    query question_;
    answer previous_;
};

// While prompting is off, a question ends the operation with VESK_E_PROMPT.
void set_prompting(bool allowed);

// A question in its two wordings.
struct question {
    int kind;                  // a VESK_ASK_ value
    std::string_view for_host; // what the host's callback is asked
    message for_console;       // the wording for a prompt, where a platform has one
};

// Asks the host; true for yes. Without a callback the answer is no, and a cancel ends the
// operation.
bool ask_yes_no(const question& asked, format_args args);

template <class... Values>
bool ask(const question& asked, const Values&... values)
{
    return ask_yes_no(asked, make_format_args(values...));
}

// The library reads no console, so asking for a line ends the operation with VESK_E_PROMPT.
[[noreturn]] void get_user_line(std::string_view prompt = {});

} // namespace vesk
