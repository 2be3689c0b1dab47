// From what users type to revision numbers: numbers, labels, groups, offsets and ranges; and the
// number that a new revision gets.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/services/result.h"

namespace vesk {

// With `any` the text decides, and its first byte may be one of the other three as a mark.
enum class spec_kind { any = 0, version = 1, group = 2, number = 3 };

// `to_tip` turns a branch number into the branch's last revision, and follows offsets.
enum class branch_rule { keep, to_tip };

// The empty text is the trunk head. A number need not exist. Fails with a general error, which it
// does not report; `matched` learns whether the text was a label or a group.
outcome<rev_num> rev_lookup_spec(arc_context& archive, std::string_view text, spec_kind kind,
                                 branch_rule rule = branch_rule::to_tip,
                                 spec_kind* matched = nullptr);

// The same for a revision that must exist, else gen_err::no_revision.
outcome<rev_node*> rev_lookup_node(arc_context& archive, std::string_view text, spec_kind kind);

// The revision that a label names, or null.
rev_node* rev_spec_node(arc_context& archive, std::string_view label);

// Removes the escape character in front of each character that it protects.
std::string text_unescape(std::string_view text);

// Revisions of one line. Both ends are the same branch number for a whole branch, and both are
// empty in an archive without revisions.
struct rev_range {
    rev_num start;
    rev_num end;
    bool with_branches = false; // the text ended with "+"
};

// No text means every revision. Fails with VESK_E_NO_REVISION or VESK_E_BAD_REVISION, which it has
// reported, or with the general error of a look-up, which it has not. The kind `version` makes
// labels of names that begin with a digit. Reads the whole tree.
outcome<rev_range> rev_parse_range(arc_context& archive, std::optional<std::string_view> text,
                                   spec_kind kind = spec_kind::any);

bool rev_in_range(const rev_num& number, const rev_range& range);

struct numbering_options {
    bool count_locks = false; // a second lock on the node forces a branch
    bool force_branch = false;
};

// The number for a revision that follows `node`: the next on its line, or the first of a new
// branch. It is neither in the archive nor reserved by a lock on the node. Nothing when a branch
// is needed and the node has no branch number left; ends the operation when its line has no
// number left.
std::optional<rev_num> rev_next_number(arc_context& archive, const rev_node& node,
                                       numbering_options options = {});

// The same for a revision or a lock that is about to be made: no number ends the operation.
rev_num rev_next_number_checked(arc_context& archive, const rev_node& node,
                                numbering_options options = {});

// What BASEVERSION names while BRANCHVERSION, being the DEFAULTVERSION, still names the same: the
// next check-in after that revision starts the branch.
std::optional<rev_num> rev_pending_branch_base(arc_context& archive);

} // namespace vesk
