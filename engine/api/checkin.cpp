// Checking workfiles in, and creating archives.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/options.h"
#include "engine/commands/checkin/create_archive.h"
#include "engine/commands/checkin/put.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/identity.h"
#include "engine/services/text/bytes.h"

using namespace vesk;

const char* put_mask = nullptr;
const char* accessListOverride = nullptr;

namespace {

after_put workfile_use_of(VESK_FLAGS options)
{
    if (options & VESK_PUT_KEEP_LOCKED)
        return after_put::keep_locked;
    if (options & VESK_PUT_KEEP_UNLOCKED)
        return after_put::keep_unlocked;
    return options & VESK_PUT_DELETE_WORKFILE ? after_put::delete_workfile
                                              : after_put::as_configured;
}

std::string attribute_entry(const void* counted)
{
    const auto* bytes = static_cast<const char*>(counted);
    return bytes ? std::string(bytes + sizeof(std::uint16_t), get_le16(bytes)) : "";
}

// The answers and settings that the options of a check-in change, for as long as it lives.
class put_switches {
public:
    explicit put_switches(VESK_FLAGS options)
        : yes_(switch_for_call(affirmative, options, VESK_PUT_YES)),
          no_(switch_for_call(negative, options, VESK_PUT_NO)),
          create_(switch_for_call(settings.autoCreate, options, VESK_PUT_AUTOCREATE,
                                  VESK_PUT_NO_AUTOCREATE)),
          message_(switch_for_call(settings.delMsgFile, options, VESK_PUT_DELETE_MESSAGE,
                                   VESK_PUT_KEEP_MESSAGE))
    {
        if (!(options & (VESK_PUT_FORCE | VESK_PUT_NO_FORCE)))
            return;
        const answer forced = options & VESK_PUT_NO_FORCE ? answer::no : answer::yes;
        older_.emplace(query::older_than_parent, forced);
        unchanged_.emplace(query::unchanged_workfile, forced);
    }

private:
    scoped_value<std::int16_t> yes_, no_, create_, message_;
    std::optional<forced_answer> older_, unchanged_;
};

} // namespace

int16_t VeskPutRevision(ARCHIVEHANDLE handle, const char* user, const char* archive,
                        const char* workfile, const char* revision, const char* description,
                        const char* archive_description, const char* version, const char* group,
                        const void* attribute, uint16_t unused, VESK_FLAGS options)
{
    const auto put = [&] {
        const acting_user author(user && *user ? user : nullptr);
        const put_switches switches(options);
        put_order order{.request{.description = optional_text(description),
                                 .version = std::string(text_or_empty(version)),
                                 .group = std::string(text_or_empty(group)),
                                 .attribute = attribute_entry(attribute),
                                 .column_mask = optional_text(put_mask),
                                 .workfile_use = workfile_use_of(options),
                                 .version_on_branch = (options & VESK_PUT_FLOATING_VERSION) != 0,
                                 .new_branch = (options & VESK_PUT_NEW_BRANCH) != 0,
                                 .ignore_white = (options & VESK_PUT_IGNORE_WHITE) != 0,
                                 .no_prompt = (options & VESK_PUT_NO_PROMPT) != 0},
                        .revision = revision,
                        .archive_description = optional_text(archive_description),
                        .access_list = optional_text(accessListOverride)};
        if (handle == VESK_NO_HANDLE)
            return put_by_name(combine_arguments(text_or_empty(archive), text_or_empty(workfile)),
                               order);
        order.request.workfile = inner_workfile(text_or_empty(workfile));
        return put_by_handle(handle, order);
    };
    return api_frame("VeskPutRevision",
                     {traced::handle(handle), traced::text(user), traced::text(archive),
                      traced::text(workfile), traced::text(revision), traced::text(description),
                      traced::text(archive_description), traced::text(version), traced::text(group),
                      traced::counted_text(attribute), traced::number(unused),
                      traced::flags(options)},
                     put);
}

int16_t VeskCreateArchive(const char* archive, const char* workfile, const char* description,
                          const char* access_list, const char* owner, VESK_FLAGS options)
{
    const auto create = [&] {
        const auto yes = switch_for_call(affirmative, options, VESK_CREATE_OVERWRITE);
        const auto no = switch_for_call(negative, options, VESK_CREATE_NO_OVERWRITE);
        const auto path = switch_for_call(settings.ignorePath, options, VESK_CREATE_IGNORE_PATH);
        const auto protection =
            switch_for_call(settings.wrtProtArchive, options, 0, VESK_CREATE_NO_WRITE_PROTECT);

        const archive_names both = split_archive_argument(text_or_empty(workfile));
        const bool names_archive = text_or_empty(archive).empty() && !both.workfile.empty();
        return create_archives(
            {.names = names_archive ? both
                                    : combine_arguments(text_or_empty(archive),
                                                        inner_workfile(text_or_empty(workfile))),
             .description = optional_text(description),
             .access_list = optional_text(access_list),
             .owner = optional_text(owner),
             .require_input = (options & VESK_CREATE_NO_PROMPT) != 0});
    };
    return api_frame("VeskCreateArchive",
                     {traced::text(archive), traced::text(workfile), traced::text(description),
                      traced::text(access_list), traced::text(owner), traced::flags(options)},
                     create);
}
