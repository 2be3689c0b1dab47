// Deleting revisions, and compressing archives.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/commands/history/compress_archive.h"
#include "engine/commands/history/delete_revisions.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/questions.h"

using namespace vesk;

static_assert(sizeof(delete_req) == 3 * sizeof(char*) + sizeof(int16_t));

int16_t VeskDeleteRevision(ARCHIVEHANDLE handle, const char* archive, const char* range,
                           VESK_FLAGS options)
{
    const traced_arguments arguments = {traced::handle(handle), traced::text(archive),
                                        traced::text(range), traced::flags(options)};
    return api_frame("VeskDeleteRevision", arguments, [&]() -> result {
        // Any answer but yes has the host asked, whatever `affirmative` says.
        const forced_answer confirmation(query::delete_revisions,
                                         callback_registered(VESK_CB_QUESTION) ? answer::no
                                                                               : answer::yes);
        const rev_argument wanted = rev_arg_kind(range);
        if (handle != VESK_NO_HANDLE)
            return VESK_E_INVALID_PARAMETER;
        if (text_or_empty(range).empty()) // DEFAULTVERSION may be a number here
            return delete_from_archives(text_or_empty(archive), std::nullopt, spec_kind::any);
        return delete_from_archives(text_or_empty(archive), wanted.text_or_empty(), wanted.kind);
    });
}

int16_t vcs_delete(delete_req request)
{
    return entry_frame([&] {
        const auto range = optional_text(request.range);
        const bool is_label = !range || request.range_kind == VESK_MARK_VERSION;
        return vesk::vcs_delete({text_or_empty(request.name), text_or_empty(request.second_name),
                                 range, is_label ? spec_kind::version : spec_kind::any});
    });
}

int16_t logfile_compress(const char* name, int16_t expand, int16_t leave_work_images,
                         int16_t leave_deltas)
{
    return entry_frame([&] {
        return vesk::logfile_compress(text_or_empty(name),
                                      {expand != 0, leave_work_images != 0, leave_deltas != 0});
    });
}
