// The plain values of the header: attributes, owner, access list and the rest.
#include "engine/commands/change/change_steps.h"
#include "engine/commands/command_messages.h"
#include "engine/commands/rights.h"
#include "engine/framework/text/columns.h"
#include "engine/framework/text/scanning.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_locks{31, "locks"};
constexpr message msg_a_lock{32, "a lock"};
constexpr message msg_protection{235, "protection"};
constexpr message msg_contains_locks{613, "%s: archive \"%s\"\n  contains %s; aborted.\n"};
constexpr message msg_owner{616, "owner"};
constexpr message msg_comment_delimiter{617, "comment delimiter"};
constexpr message msg_keyword_settings{618, "keyword expansion settings"};
constexpr message msg_workfile_name{619, "workfile name"};
constexpr message msg_owner_name{621, "owner name"};
constexpr message msg_multiple_locks{623, "%s: archive \"%s\" has multiple locked revisions.\n"};

// `means_on` tells whether a set bit is written with a plus. It is false for the flags that switch
// something off.
struct attribute_letter {
    arc_flags bit;
    char letter;
    bool means_on;
};

// The journal lists the letters in this order. A flag without an entry here is changed without
// leaving an item in the journal.
constexpr attribute_letter attribute_letters[] = {
    {arc_flag::exclusive_lock, 'e', true},      {arc_flag::no_expand_keywords, 'k', false},
    {arc_flag::check_lock, 'l', true},          {arc_flag::no_translate, 't', false},
    {arc_flag::write_protect, 'w', true},       {arc_flag::compress_delta, 'd', true},
    {arc_flag::compress_work_image, 'c', true}, {arc_flag::no_generate_delta, 'g', false},
};

// An empty mask where the archive has none leaves it without one, so a host that writes back the
// mask it was shown needs no right for it.
bool new_column_mask(const arc_context& archive, const arc_change_req& request)
{
    // Only the rights check uses this answer. plan_optional_records handles any mask that is
    // passed, and an empty one merely leaves the archive without a record.
    return request.column_mask && (archive.column_mask || !request.column_mask->empty());
}

result check_rights(const arc_context& archive, const arc_change_req& request)
{
    struct guarded_value {
        bool changed;
        privilege needed;
        message name;
    };
    // A bit counts as touched when it is in either mask, even if the archive already has it that
    // way.
    const arc_flags attributes = request.attr_set | request.attr_clear;
    // The order decides which name a refusal shows. Keyword expansion needs the same right as the
    // other attributes but stands before them, so that it is refused under its own name.
    const guarded_value values[] = {
        {request.access_list.has_value(), privilege::change_access_list, msg_access_list},
        {request.owner.has_value(), privilege::change_owner, msg_owner},
        {request.comment_prefix || request.newline, privilege::change_comment_delimiter,
         msg_comment_delimiter},
        {(attributes & arc_flag::no_expand_keywords) != 0, privilege::change_protection,
         msg_keyword_settings},
        {attributes != 0, privilege::change_protection, msg_protection},
        // These decide how the lines of a revision are read, compared and written out, so they are
        // guarded and named as the attributes, the column mask under its own name.
        {new_column_mask(archive, request), privilege::change_protection, msg_column_mask},
        {request.reclen.has_value(), privilege::change_protection, msg_protection},
        {request.renumber || request.renumber_parsed, privilege::change_protection, msg_protection},
        {request.workfile_name.has_value(), privilege::change_workfile_name, msg_workfile_name},
    };
    // The first value that is refused ends the check, and only that one is reported.
    for (const auto& [changed, needed, name] : values)
        if (changed && !user_may(archive, needed))
            return refuse_access(archive.path, msg_change_not_allowed, name);
    return VESK_OK;
}

log_record checked_string(char tag, std::string_view text, result too_long, std::string_view name)
{
    // A text of exactly max_counted_string bytes still passes. The code and the name are used only
    // when it is longer.
    if (text.size() > max_counted_string)
        fail(too_long, name);
    return string_record(tag, text);
}

std::string new_access_list(const arc_context& archive, const arc_change_req& request)
{
    const std::string& entries = *request.access_list;
    const std::string old = archive.access_list.value_or("");
    // New entries are added to the old list: "ann,bob" and "carl" give "ann,bob,carl". With
    // replace_access_list the result is "carl". Empty entries stand for an empty list rather than
    // for no change, and an empty old list gets no leading comma.
    return entries.empty() || old.empty() || request.replace_access_list ? entries
                                                                         : old + ',' + entries;
}

// The attributes are always written, and from the context, so plan_values must have put the new
// ones there before this call. The other values get a record even when their text is empty.
std::vector<log_record> records_in_place(const arc_context& archive, const arc_change_req& request)
{
    std::vector<log_record> records{word_record(tag::attributes, archive.attributes)};
    // The quoting is resolved first, so the limit applies to the text that is stored.
    if (request.newline)
        records.push_back(checked_string(tag::newline,
                                         scan_unquote(*request.newline, unquoted_end::end_of_text),
                                         gen_err::attribute_too_long, "NEWLINE"));
    if (request.comment_prefix)
        records.push_back(checked_string(tag::comment_prefix, *request.comment_prefix,
                                         gen_err::attribute_too_long, "COMMENTPREFIX"));
    if (request.workfile_name)
        records.push_back(checked_string(tag::workfile, *request.workfile_name, gen_err::too_long,
                                         msg_workfile_name));
    return records;
}

// These values have no record while they are empty.
void plan_optional_records(const arc_context& archive, const arc_change_req& request,
                           value_changes& changes)
{
    // The old record goes in any case, and a new one is added only for a value that is not empty.
    // Clearing a value thus means naming its tag in `removed` and appending nothing.
    const auto replace = [&](const log_record& record, bool has_value) {
        changes.removed.push_back(record.tag);
        if (has_value)
            changes.appended.push_back(record);
    };
    if (request.access_list)
        replace(checked_string(tag::access_list, new_access_list(archive, request),
                               gen_err::attribute_too_long, "ACCESSLIST"),
                !request.access_list->empty());
    if (request.owner)
        replace(checked_string(tag::owner, *request.owner, gen_err::too_long, msg_owner_name),
                !request.owner->empty());
    // A length of 0 stands for no record length and removes the record.
    if (request.reclen)
        replace(word_record(tag::record_length, *request.reclen), *request.reclen != 0);
    if (request.column_mask) {
        // The parsed form is not kept; what goes into the record is the text as it was passed.
        colmask_parse(*request.column_mask);
        replace(checked_string(tag::column_mask, *request.column_mask, gen_err::too_long,
                               msg_column_mask),
                !request.column_mask->empty());
    }
    // A rule that is already parsed wins over one given as text. A rule equal to the default one
    // removes the record.
    if (request.renumber_parsed || request.renumber) {
        const renumber_rec rule =
            request.renumber_parsed ? *request.renumber_parsed : renumber_parse(*request.renumber);
        replace(renumber_record(rule), rule != renumber_rec{});
    }
}

} // namespace

// The attribute masks count when a bit is set, the other values when they are present, so an empty
// owner or a record length of 0 is a change. A value added to plan_values has to be added here as
// well.
bool changes_values(const arc_change_req& request)
{
    return request.attr_set || request.attr_clear || request.workfile_name ||
           request.comment_prefix || request.newline || request.owner || request.access_list ||
           request.reclen || request.column_mask || request.renumber || request.renumber_parsed;
}

outcome<value_changes> plan_values(arc_context& archive, const arc_change_req& request)
{
    const std::size_t locks = archive.locks.size();
    // A bit that is both cleared and set ends up set, so this applies only when check_lock would
    // really go off while the archive has locks.
    if ((request.attr_clear & ~request.attr_set & arc_flag::check_lock) && locks > 0)
        vcs_abort(VESK_E_LOCKED_REVISION, msg_contains_locks, prog, archive.path,
                  locks > 1 ? msg_locks : msg_a_lock);
    // Must come before the attributes are changed, so that a refusal leaves the context as it was.
    if (const result refusal = check_rights(archive, request))
        return failure{refusal};

    // Clearing comes first, so setting wins. Attributes 0110 with 0011 cleared and 0001 set become
    // 0101.
    archive.attributes = (archive.attributes & ~request.attr_clear) | request.attr_set;
    // Fills only `in_place`; the next call adds the other two lists.
    value_changes changes{records_in_place(archive, request)};
    plan_optional_records(archive, request, changes);
    // This is a notice and no refusal: the flag is set and the existing locks stay.
    if ((request.attr_set & arc_flag::exclusive_lock) && locks > 1)
        errmsg(msg_multiple_locks, prog, host_path(archive.path));
    return changes;
}

std::string attr_journal_items(arc_flags set, arc_flags cleared)
{
    std::string items;
    // Set bits are listed first, then cleared ones. A bit in both masks appears once, as set,
    // which matches what plan_values does with it.
    for (const bool setting : {true, false})
        for (const auto& [bit, letter, means_on] : attribute_letters)
            if (bit & (setting ? set : cleared & ~set))
                items += {' ', setting == means_on ? '+' : '-', 'p', letter};
    return items;
}

} // namespace vesk
