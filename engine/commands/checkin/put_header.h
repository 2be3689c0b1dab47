// What a check-in changes in the archive's header.
#pragma once

#include "engine/archive/format/section_rewrite.h"
#include "engine/commands/checkin/choose_lock.h"

namespace vesk {

// The header with one revision more and without the lock that was used, and with the lock, the
// group and the labels that move on to the new revision. Nothing is written.
header_records header_after_put(arc_context& archive, const put_request& request,
                                const revision_place& place);

} // namespace vesk
