// The messages that more than one command uses.
#pragma once

#include "engine/framework/common_messages.h"
#include "engine/framework/questions.h"
#include "veskapi.h"

namespace vesk {

// Being inline, each constant in this header is one object however many sources include it.
inline constexpr message msg_specified_version{3, "specified version"};
// Begins with a space because it is appended to a finished phrase: the comparison command puts it
// after "Files are identical", or an empty string when whitespace counts.
inline constexpr message msg_ignoring_white{13, " (ignoring whitespace)"};
inline constexpr message msg_revision_word{353, "revision"};
inline constexpr message msg_access_list{615, "access list"};
inline constexpr message msg_change_not_allowed{620, "changing %s not allowed by \"%s\"\n"};
inline constexpr message msg_version_not_allowed{629, "Version %s not allowed by \"%s\"\n"};
inline constexpr message msg_addition{631, "addition"};
inline constexpr message msg_viewing_not_allowed{741,
                                                 "Viewing %s information not allowed by \"%s\"\n"};
// Callers of `refuse` pass the group alone, although the text has two places; the program's name
// in front is not theirs to give.
inline constexpr message msg_group_not_in_tree{
    872, "%s: Group \"%s\" does not exist in promotion hierarchy.\n"};
inline constexpr message msg_group_not_allowed{957, "Group %s not allowed by \"%s\"\n"};

// Takes the label and the archive.
inline constexpr question ask_move_version{
    VESK_ASK_MOVE_VERSION,
    "Version \"%s\" is already defined in archive \"%s\".\nOverwrite?",
    {18, "Version \"%s\" is already defined in archive \"%s\".\n  Overwrite? (y/n) "}};

} // namespace vesk
