// What can refuse a check-in. Each check answers 0, or the code of a refusal that it has reported.
#pragma once

#include "engine/commands/checkin/choose_lock.h"
#include "engine/services/dates/date.h"
#include "engine/services/function_ref.h"

namespace vesk {

// The request's group, and the structure of the archive.
result check_put_archive(const arc_context& archive, const put_request& request);

// The privileges for the revision and for what the request asks beside it, a label that exists
// already, and a workfile that is older than its parent.
result check_put_revision(const arc_context& archive, const put_request& request,
                          const revision_place& place, packed_datetime workfile_time);

// Whether a workfile that does not differ from its parent is to be stored all the same.
// `before_asking` runs just before the host is asked, who may change the workfile meanwhile.
bool stores_unchanged(const put_request& request, function_ref<void()> before_asking);

} // namespace vesk
