// Writing an archive anew without some of its revisions.
#pragma once

#include "engine/archive/revisions/rev_spec.h"

namespace vesk {

// Writes the whole archive but for the range into an empty file. A revision whose delta started
// from a removed one has its text stored afresh, and labels that would name nothing are left out.
// Every branch that grows from the range must be part of it.
void write_archive_without(arc_context& archive, const rev_range& removed, xio_handle output);

} // namespace vesk
