#pragma once

#include "engine/archive/arc_context.h"

namespace vesk {

// The values of an archive's header section, with the locks just as they are stored.
arc_header log_read_header(const log_section& section);

} // namespace vesk
