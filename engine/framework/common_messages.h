// The messages that more than one layer uses. Every other one is defined where it is used.
#pragma once

#include "engine/framework/messages.h"

namespace vesk {

// Labels that say what kind of file a general error or a wait is about.
inline constexpr message msg_temp_label{10, "temp "};
inline constexpr message msg_archive_label{222, "archive "};
inline constexpr message msg_virtual_label{239, "virtual "};

// What a file could not be opened for.
inline constexpr message msg_for_reading{178, " for reading"};

inline constexpr message msg_column_mask{4, "column mask"};
inline constexpr message msg_access_violation{15, "%s: access violation - archive \"%s\"\n"};
inline constexpr message msg_cant_open_file{60, "%s: can't open file \"%s\".\n"};
inline constexpr message msg_aborted{112, "%s: aborted.\n"};
inline constexpr message msg_cannot_find_file{376, "%s: cannot find file \"%s\".\n"};
inline constexpr message msg_cannot_write_file{386, "%s: cannot open file \"%s\" for writing.\n"};
inline constexpr message msg_none{507, "<none>"};
inline constexpr message msg_input_required{951, "%s: User input required.\n"};

} // namespace vesk
