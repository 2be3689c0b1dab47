// Looking at a revision's text, for those who have the right to.
#pragma once

#include "engine/archive/revisions/rev_spec.h"
#include "engine/archive/storage/regen.h"

namespace vesk {

// Whether the acting user may see the text of a revision.
bool may_view(const arc_context& archive, const rev_node& node, std::string_view group = {});

// A revision's text exactly as it is stored, neither renumbered nor expanded.
struct viewed_revision {
    rev_num number;
    packed_datetime checkin_time = 0;
    packed_datetime workfile_time = 0;
    revision_text text;
};

// A revision that cannot be found ends the operation; a refusal is reported and answered. The text
// may lie in the archive's own file, so it is good while the archive stays open and unchanged.
outcome<viewed_revision> get_rev_to_temp(arc_context& archive, std::string_view revision,
                                         spec_kind kind, std::string_view scratch_name);

// The same for an archive that is opened for this alone. The text is a scratch file of its own.
outcome<viewed_revision> get_rev_to_temp(std::string_view archive_path, std::string_view revision,
                                         spec_kind kind, std::string_view scratch_name);

} // namespace vesk
