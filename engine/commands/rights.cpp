#include "engine/commands/rights.h"

#include "engine/framework/common_messages.h"
#include "platform/paths.h"

namespace vesk {

bool user_may(const arc_context& archive, privilege wanted, const rev_num& revision,
              std::string_view group)
{
    return check_access(&archive, current_user(), wanted, revision, group);
}

void report_access_violation(std::string_view archive)
{
    errmsg(msg_access_violation, prog, platform::host_path(archive));
}

} // namespace vesk
