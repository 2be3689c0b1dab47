// Making a new archive, which has no revisions yet.
#pragma once

#include "engine/commands/handles/handle_table.h"

namespace vesk {

// What is left out comes from the settings and the workfile's file type.
struct creation_request {
    archive_names names;
    std::optional<std::string> description; // a source, as `get_description` takes it
    std::optional<std::string> comment_prefix;
    std::optional<std::string> access_list;
    std::optional<std::string> owner;
    arc_flags attr_set = 0;
    arc_flags attr_clear = 0;
    bool names_group = false;   // an empty archive cannot have one; it only earns a warning
    bool require_input = false; // end the operation instead of asking for a description
};

// Answers a result code. A file of that name is replaced only with consent, and only by a complete
// archive.
result create_archive(const creation_request& request);

// The same for every archive that the request's names stand for; answers the last failure. Deletes
// a named message file, where the settings ask for that, once all have been created.
result create_archives(const creation_request& request);

// Creates the archive that a check-in found missing, and runs `put` on it. The archive stays only
// when that succeeds. One that somebody else has made meanwhile is used as it is.
result put_into_new_archive(const creation_request& request, archive_work put);

} // namespace vesk
