// Checking revisions out.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/options.h"
#include "engine/archive/text/keywords.h"
#include "engine/commands/checkout/get.h"
#include "engine/commands/date_arguments.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/framework/identity.h"

using namespace vesk;

static_assert(sizeof(KEYWORDINFO) == 18 + 7 * sizeof(const char*));

namespace {

kw_info keywords_from(const KEYWORDINFO& record)
{
    return {.strip = record.strip != 0,
            .archive = optional_text(record.archive),
            .workfile = optional_text(record.workfile),
            .revision = optional_text(record.revision),
            .author = optional_text(record.author),
            .comment_prefix = std::string(text_or_empty(record.comment_prefix))};
}

get_request request_from(VESK_FLAGS options)
{
    return {.lock = (options & VESK_GET_LOCK) != 0,
            .only_if_newer = (options & VESK_GET_IF_NEWER) != 0,
            .to_stdout = (options & VESK_GET_TO_STDOUT) != 0,
            .keep_time = (options & VESK_GET_KEEP_TIME) != 0,
            .writable = (options & VESK_GET_WRITABLE) != 0};
}

// These answers outlast the call.
void force_answers(VESK_FLAGS options)
{
    if (options & VESK_GET_LOCK)
        set_query_answer(query::additional_lock,
                         answer_of(options, VESK_GET_MULTILOCK, VESK_GET_NO_MULTILOCK));
    set_query_answer(query::writable_workfile,
                     answer_of(options, VESK_GET_OVERWRITE, VESK_GET_NO_OVERWRITE));
    set_query_answer(query::lock_makes_branch,
                     answer_of(options, VESK_GET_BRANCH, VESK_GET_NO_BRANCH));
}

result get_from(ARCHIVEHANDLE handle, const archive_names& names, read_scope scope,
                get_request request)
{
    const archive_use use{request.lock ? archive_intent::change : archive_intent::read, scope,
                          VESK_NAME_ARCHIVE_EXISTS | VESK_NAME_INTO_DIRECTORY};
    if (handle == VESK_NO_HANDLE)
        return get_by_name(names, use, request);
    request.workfile = names.workfile;
    return with_handle(handle, use, [&](arc_context& opened) { return vcs_get(opened, request); });
}

} // namespace

int16_t VeskGetRevision(ARCHIVEHANDLE handle, const char* archive, const char* workfile,
                        const char* revision, const char* before_date, const char* from_date,
                        const char* user, const char* group, const KEYWORDINFO* keywords,
                        VESK_FLAGS options)
{
    const auto get = [&]() -> result {
        get_request request = request_from(options);
        request.group = text_or_empty(group);
        if (revision || user || request.group.empty()) {
            const rev_argument wanted = rev_arg_kind(revision);
            request.revision = wanted.text_or_empty();
            request.kind = wanted.kind;
        }
        if ((options & VESK_GET_MULTILOCK) && (options & VESK_GET_NO_MULTILOCK))
            return VESK_E_INVALID_PARAMETER;

        const acting_user locker(request.lock && user && *user ? user : nullptr);
        force_answers(options);
        request.date_cutoff =
            date_argument(text_or_empty(before_date), date_fill::latest).value_or(end_of_time);
        request.date_from =
            date_argument(text_or_empty(from_date), date_fill::earliest).value_or(0);
        const kw_info expansion = keywords ? keywords_from(*keywords) : kw_info();
        request.keywords = keywords ? &expansion : nullptr;

        return get_from(
            handle,
            combine_arguments(text_or_empty(archive), inner_workfile(text_or_empty(workfile))),
            rev_read_depth(revision), request);
    };
    return api_frame("VeskGetRevision",
                     {traced::handle(handle), traced::text(archive), traced::text(workfile),
                      traced::text(revision), traced::text(before_date), traced::text(from_date),
                      traced::text(user), traced::text(group), traced::address(keywords),
                      traced::flags(options)},
                     get);
}
