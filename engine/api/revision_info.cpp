// Describing revisions: in records, in separate variables, and as a tree.
#include "engine/commands/info/revision_info.h"
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/info_values.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/framework/callbacks.h"
#include "engine/services/memory.h"
#include "engine/services/scope.h"

#include <algorithm>
#include <cstddef>

using namespace vesk;

static_assert(sizeof(REVISIONINFO) == 80 && offsetof(REVISIONINFO, revision) == 16);
static_assert(offsetof(REVTREENODE, text) == sizeof(void*) + 4);

namespace {

result revinfo_fill_record(const arc_context& archive, rev_node& node, REVISIONINFO& record)
{
    const rev_detail& detail = rev_load_details(archive, node);
    const record_time checked_in(detail.checkin_time);
    const record_time written(detail.workfile_time);
    record = {static_cast<uint16_t>(node.branches.size()),
              static_cast<uint16_t>(revinfo_lockers(archive, node.number).size()),
              static_cast<uint16_t>(node.level()),
              checked_in.date,
              checked_in.time,
              written.date,
              written.time,
              node.sequence};
    return copy_text(rev_to_string(node.number), record.revision, sizeof record.revision);
}

// One thing that VeskGetRevisionInfo2 can be asked for; its bytes are empty when there is none.
struct packed_item {
    char** pointer;
    std::string bytes;
};

std::string as_list(const std::vector<std::string>& names)
{
    std::string bytes;
    for (const std::string& name : names)
        bytes += name + '\0';
    return names.empty() ? bytes : bytes + '\0';
}

result pack_items(std::span<const packed_item> items, std::span<char> room)
{
    std::size_t needed = 0;
    for (const auto& [pointer, bytes] : items)
        needed += pointer ? bytes.size() : 0;
    if (needed > room.size())
        return VESK_E_BUFFER_OVERFLOW;
    for (const auto& [pointer, bytes] : items) {
        if (!pointer)
            continue;
        *pointer = bytes.empty() ? nullptr : room.data();
        room = room.subspan(bytes.copy(room.data(), bytes.size()));
    }
    return VESK_OK;
}

void revtree_free(REVTREENODE*& list)
{
    while (list)
        mem_free(std::exchange(list, +list->next));
}

REVTREENODE* make_node_list(const std::vector<tree_entry>& entries)
{
    REVTREENODE* list = nullptr;
    const scope_exit unfinished([&] { revtree_free(list); });
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        auto* const block = static_cast<char*>(mem_alloc(sizeof(REVTREENODE) + entry->text.size()));
        if (!block)
            throw std::bad_alloc();
        list = new (block) REVTREENODE{list, entry->kind, static_cast<uint16_t>(entry->level)};
        store_text(block + offsetof(REVTREENODE, text), entry->text);
    }
    return std::exchange(list, nullptr);
}

} // namespace

int16_t VeskGetRevisionInfo(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                            int16_t* count, REVISIONINFO* records, VESK_FLAGS options)
{
    const auto list = [&]() -> result {
        if (!count)
            return VESK_E_INVALID_PARAMETER;
        const int wanted = std::max<int>(std::exchange(*count, 0), 0);
        const auto fill = [&](arc_context& opened, rev_node& start) -> result {
            for (rev_node* node :
                 revisions_from(opened, start, options & VESK_REVISION_BRANCHES, wanted))
                if (!records || revinfo_fill_record(opened, *node, records[(*count)++]) != VESK_OK)
                    return VESK_E_BUFFER_OVERFLOW;
            return VESK_OK;
        };
        return with_revision(handle, text_or_empty(archive), revision, fill);
    };
    return api_frame("VeskGetRevisionInfo",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::pointee(count), traced::address(records), traced::flags(options)},
                     list);
}

int16_t VeskGetRevisionInfoVB(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                              int16_t* branches, int16_t* locks, int16_t* level, char* checked_in,
                              char* workfile_time, int16_t* sequence, char* number, uint16_t index,
                              VESK_FLAGS options)
{
    const bool by_index = text_or_empty(revision).empty();
    const auto fill = [&](arc_context& opened, rev_node& start) -> result {
        const std::size_t wanted = by_index ? index + 1 : 1;
        const auto nodes = revisions_from(opened, start, options & VESK_REVISION_BRANCHES, wanted);
        if (nodes.size() < wanted)
            return VESK_E_NO_REVISION;
        REVISIONINFO record;
        if (const result too_long = revinfo_fill_record(opened, *nodes.back(), record))
            return too_long;
        const rev_detail& detail = rev_load_details(opened, *nodes.back());
        const bool long_form = options & VESK_REVISION_LONG_DATE;
        store_number(branches, record.branches);
        store_number(locks, record.locks);
        store_number(level, record.level);
        store_number(sequence, record.sequence);
        store_text(number, record.revision);
        store_text(checked_in, info_time_text(detail.checkin_time, long_form));
        store_text(workfile_time, info_time_text(detail.workfile_time, long_form));
        return VESK_OK;
    };
    const auto describe = [&] {
        const result code = with_revision(handle, text_or_empty(archive), revision, fill);
        return by_index && code == VESK_E_ARCHIVE_EMPTY ? VESK_E_NO_REVISION : code;
    };
    return api_frame("VeskGetRevisionInfoVB",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::pointee(branches), traced::pointee(locks), traced::pointee(level),
                      traced::address(checked_in), traced::address(workfile_time),
                      traced::pointee(sequence), traced::address(number), traced::number(index),
                      traced::flags(options)},
                     describe);
}

int16_t VeskGetRevisionInfo2(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                             char** author, char** versions, char** groups, char** lockers,
                             char** description, char* buffer, uint16_t size, void* reserved)
{
    const auto fill = [&](arc_context& opened, rev_node& node) {
        yield_to_host();
        const rev_detail& detail = rev_load_details(opened, node);
        const bool has_author = log_find_tag(opened.records_of(node), tag::author).has_value();
        const packed_item items[] = {
            {author, has_author ? detail.author + '\0' : ""},
            {description,
             description && detail.description ? rev_description(opened, node) + '\0' : ""},
            {lockers, as_list(revinfo_lockers(opened, node.number))},
            {groups, as_list(revinfo_groups(opened, node.number))},
            {versions, as_list(revinfo_versions(opened, node.number))},
        };
        return pack_items(items, {buffer, size});
    };
    const auto describe = [&]() -> result {
        if (!buffer || !(author || versions || groups || lockers || description))
            return VESK_E_INVALID_PARAMETER;
        return with_revision(handle, text_or_empty(archive), revision, fill);
    };
    return api_frame("VeskGetRevisionInfo2",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::address(author), traced::address(versions), traced::address(groups),
                      traced::address(lockers), traced::address(description),
                      traced::address(buffer), traced::number(size), traced::address(reserved)},
                     describe);
}

int16_t VeskRevTreeInfo(ARCHIVEHANDLE handle, const char* archive, REVTREENODE** list,
                        VESK_FLAGS build)
{
    const auto build_or_free = [&]() -> result {
        if (!list)
            return VESK_E_INVALID_PARAMETER;
        if (!build) {
            revtree_free(*list);
            return VESK_OK;
        }
        *list = nullptr;
        std::vector<tree_entry> entries;
        const result code =
            with_archive(handle, text_or_empty(archive), {}, [&](arc_context& opened) {
                auto built = revtree_build(opened);
                if (built)
                    entries = std::move(*built);
                return built.error();
            });
        if (code == VESK_OK)
            *list = make_node_list(entries);
        return code;
    };
    return api_frame("VeskRevTreeInfo",
                     {traced::handle(handle), traced::text(archive), traced::address(list),
                      traced::flags(build)},
                     build_or_free);
}
