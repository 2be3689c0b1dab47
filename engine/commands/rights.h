// The acting user's privileges, as the commands ask for them and refuse without them.
#pragma once

#include "engine/access/decision.h"
#include "engine/archive/arc_context.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/messages.h"

namespace vesk {

// A revision and a group matter to privileges that are limited to promotion groups.
bool user_may(const arc_context& archive, privilege wanted, const rev_num& revision = {},
              std::string_view group = {});

// Writes the line that names the archive in which a privilege was missing.
void report_access_violation(std::string_view archive);

// Reports a refusal and answers its code. The reason takes the values, and then the acting user:
//
//     if (!user_may(archive, privilege::add_group))
//         return refuse_access(archive.path, msg_group_not_allowed, msg_addition);
template <class... Values>
result refuse_access(std::string_view archive, const message& reason, const Values&... values)
{
    report_access_violation(archive);
    errmsg(reason, values..., current_user());
    return gen_err::access_violation;
}

// Any other refusal, whose message takes the program's name and then the values.
template <class... Values>
result refuse(result code, const message& reason, const Values&... values)
{
    errmsg(reason, prog, values...);
    return code;
}

} // namespace vesk
