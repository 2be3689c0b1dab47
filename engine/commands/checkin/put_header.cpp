/*
 * Builds the header records for a check-in as a list in memory, which the caller gets back to
 * write. It starts from the records that log_rewrite_header yields and edits them step by step:
 * the revision count, the branch label, the new lock, the group and the requested label. A label
 * is replaced where it stands, while a group is removed and added again at the end.
 */
#include "engine/commands/checkin/put_header.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "platform/paths.h"

namespace vesk {
namespace {

// False when there is no such label.
bool move_label(header_records& records, std::string_view label, const rev_num& revision)
{
    for (log_record& record : records)
        if (record.tag == tag::version && named_revision_of(record).name == label) {
            record = version_record(label, revision);
            return true;
        }
    return false;
}

// The new revision is the tip of its line and has no other lock, so the next number is free.
lock_rec lock_on_new_revision(const arc_context& archive, const revision_place& place)
{
    // The lock sits on the new revision and reserves the number after it: for a new 1.5, the
    // target starts as 1.5 and becomes 1.6. A number that cannot be raised ends the put here.
    lock_rec lock{std::string(current_user()), place.number, place.number, place.group};
    if (!rev_increment(lock.target))
        fail(gen_err::no_revision_number, platform::host_path(archive.path),
             rev_to_string(place.number));
    return lock;
}

// All records of the group go before one is added, so a group names just one revision afterwards.
// Group names are compared with same_word, labels exactly.
void move_group(header_records& records, std::string_view group, const rev_num& revision)
{
    std::erase_if(records, [&](const log_record& record) {
        return record.tag == tag::group && same_word(named_revision_of(record).name, group);
    });
    records.push_back(group_record(group, revision));
}

} // namespace

header_records header_after_put(arc_context& archive, const put_request& request,
                                const revision_place& place)
{
    header_records records = log_rewrite_header(archive);
    const log_record count = revision_count_record(archive.revision_count + 1);
    if (!header_replace(records, count))
        records.insert(records.begin(), count);

    // When this put starts the branch that was pending on its parent, the label from the settings
    // moves to that branch. The result is ignored on purpose: a label that the archive lacks is
    // not created.
    if (place.parent && rev_pending_branch_base(archive) == place.parent->number)
        move_label(records, settings.branchVers, place.number.branch());
    if (request.keeps_lock() && archive.has(arc_flag::check_lock))
        append_lock(records, lock_on_new_revision(archive, place));
    if (!place.group.empty())
        move_group(records, place.group, place.number);

    const std::string label = text_unescape(request.version);
    const rev_num labelled = request.version_on_branch ? place.number.branch() : place.number;
    if (!label.empty() && !move_label(records, label, labelled))
        records.push_back(version_record(label, labelled));
    return records;
}

} // namespace vesk
