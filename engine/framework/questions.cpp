#include "engine/framework/questions.h"

#include "engine/framework/abort.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/services/text/text.h"

#include <array>
#include <utility>

namespace vesk {
namespace {

constexpr message msg_cancelled{277, "%s: operation cancelled, cleaning up ...\n"};

constexpr std::size_t query_count = 6;

// The host's buffer for a question holds this many bytes and a NUL.
constexpr std::size_t longest_question = 198;

struct question_state {
    std::array<answer, query_count> answer_table{};
    bool prompting = true;
};

question_state state;

answer& entry_for(query question)
{
    return state.answer_table[static_cast<std::size_t>(question)];
}

} // namespace

answer standing_answer()
{
    if (affirmative)
        return answer::yes;
    return negative ? answer::no : answer::ask;
}

answer query_answer(query question)
{
    const answer forced = entry_for(question);
    return forced != answer::ask ? forced : standing_answer();
}

answer set_query_answer(query question, answer forced)
{
    return std::exchange(entry_for(question), forced);
}

void set_prompting(bool allowed)
{
    state.prompting = allowed;
}

bool ask_yes_no(const question& asked, format_args args)
{
    if (!state.prompting)
        vcs_abort(VESK_E_PROMPT, msg_input_required, prog);
    if (!callback_registered(VESK_CB_QUESTION))
        return false;

    std::string text;
    format_append(text, asked.for_host, args);
    text.resize(text_cut(text, longest_question).size());
    const int reply = call_question(text, asked.kind);
    if (reply == VESK_REPLY_CANCEL)
        vcs_abort(VESK_E_USER_ABORTED, msg_cancelled, prog);
    return reply == VESK_REPLY_YES;
}

void get_user_line(std::string_view prompt)
{
    write_message(standard_stream::output, "%s", make_format_args(prompt));
    vcs_abort(VESK_E_PROMPT, msg_input_required, prog);
}

} // namespace vesk
