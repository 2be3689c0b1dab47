#pragma once

#include "engine/archive/arc_context.h"

namespace vesk {

// The values of an archive's header section, with the locks just as they are stored.
arc_header log_read_header(const log_section& section);

// Its steps, for a reader that goes record by record. A lock, label or group is appended.
void log_read_header_value(arc_header& header, char record_tag, log_cursor body);
void log_read_lock_detail(log_cursor items, lock_rec& lock);

} // namespace vesk
