// The revision argument of an exported operation.
#pragma once

#include "engine/archive/revisions/rev_spec.h"
#include "veskapi.h"

namespace vesk {

struct rev_argument {
    std::optional<std::string> text; // nothing for a null argument that DEFAULTVERSION leaves so
    spec_kind kind = spec_kind::any;

    std::string text_or_empty() const { return text.value_or(""); }
};

// Puts DEFAULTVERSION in the place of a null or empty argument, takes off a leading kind mark, and
// makes the empty text of "-". A label or group mark without a name ends the operation.
rev_argument rev_arg_kind(const char* argument);

// The revision that an argument names. Fails with VESK_E_ARCHIVE_EMPTY or a general error, and
// reports neither.
outcome<rev_node*> find_revision_node(arc_context& archive, const rev_argument& revision);

// Reads one revision of one archive, both as an operation's arguments name them.
result with_revision(ARCHIVEHANDLE handle, std::string_view archive, const char* revision,
                     function_ref<result(arc_context&, rev_node&)> work);

// The head is enough when the argument comes to no revision at all.
read_scope rev_read_depth(const char* argument);

} // namespace vesk
