// The change command: descriptions, header values, labels, groups and locks of one archive.
#pragma once

#include "engine/archive/revisions/rev_spec.h"

namespace vesk {

// In place of the revision of a label or a group, in any case: removes it.
inline constexpr std::string_view delete_word = "delete";

// Behind the revision of a label: the label names that revision's branch.
inline constexpr char floating_mark = '*';

// What is left out is not changed.
struct arc_change_req {
    using text = std::optional<std::string>;

    // Sources, as `get_description` takes them.
    text change_desc;
    text workfile_desc;

    // For whatever else in the request names no revision of its own.
    text revision;

    // Each is a revision, or empty.
    text lock;
    text unlock;
    spec_kind unlock_kind = spec_kind::any;
    text unlock_user; // "*" for everybody

    // Without `version_rev` and `revision`, a label only selects the revision of the other changes.
    text version;
    text version_rev; // the old name, for a renaming
    bool version_rename = false;

    // Beside a lock, the group is the lock's.
    text group;
    text group_rev; // the old name, for a renaming
    bool group_rename = false;

    arc_flags attr_set = 0;
    arc_flags attr_clear = 0;
    text workfile_name;
    text comment_prefix;
    text newline; // may be quoted, and hold escapes

    // An empty text, or zero, removes each of these.
    text owner;
    text access_list; // is added to the archive's list, unless it is to replace that
    bool replace_access_list = false;
    std::optional<std::uint16_t> reclen;
    text column_mask;
    text renumber;
    std::optional<renumber_rec> renumber_parsed; // takes precedence
};

// Answers a result code. A request for nothing ends the operation with VESK_E_INVALID_PARAMETER.
result vcs_change_archive(arc_context& archive, const arc_change_req& request);

enum class access_list_edit { add, remove_user, replace, clear };

// Answers VESK_E_NOT_IN_LIST when the acting user is neither in the list nor a superuser.
result change_access_list(arc_context& archive, access_list_edit edit, std::string_view users);

} // namespace vesk
