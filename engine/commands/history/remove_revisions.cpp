/*
 * Writes a copy of an archive that lacks a range of revisions. A delta is stored against a
 * reference revision, so a survivor whose reference goes away gets its text rebuilt from the old
 * archive and stored again, against the nearest reference that stays or as a whole text. The other
 * sections are copied byte for byte. The header section comes last, with its revision count and
 * labels brought into line with the survivors.
 */
#include "engine/commands/history/remove_revisions.h"

#include "engine/archive/diff/delta_make.h"
#include "engine/archive/format/section_rewrite.h"
#include "engine/archive/storage/regen.h"
#include "engine/archive/storage/store_text.h"
#include "engine/framework/files/checked.h"

#include <algorithm>
#include <set>

namespace vesk {
namespace {

// The first revision on the way to the head that stays; null for the one that becomes the head.
const rev_node* surviving_reference(const rev_node& node, const rev_range& removed)
{
    // If 1.1 refers to 1.2, 1.2 to 1.3 and 1.3 to the head 1.4, removing 1.2 to 1.3 gives 1.1 the
    // reference 1.4. Removing 1.4 instead leaves 1.3 with none.
    const rev_node* reference = node.reference();
    while (reference && rev_in_range(reference->number, removed))
        reference = reference->reference();
    return reference;
}

// In the order of the file, except that the head comes last.
std::vector<rev_node*> survivors_of(arc_context& archive, const rev_range& removed)
{
    std::vector<rev_node*> survivors = archive.tree.in_file_order();
    std::erase_if(survivors,
                  [&](const rev_node* node) { return rev_in_range(node->number, removed); });
    // A node without a surviving reference is the old head or its successor. The partition is
    // stable, so the others keep their order.
    std::stable_partition(survivors.begin(), survivors.end(), [&](const rev_node* node) {
        return surviving_reference(*node, removed) != nullptr;
    });
    return survivors;
}

// No column mask applies, because the text has to come back to the byte.
void write_delta(const arc_context& archive, const rev_node& reference, const text_range& target,
                 xio_handle output)
{
    // The script turns the reference's text into the target, so both texts are needed in full.
    const revision_text from = regen_text(archive, reference, "__ptemp_._v_");
    const block_file script = vcs_make_temp_file("__rtemp_._v_");
    delta_make(script.get(), from.range, target, archive.record_length, "");
    log_write_delta(output, whole_file(script.get()), archive.has(arc_flag::compress_delta),
                    length_form::always_long);
}

// The records in front of the text stay as they are, the line counts among them.
void write_with_new_reference(const arc_context& archive, const rev_node& node,
                              const rev_node* reference, xio_handle output)
{
    const file_offset start = xio_tell(output);
    const file_offset text_start = log_find_text(archive.records_of(node)).start;
    log_write_range(output, {archive.handle, node.section_start, text_start - node.section_start});

    // The old archive still has the removed revisions, so the text can be rebuilt through them.
    const revision_text text = regen_text(archive, node, "__stemp_._v_");
    if (reference)
        write_delta(archive, *reference, text.range, output);
    else
        log_write_whole_text(output, text.range, archive.has(arc_flag::compress_work_image));
    log_write_trailer(output, reference ? section_type::delta : section_type::whole_text, start);
}

header_records header_for(const arc_context& archive, const rev_range& removed,
                          const std::vector<rev_node*>& survivors)
{
    // A label on a branch stays as long as one revision of that branch does. A label on a revision
    // goes if that revision lies in the range.
    std::set<rev_num> living_branches;
    for (const rev_node* node : survivors)
        living_branches.insert(node->number.branch());

    header_records records = log_read_header_records(archive);
    header_replace(records, revision_count_record(static_cast<int>(survivors.size())));
    std::erase_if(records, [&](const log_record& record) {
        if (record.tag != tag::version)
            return false;
        const rev_num named = named_revision_of(record).revision;
        return named.is_branch() ? !living_branches.contains(named) : rev_in_range(named, removed);
    });
    return records;
}

} // namespace

void write_archive_without(arc_context& archive, const rev_range& removed, xio_handle output)
{
    // There must be at least one revision, or `front` has nothing to give. Whatever precedes the
    // first section is copied unchanged.
    const file_offset first_section = archive.tree.in_file_order().front()->section_start;
    log_write_range(output, {archive.handle, 0, first_section});

    const std::vector<rev_node*> survivors = survivors_of(archive, removed);
    for (const rev_node* node : survivors) {
        const rev_node* reference = surviving_reference(*node, removed);
        // A whole text depends on no other revision, and a delta whose reference stays is still
        // valid.
        if (node->whole_text || reference == node->reference())
            log_write_range(output, archive.section_of(*node));
        else
            write_with_new_reference(archive, *node, reference, output);
    }
    // If the range took in every revision, the loop has written nothing and the count here is 0.
    log_write_header_section(output, header_for(archive, removed, survivors));
}

} // namespace vesk
