#include "engine/commands/history/rewritten_archive.h"

#include "engine/commands/journal/journal.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/naming/naming.h"
#include "engine/framework/triggers.h"

namespace vesk {

result with_rewritten_archive(std::string_view name, std::string_view second_name,
                              function_ref<result(open_archive&)> work)
{
    if (name.empty() && second_name.empty())
        return VESK_E_INVALID_PARAMETER;
    const auto files = compute_files(name, second_name, VESK_NAME_ARCHIVE_EXISTS);
    if (!files)
        return err_result_code(files.error());

    open_archive archive(files->archive, archive_mode::rewrite, read_scope::everything);
    archive.context().workfile_path = files->workfile;
    const result code = work(archive);
    if (!archive.committed())
        archive.close();
    return err_result_code(code);
}

void commit_rewrite(open_archive& archive, function_ref<void()> report, std::string_view command,
                    std::initializer_list<std::uint32_t> changes)
{
    arc_context& context = archive.context();
    context.after_commit.emplace_back([&] {
        report();
        write_journal(context.path, command);
        event_run_queued();
        for (const std::uint32_t change : changes)
            notify_archive_changed(context.path, context.workfile_path, change,
                                   lock_count_user(context, current_user()));
    });
    archive.commit();
}

} // namespace vesk
