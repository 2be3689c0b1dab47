// Promoting, the promotion tree, and an archive's group assignments.
#include "engine/framework/promotion.h"

#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/info_values.h"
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
        const int wanted = std::exchange(*count, 0);
        const auto copy = [&](const arc_context& opened) -> result {
            const result code = copy_named_revisions(opened.groups, text_or_empty(group), wanted,
                                                     *count, {buffer, size});
            return code == VESK_OK && *count == 0 ? VESK_E_PROMO_NO_NODE : code;
        };
        return with_archive(handle, text_or_empty(archive), {.scope = read_scope::header}, copy);
    });
}
