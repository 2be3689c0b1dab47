// What hosts ask about the revisions of an archive.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/services/result.h"

namespace vesk {

// At most `limit` revisions: `start` and the older ones of its line. With `into_branches` each is
// followed by its branches, the lowest first and each from its oldest revision on.
std::vector<rev_node*> revisions_from(arc_context& archive, rev_node& start, bool into_branches,
                                      std::size_t limit);

// Each in the order of the header. Only a label on the revision itself counts, not one on its
// branch.
std::vector<std::string> revinfo_lockers(const arc_header& archive, const rev_num& revision);
std::vector<std::string> revinfo_groups(const arc_header& archive, const rev_num& revision);
std::vector<std::string> revinfo_versions(const arc_header& archive, const rev_num& revision);

struct tree_entry {
    std::uint16_t kind; // VESK_NODE_ bits
    int level;
    std::string text; // of a revision: its number, a NUL and the number's stored form
};

// The whole tree as a flat list, for a user who may view revisions.
outcome<std::vector<tree_entry>> revtree_build(arc_context& archive);

} // namespace vesk
