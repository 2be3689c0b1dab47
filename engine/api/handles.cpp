// Opening and closing archive handles, and the two questions about archives' names.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/framework/naming/naming.h"
#include "engine/services/programs/dos_box.h"
#include "platform/paths.h"

using namespace vesk;

namespace {

result copy_path_if_wanted(std::string_view path, char* buffer, std::size_t size)
{
    return buffer && size != 0 ? copy_text(platform::host_path(path), buffer, size) : VESK_OK;
}

// Takes neither a share mode nor a block-file handle, so it answers for any archive that is open.
result test_signature(std::string_view path, int16_t& answer)
{
    const auto file = platform::file::open(path);
    if (!file)
        return VESK_E_ARCHIVE_NOT_FOUND;
    char bytes[signature_size];
    answer = file.read(bytes, sizeof bytes) == signature_size &&
             is_archive_signature({bytes, sizeof bytes});
    return VESK_OK;
}

} // namespace

int16_t VeskOpenArchive(const char* name, char* workfile, uint16_t workfile_size, char* archive,
                        uint16_t archive_size, VESK_FLAGS options, ARCHIVEHANDLE* handle)
{
    const auto copy_paths = [&](const arc_context& opened) {
        const result first = copy_path_if_wanted(opened.workfile_path, workfile, workfile_size);
        const result second = copy_path_if_wanted(opened.path, archive, archive_size);
        return first != VESK_OK ? first : second;
    };
    const auto open = [&]() -> result {
        if (!handle)
            return VESK_E_INVALID_PARAMETER;
        *handle = VESK_NO_HANDLE;
        const archive_use use{.intent = options & VESK_OPEN_UPDATE ? archive_intent::change
                                                                   : archive_intent::read,
                              .naming = VESK_NAME_ARCHIVE_EXISTS | VESK_NAME_INTO_DIRECTORY};
        const auto opened =
            open_archive_handle(split_archive_argument(text_or_empty(name)), use, copy_paths);
        if (opened)
            *handle = *opened;
        return opened.error();
    };
    return api_frame("VeskOpenArchive",
                     {traced::text(name), traced::address(workfile), traced::number(workfile_size),
                      traced::address(archive), traced::number(archive_size),
                      traced::flags(options), traced::address(handle)},
                     open);
}

int16_t VeskCloseArchive(ARCHIVEHANDLE handle)
{
    return api_frame("VeskCloseArchive", {traced::handle(handle)},
                     [&] { return close_archive_handle(handle); });
}

int16_t VeskCancelUpdate(ARCHIVEHANDLE handle)
{
    return api_frame("VeskCancelUpdate", {traced::handle(handle)},
                     [&] { return cancel_archive_handle(handle); });
}

int16_t VeskCloseAll()
{
    return api_frame("VeskCloseAll", {}, [] {
        const result code = close_all_archives();
        ExecDosCleanup();
        api_start_afresh();
        return code;
    });
}

int16_t VeskIsArchive(const char* path, int16_t* answer)
{
    return entry_frame([&]() -> result {
        api_trace("VeskIsArchive", {traced::text(path), traced::address(answer)});
        if (!answer)
            return VESK_E_INVALID_PARAMETER;
        *answer = 0;
        return path ? test_signature(path, *answer) : VESK_E_INVALID_PARAMETER;
    });
}

int16_t VeskComputeArchiveName(const char* workfile, char* buffer, uint16_t size)
{
    const auto compute = [&]() -> result {
        if (!buffer || text_or_empty(workfile).empty())
            return VESK_E_INVALID_PARAMETER;
        const auto files = compute_files("", workfile, 0);
        return files ? copy_text(platform::host_path(files->archive), buffer, size) : files.error();
    };
    return api_frame("VeskComputeArchiveName",
                     {traced::text(workfile), traced::address(buffer), traced::number(size)},
                     compute);
}
