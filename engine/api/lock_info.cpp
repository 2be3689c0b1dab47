// Listing the locks of an archive.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/info_values.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/text/name_list.h"

using namespace vesk;

static_assert(sizeof(LOCKINFO) == 3 * sizeof(char*));

namespace {

struct lock_query {
    ARCHIVEHANDLE handle;
    const char* archive;
    const char* revision;
    const char* users;
};

// Hands the locks that a query selects to `deliver`.
result get_lock_info(const lock_query& query,
                     function_ref<result(std::span<const lock_rec>)> deliver)
{
    const rev_argument revision = rev_arg_kind(query.revision);
    const bool on_one_revision =
        !text_or_empty(query.revision).empty() || !revision.text_or_empty().empty();
    const auto select = [&](arc_context& archive) -> result {
        if (!archive.has_revisions())
            return VESK_E_ARCHIVE_EMPTY;
        if (archive.locks.empty())
            return VESK_E_NOT_LOCKED;
        const auto node = find_revision_node(archive, revision);
        if (!node)
            return node.error();
        std::vector<lock_rec> locks = archive.locks;
        std::erase_if(locks, [&](const lock_rec& lock) {
            return (on_one_revision && lock.revision != (*node)->number) ||
                   !name_in_list(lock.user, text_or_empty(query.users), user_name_case());
        });
        return deliver(locks);
    };
    return with_archive(query.handle, text_or_empty(query.archive),
                        {.scope = rev_read_depth(query.revision)}, select);
}

// The entry goes to the front of the room and its texts to the back.
result append_lock_entry(const lock_rec& lock, std::span<char>& room)
{
    const std::string texts[] = {rev_to_string(lock.revision), rev_to_string(lock.target),
                                 lock.user};
    std::size_t needed = sizeof(LOCKINFO);
    for (const std::string& text : texts)
        needed += text.size() + 1;
    if (needed > room.size())
        return VESK_E_BUFFER_OVERFLOW;

    const auto place = [&](const std::string& text) {
        room = room.first(room.size() - text.size() - 1);
        char* const start = room.data() + room.size();
        store_text(start, text);
        return start;
    };
    const LOCKINFO entry{place(texts[0]), place(texts[1]), place(texts[2])};
    *reinterpret_cast<LOCKINFO*>(room.data()) = entry;
    room = room.subspan(sizeof entry);
    return VESK_OK;
}

} // namespace

int16_t VeskGetLockInfo(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                        const char* users, int16_t* count, LOCKINFO* buffer, uint16_t size)
{
    const auto list = [&]() -> result {
        if (!count || !buffer)
            return VESK_E_INVALID_PARAMETER;
        const int wanted = std::exchange(*count, 0);
        return get_lock_info({handle, archive, revision, users}, [&](auto locks) -> result {
            std::span room(reinterpret_cast<char*>(buffer), size);
            for (; *count < wanted && *count < std::ssize(locks); ++*count)
                if (const result overflow = append_lock_entry(locks[*count], room))
                    return overflow;
            return VESK_OK;
        });
    };
    return api_frame("VeskGetLockInfo",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::text(users), traced::pointee(count), traced::address(buffer),
                      traced::number(size)},
                     list);
}

int16_t VeskGetLockInfoVB(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                          const char* users, char* locked_revision, char* new_revision, char* user,
                          uint16_t index, VESK_FLAGS unused)
{
    const auto fill = [&](std::span<const lock_rec> locks) {
        const std::size_t wanted = text_or_empty(revision).empty() ? index : 0;
        if (wanted >= locks.size())
            return VESK_E_NO_REVISION;
        store_text(locked_revision, rev_to_string(locks[wanted].revision));
        store_text(new_revision, rev_to_string(locks[wanted].target));
        store_text(user, locks[wanted].user);
        return VESK_OK;
    };
    return api_frame("VeskGetLockInfoVB",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::text(users), traced::address(locked_revision),
                      traced::address(new_revision), traced::address(user), traced::number(index),
                      traced::flags(unused)},
                     [&] {
                         return get_lock_info({handle, archive, revision, users}, fill);
                     });
}
