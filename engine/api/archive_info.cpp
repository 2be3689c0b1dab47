// Reading and changing the values of an archive's header.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/info_values.h"
#include "engine/commands/change/change.h"
#include "engine/commands/handles/archive_lists.h"
#include "platform/paths.h"

#include <cstddef>

using namespace vesk;

static_assert(sizeof(ARCHIVEINFO) == 40 && offsetof(ARCHIVEINFO, texts) == 38);

namespace {

// An archive notes when these two are off, and the host is told when they are on.
constexpr arc_flags inverted_attributes = arc_flag::no_expand_keywords | arc_flag::no_translate;

constexpr int16_t not_stored = -1;

// How the information shows a value that the archive may lack: as an empty text.
std::string_view shown(const std::optional<std::string>& value)
{
    return value ? std::string_view(*value) : std::string_view();
}

result with_header(ARCHIVEHANDLE handle, const char* name, archive_work work)
{
    return with_archive(handle, text_or_empty(name), {.scope = read_scope::header}, work);
}

result fill_archive_info(const arc_context& archive, ARCHIVEINFO* info, std::size_t size)
{
    if (!info)
        return VESK_E_INVALID_PARAMETER;
    if (size < sizeof *info)
        return VESK_E_BUFFER_OVERFLOW;

    const record_time created(archive.created);
    const auto& [first, last, start, step] = archive.renumbering;
    *info = {static_cast<uint16_t>(archive.revision_count),
             static_cast<uint16_t>(archive.locks.size()),
             static_cast<uint16_t>(archive.attributes ^ inverted_attributes),
             archive.record_length,
             created.date,
             created.time,
             first,
             last,
             start,
             step};

    char* const texts = reinterpret_cast<char*>(info) + offsetof(ARCHIVEINFO, texts);
    std::size_t used = 0;
    bool all_fit = true;
    const auto add = [&](std::string_view text) {
        all_fit = all_fit && sizeof *info + used + text.size() + 1 < size;
        if (!all_fit)
            return not_stored;
        store_text(texts + used, text);
        return static_cast<int16_t>(std::exchange(used, used + text.size() + 1));
    };
    info->archive = add(platform::host_path(archive.path));
    info->workfile = add(archive.workfile);
    info->owner = add(shown(archive.owner));
    info->access_list = add(shown(archive.access_list));
    info->comment_prefix = add(shown(archive.comment_prefix));
    info->newline = add(shown(archive.newline));
    info->column_mask = add(shown(archive.column_mask));
    return all_fit ? VESK_OK : VESK_E_BUFFER_OVERFLOW;
}

// Makes the request for those values that are not the archive's own already, compared as the
// information shows them: a value written back as it was read is no change, and needs no right,
// also where the archive lacks it.
result change_what_differs(arc_context& archive, arc_change_req request)
{
    bool differs = false;
    const auto keep_if_new = [&](auto& wanted, const auto& present) {
        if (wanted == present)
            wanted.reset();
        differs = differs || wanted.has_value();
    };
    keep_if_new(request.reclen, archive.record_length);
    keep_if_new(request.renumber_parsed, archive.renumbering);
    keep_if_new(request.workfile_name, archive.workfile);
    keep_if_new(request.owner, shown(archive.owner));
    keep_if_new(request.access_list, shown(archive.access_list));
    keep_if_new(request.comment_prefix, shown(archive.comment_prefix));
    keep_if_new(request.newline, shown(archive.newline));
    keep_if_new(request.column_mask, shown(archive.column_mask));

    if (request.attr_set != archive.attributes)
        request.attr_clear = ~request.attr_set;
    else if (differs)
        request.attr_set = 0;
    else
        return VESK_OK;
    return vcs_change_archive(archive, request);
}

} // namespace

int16_t VeskGetArchiveInfo(ARCHIVEHANDLE handle, const char* archive, ARCHIVEINFO* info,
                           uint16_t size)
{
    const auto fill = [&](const arc_context& opened) {
        return fill_archive_info(opened, info, size);
    };
    return api_frame("VeskGetArchiveInfo",
                     {traced::handle(handle), traced::text(archive), traced::address(info),
                      traced::number(size)},
                     [&] { return with_header(handle, archive, fill); });
}

int16_t VeskGetArchiveInfoVB1(ARCHIVEHANDLE handle, const char* archive, int16_t* revisions,
                              int16_t* locks, char* path, char* workfile, char* owner,
                              char* access_list, char* created, int16_t* check_lock,
                              int16_t* write_protect, int16_t* exclusive_lock,
                              int16_t* expand_keywords, int16_t* translate, int16_t* compress_delta,
                              int16_t* compress_work_image, VESK_FLAGS options)
{
    const auto fill = [&](const arc_context& opened) {
        store_number(revisions, opened.revision_count);
        store_number(locks, opened.locks.size());
        store_text(path, platform::host_path(opened.path));
        store_text(workfile, opened.workfile);
        store_text(owner, shown(opened.owner));
        store_text(access_list, shown(opened.access_list));
        store_text(created, info_time_text(opened.created, options & VESK_ARCHIVE_LONG_DATE));

        const int attributes = opened.attributes ^ inverted_attributes;
        store_number(check_lock, attributes & VESK_ATTR_CHECKLOCK);
        store_number(write_protect, attributes & VESK_ATTR_WRITEPROTECT);
        store_number(exclusive_lock, attributes & VESK_ATTR_EXCLUSIVELOCK);
        store_number(expand_keywords, attributes & VESK_ATTR_EXPANDKEYWORDS);
        store_number(translate, attributes & VESK_ATTR_TRANSLATE);
        store_number(compress_delta, attributes & VESK_ATTR_COMPRESSDELTA);
        store_number(compress_work_image, attributes & VESK_ATTR_COMPRESSWORKIMAGE);
        return VESK_OK;
    };
    return api_frame("VeskGetArchiveInfoVB1",
                     {traced::handle(handle), traced::text(archive), traced::pointee(revisions),
                      traced::pointee(locks), traced::address(path), traced::address(workfile),
                      traced::address(owner), traced::address(access_list),
                      traced::address(created), traced::pointee(check_lock),
                      traced::pointee(write_protect), traced::pointee(exclusive_lock),
                      traced::pointee(expand_keywords), traced::pointee(translate),
                      traced::pointee(compress_delta), traced::pointee(compress_work_image),
                      traced::flags(options)},
                     [&] { return with_header(handle, archive, fill); });
}

int16_t VeskGetArchiveInfoVB2(ARCHIVEHANDLE handle, const char* archive, int16_t* record_length,
                              int16_t* renumber_first, int16_t* renumber_last,
                              int32_t* renumber_start, int32_t* renumber_step, char* comment_prefix,
                              char* newline, char* column_mask)
{
    const auto fill = [&](const arc_context& opened) {
        store_number(record_length, opened.record_length);
        store_number(renumber_first, opened.renumbering.first_column);
        store_number(renumber_last, opened.renumbering.last_column);
        store_number(renumber_start, opened.renumbering.start);
        store_number(renumber_step, opened.renumbering.step);
        store_text(comment_prefix, shown(opened.comment_prefix));
        store_text(newline, shown(opened.newline));
        store_text(column_mask, shown(opened.column_mask));
        return VESK_OK;
    };
    return api_frame("VeskGetArchiveInfoVB2",
                     {traced::handle(handle), traced::text(archive), traced::pointee(record_length),
                      traced::pointee(renumber_first), traced::pointee(renumber_last),
                      traced::long_pointer(renumber_start), traced::long_pointer(renumber_step),
                      traced::address(comment_prefix), traced::address(newline),
                      traced::address(column_mask)},
                     [&] { return with_header(handle, archive, fill); });
}

int16_t VeskChangeArchiveInfo(ARCHIVEHANDLE handle, const char* archive, uint16_t attributes,
                              uint16_t record_length, uint16_t renumber_first,
                              uint16_t renumber_last, int32_t renumber_start, int32_t renumber_step,
                              const char* workfile, const char* owner, const char* access_list,
                              const char* comment_prefix, const char* newline,
                              const char* column_mask)
{
    const auto change = [&](arc_context& opened) {
        return change_what_differs(
            opened, {.attr_set = static_cast<arc_flags>(attributes ^ inverted_attributes),
                     .workfile_name = optional_text(workfile),
                     .comment_prefix = optional_text(comment_prefix),
                     .newline = optional_text(newline),
                     .owner = optional_text(owner),
                     .access_list = optional_text(access_list),
                     .reclen = record_length,
                     .column_mask = optional_text(column_mask),
                     .renumber_parsed = renumber_rec{renumber_first, renumber_last, renumber_start,
                                                     renumber_step}});
    };
    constexpr archive_use use{archive_intent::change, read_scope::header};
    return api_frame("VeskChangeArchiveInfo",
                     {traced::handle(handle), traced::text(archive), traced::number(attributes),
                      traced::number(record_length), traced::number(renumber_first),
                      traced::number(renumber_last), traced::number(renumber_start),
                      traced::number(renumber_step), traced::text(workfile), traced::text(owner),
                      traced::text(access_list), traced::text(comment_prefix),
                      traced::text(newline), traced::text(column_mask)},
                     [&] { return with_archive(handle, text_or_empty(archive), use, change); });
}
