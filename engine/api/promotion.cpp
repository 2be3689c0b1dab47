// Promoting, the promotion tree, and an archive's group assignments.
#include "engine/framework/promotion.h"

#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/change/promote.h"
#include "engine/commands/handles/archive_lists.h"

using namespace vesk;

namespace {

result promote_archives(ARCHIVEHANDLE handle, std::string_view argument, const std::string& group,
                        answer across_branches)
{
    constexpr archive_use use{archive_intent::change, read_scope::header};
    const auto promote = [&](arc_context& archive) {
        return vcs_promote(archive, group, across_branches);
    };
    if (handle != VESK_NO_HANDLE)
        return with_handle(handle, use, promote);
    const auto list = list_archives(split_archive_argument(argument),
                                    {.workfile_wildcard = without_directory::literal});
    return for_each_archive(list, use, {.unopened = failed_open::go_on}, promote);
}

// The list in the buffer is whole after each pair, and `count` says how many it holds.
result copy_assignments(const arc_context& archive, std::string_view group, int wanted,
                        int16_t& count, std::span<char> room)
{
    for (const auto& [name, revision] : archive.groups) {
        if (count >= wanted || name.empty() || (!group.empty() && name != group))
            continue;
        const std::string pair = rev_to_string(revision) + '\0' + name + '\0';
        if (const result error = copy_text(pair, room.data(), room.size()))
            return error;
        room = room.subspan(pair.size());
        ++count;
    }
    return count > 0 ? VESK_OK : VESK_E_PROMO_NO_NODE;
}

} // namespace

int16_t VeskPromote(ARCHIVEHANDLE handle, const char* archive, const char* group)
{
    return VeskPromoteRevision(handle, archive, group, 0);
}

int16_t VeskPromoteRevision(ARCHIVEHANDLE handle, const char* archive, const char* group,
                            VESK_FLAGS options)
{
    const traced_arguments arguments{traced::handle(handle), traced::text(archive),
                                     traced::text(group), traced::flags(options)};
    return api_frame("VeskPromoteRevision", arguments, [&] {
        const answer across_branches = options & VESK_PROMOTE_NO_CROSS ? answer::no
                                       : options & VESK_PROMOTE_CROSS  ? answer::yes
                                                                       : answer::ask;
        return group ? promote_archives(handle, text_or_empty(archive), group, across_branches)
                     : VESK_E_INVALID_PARAMETER;
    });
}

int16_t VeskAddPromoteTreeNode(const char* group, const char* parent)
{
    return api_frame("VeskAddPromoteTreeNode", {traced::text(group), traced::text(parent)}, [&] {
        return group && parent ? promo_add_node(group, parent) : VESK_E_INVALID_PARAMETER;
    });
}

int16_t VeskVerifyPromoTree()
{
    return api_frame("VeskVerifyPromoTree", {}, [] { return promo_verify_tree(); });
}

int16_t VeskGetPromoParent(char* buffer, uint16_t size, const char* group)
{
    const traced_arguments arguments{traced::address(buffer), traced::number(size),
                                     traced::text(group)};
    return api_frame("VeskGetPromoParent", arguments, [&]() -> result {
        if (!buffer || !group)
            return VESK_E_INVALID_PARAMETER;
        const auto parent = promo_get_parent(group);
        return parent ? copy_text(*parent, buffer, size) : parent.error();
    });
}

int16_t VeskVerifyPromoTreeNodeExist(const char* group, int16_t* status)
{
    return api_frame("VeskVerifyPromoTreeNodeExist", {traced::text(group), traced::address(status)},
                     [&] {
                         if (!group || !status)
                             return VESK_E_INVALID_PARAMETER;
                         *status = static_cast<int16_t>(promo_node_status(group));
                         return VESK_OK;
                     });
}

int16_t VeskGroupToRevision(ARCHIVEHANDLE handle, const char* archive, const char* group,
                            int16_t* count, char* buffer, uint16_t size)
{
    const traced_arguments arguments{traced::handle(handle),  traced::text(archive),
                                     traced::text(group),     traced::pointee(count),
                                     traced::address(buffer), traced::number(size)};
    return api_frame("VeskGroupToRevision", arguments, [&]() -> result {
        if (!count || !buffer)
            return VESK_E_INVALID_PARAMETER;
        const int wanted = text_or_empty(group).empty() ? *count : 1;
        *count = 0;
        return with_archive(handle, text_or_empty(archive), {.scope = read_scope::header},
                            [&](const arc_context& opened) {
                                return copy_assignments(opened, text_or_empty(group), wanted,
                                                        *count, {buffer, size});
                            });
    });
}
