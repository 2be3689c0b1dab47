// Converting the stored texts of an archive between their plain and their compressed form. The
// attributes that say what later check-ins write stay as they are.
#pragma once

#include "engine/services/result.h"

#include <string_view>

namespace vesk {

struct compress_options {
    bool expand = false;
    bool leave_work_images = false; // the texts that are stored whole
    bool leave_deltas = false;
};

// An archive with nothing to convert is not touched. Answers a result code.
result logfile_compress(std::string_view name, const compress_options& options);

} // namespace vesk
