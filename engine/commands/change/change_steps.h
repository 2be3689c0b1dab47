// The steps of the change command. All that can refuse runs before the header is written, and
// works on a copy of its records.
#pragma once

#include "engine/archive/format/section_rewrite.h"
#include "engine/commands/change/change.h"
#include "engine/framework/messages.h"

namespace vesk {

inline constexpr message msg_modified{611, "Modified archive \"%s\".\n"};

// The acting user's locks that are not dropped.
int locks_still_held(const arc_context& archive);

// Writes the command's journal line with these options, and tells the host of the change.
void record_change(const arc_context& archive, std::string_view options, std::uint32_t changes);

// Whether the request's label is there to name the revision of its other changes.
bool label_may_select(const arc_change_req& request);

// The revision that a text means. A failure has been reported as a warning.
outcome<rev_node*> revision_or_warning(arc_context& archive, std::string_view text, spec_kind kind);

// ---- Descriptions

result change_revision_description(arc_context& archive, const arc_change_req& request,
                                   bool report);
result change_workfile_description(arc_context& archive, const std::string& source, bool report);

// ---- Header values

bool changes_values(const arc_change_req& request);

// The records that take the place of those with their tags, and the tags that only go.
struct value_changes {
    std::vector<log_record> in_place;
    std::vector<char> removed;
    std::vector<log_record> appended;
};

// Checks the rights and the values, and gives the context its new attributes.
outcome<value_changes> plan_values(arc_context& archive, const arc_change_req& request);

// The journal's options for the attributes that are set and cleared, such as " +pl -pk".
std::string attr_journal_items(arc_flags set, arc_flags cleared);

// ---- Labels and groups

struct name_change {
    enum class action { assign, remove, rename };

    char tag; // tag::version or tag::group
    action what;
    std::string name;
    std::string old_name; // the same, unless it is renamed
    rev_num revision;
};

outcome<name_change> plan_label(arc_context& archive, const arc_change_req& request);
outcome<name_change> plan_group(arc_context& archive, const arc_change_req& request);

// A name that is new goes to the end; any other keeps its place.
void apply_name_change(header_records& records, const name_change& change);

std::string journal_item(const name_change& change);
std::uint32_t change_kind(const name_change& change);

// ---- Locks

// Marks the locks as dropped. None counts as removed unless this answers 0.
result unlock_request(arc_context& archive, const arc_change_req& request);
void record_unlock(const arc_context& archive, const arc_change_req& request);

// The checks that need no revision; answers the lock's group, which is empty for none.
outcome<std::string> prepare_lock(const arc_context& archive, const arc_change_req& request);

// Adds the lock to the records and to the context.
result take_lock(arc_context& archive, const arc_change_req& request, const std::string& group,
                 header_records& records);

} // namespace vesk
