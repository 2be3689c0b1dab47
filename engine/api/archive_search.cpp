// Searches for archives. A search finds all its names when it begins, and hands out one at a time.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/framework/naming/archive_dirs.h"
#include "platform/paths.h"

using namespace vesk;

namespace {

struct archive_search {
    std::vector<std::string> names; // empty in a free slot
    std::size_t handed_out = 0;
};

// A handle is an index.
std::vector<archive_search> search_table;

archive_search* search_of(VESKSEARCHHANDLE handle)
{
    return handle < search_table.size() && !search_table[handle].names.empty()
               ? &search_table[handle]
               : nullptr;
}

// The highest free slot, or else a new one.
outcome<VESKSEARCHHANDLE> free_slot()
{
    for (std::size_t slot = search_table.size(); slot-- > 0;)
        if (search_table[slot].names.empty())
            return static_cast<VESKSEARCHHANDLE>(slot);
    if (search_table.size() == UINT16_MAX)
        return failure{VESK_E_NO_HANDLES};
    search_table.emplace_back();
    return static_cast<VESKSEARCHHANDLE>(search_table.size() - 1);
}

result archive_search_next(archive_search& search, char* buffer, std::size_t size)
{
    if (search.handed_out == search.names.size())
        return VESK_E_NO_MORE_FILES;
    const result copied =
        copy_text(platform::host_path(search.names[search.handed_out]), buffer, size);
    if (copied == VESK_OK)
        ++search.handed_out;
    return copied;
}

// The slot is chosen last, because a callback may begin or end searches while the names are found.
result archive_search_begin(VESKSEARCHHANDLE& handle, const char* pattern, char* buffer,
                            std::size_t size)
{
    archive_search search{vesk::vcs_expand(optional_text(pattern), {.archives = true})};
    if (search.names.empty())
        return VESK_E_FILE_NOT_FOUND;
    if (const result error = archive_search_next(search, buffer, size))
        return error;
    const auto slot = free_slot();
    if (slot) {
        search_table[*slot] = std::move(search);
        handle = *slot;
    }
    return slot.error();
}

} // namespace

int16_t VeskFindFirstArchive(VESKSEARCHHANDLE* search, const char* pattern, char* buffer,
                             uint16_t size)
{
    const traced_arguments arguments{traced::address(search), traced::text(pattern),
                                     traced::address(buffer), traced::number(size)};
    return api_frame("VeskFindFirstArchive", arguments, [&] {
        return search ? archive_search_begin(*search, pattern, buffer, size)
                      : VESK_E_INVALID_PARAMETER;
    });
}

int16_t VeskFindNextArchive(VESKSEARCHHANDLE search, char* buffer, uint16_t size)
{
    const traced_arguments arguments{traced::handle(search), traced::address(buffer),
                                     traced::number(size)};
    return api_frame("VeskFindNextArchive", arguments, [&] {
        archive_search* open = search_of(search);
        return open ? archive_search_next(*open, buffer, size) : VESK_E_INVALID_PARAMETER;
    });
}

int16_t VeskEndArchiveSearch(VESKSEARCHHANDLE search)
{
    return api_frame("VeskEndArchiveSearch", {traced::handle(search)}, [&] {
        archive_search* open = search_of(search);
        if (!open)
            return VESK_E_INVALID_PARAMETER;
        *open = {};
        return VESK_OK;
    });
}
