// The merge operations.
#include "engine/commands/compare/merge.h"

#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/handles/handle_table.h"
#include "engine/framework/callbacks.h"
#include "engine/services/scope.h"

#include <algorithm>

using namespace vesk;

namespace {

struct merge_arguments {
    ARCHIVEHANDLE handle;
    const char* base_file;
    const char* base_revision;
    const char* file1;
    const char* revision1;
    const char* file2;
    const char* revision2;
    const char* output_file;
    int16_t* conflicts;
    VESK_CALLBACK progress;
    VESK_FLAGS options;
};

constexpr int operands_needed = 3;

int operands_given(const merge_arguments& given)
{
    const auto named = [](const char* file) { return !text_or_empty(file).empty(); };
    return (given.handle != VESK_NO_HANDLE || named(given.base_file)) + named(given.file1) +
           named(given.file2) + (given.base_revision != nullptr) + (given.revision1 != nullptr) +
           (given.revision2 != nullptr);
}

operand operand_of(const char* file, const char* revision)
{
    return {std::string(text_or_empty(file)), rev_arg_kind(revision)};
}

merge_request request_of(const merge_arguments& given)
{
    const bool automatic = given.options & VESK_MERGE_AUTOMATIC;
    merge_request request{
        .base = operand_of(given.base_file, given.base_revision),
        .first = operand_of(given.file1, given.revision1),
        .second = operand_of(given.file2, automatic && !given.revision2 ? "-" : given.revision2),
        .output = optional_text(given.output_file)};
    if (automatic)
        make_automatic(request);
    if (given.options & VESK_MERGE_NO_OVERWRITE)
        request.overwrite = overwrite_mode::never;
    else if (given.options & VESK_MERGE_OVERWRITE)
        request.overwrite = overwrite_mode::always;
    return request;
}

result run_merge(const merge_arguments& given)
{
    merge_request request = request_of(given);
    if (given.options & VESK_MERGE_TO_STDOUT) {
        if (!request.output.value_or("").empty())
            return VESK_E_INVALID_PARAMETER;
        request.output = "";
    }
    const auto hand_over = [&](const merge_outcome& merged) {
        if (given.conflicts)
            *given.conflicts = static_cast<int16_t>(std::min(merged.conflicts, INT16_MAX));
        return merged.code;
    };
    if (given.handle == VESK_NO_HANDLE)
        return hand_over(merge_by_name(std::move(request)));
    return with_handle(given.handle, {.scope = read_scope::head}, [&](arc_context& archive) {
        return hand_over(merge_through_handle(std::move(request), archive));
    });
}

int16_t merge_operation(std::string_view name, const merge_arguments& given)
{
    return api_frame(
        name,
        {traced::handle(given.handle), traced::text(given.base_file),
         traced::text(given.base_revision), traced::text(given.file1),
         traced::text(given.revision1), traced::text(given.file2), traced::text(given.revision2),
         traced::text(given.output_file), traced::pointee(given.conflicts),
         traced::procedure(given.progress), traced::flags(given.options)},
        [&]() -> result {
            if (!(given.options & VESK_MERGE_AUTOMATIC) && operands_given(given) < operands_needed)
                return VESK_E_EXPECTING_FILENAME;
            if (!given.progress)
                return run_merge(given);
            callback_register(VESK_CB_MERGE_PROGRESS, given.progress);
            const scope_exit remove([] { callback_register(VESK_CB_MERGE_PROGRESS, nullptr); });
            return run_merge(given);
        });
}

} // namespace

int16_t VeskMerge2(ARCHIVEHANDLE handle, const char* base_file, const char* base_revision,
                   const char* file1, const char* revision1, const char* file2,
                   const char* revision2, const char* output_file, int16_t* conflicts,
                   VESK_CALLBACK progress, VESK_FLAGS options)
{
    return merge_operation("VeskMerge2", {handle, base_file, base_revision, file1, revision1, file2,
                                          revision2, output_file, conflicts, progress, options});
}

int16_t VeskMerge(ARCHIVEHANDLE handle, const char* base_file, const char* base_revision,
                  const char* file1, const char* revision1, const char* file2,
                  const char* revision2, const char* output_file, VESK_FLAGS options)
{
    return merge_operation("VeskMerge", {handle, base_file, base_revision, file1, revision1, file2,
                                         revision2, output_file, nullptr, nullptr, options});
}
