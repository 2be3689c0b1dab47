#include "engine/commands/report/report_parts.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/messages.h"
#include "engine/framework/text/name_list.h"

namespace vesk {
namespace {

constexpr message msg_lock_target{856, " for %s"};

constexpr int lines_between_yields = 4096;

} // namespace

bool user_passes(std::string_view user, const name_filter& filter)
{
    return !filter || name_in_list(user, *filter, user_name_case());
}

std::string lock_text(const lock_rec& lock)
{
    std::string text = lock.user + " : " + rev_to_string(lock.revision);
    if (settings.multiLockRev)
        text += printf_text(msg_lock_target.text(), rev_to_string(lock.target));
    if (!lock.group.empty())
        text += " (" + lock.group + ')';
    return text;
}

std::string label_target_text(const rev_num& number)
{
    return rev_to_string(number) + (number.is_branch() ? ".*" : "");
}

void write_description(report_stream& out, std::string_view text, std::string_view indentation)
{
    std::string line;
    for (int count = 1; !text.empty(); ++count) {
        line = take_line(text);
        std::erase(line, '\r');
        if (!line.empty())
            out.write(line.insert(0, indentation));
        if (count % lines_between_yields == 0)
            yield_to_host();
    }
}

} // namespace vesk
