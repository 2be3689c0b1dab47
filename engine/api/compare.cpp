// The comparison operations.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/compare/gui_delta.h"
#include "engine/commands/handles/handle_table.h"
#include "engine/commands/report_stream.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/errors.h"
#include "engine/services/memory.h"
#include "platform/files.h"

#include <cstdio>

using namespace vesk;

static_assert(sizeof(gui_delta_rec) == 14);

namespace {

// What the four operations have in common.
struct comparison_arguments {
    ARCHIVEHANDLE handle;
    const char* file1;
    const char* revision1;
    const char* file2;
    const char* revision2;
    uint16_t record_length;
    const char* column_mask;
    VESK_FLAGS options;
};

// DEFAULTVERSION does not stand in for a null revision, or no file could be compared as it is.
operand operand_of(const char* file, const char* revision)
{
    return {std::string(text_or_empty(file)), revision ? rev_arg_kind(revision) : rev_argument{}};
}

result with_request(const comparison_arguments& given, function_ref<result(dif_request&)> work)
{
    dif_request request{.operands = {operand_of(given.file1, given.revision1),
                                     operand_of(given.file2, given.revision2)},
                        .record_length = given.record_length,
                        .column_mask = std::string(text_or_empty(given.column_mask)),
                        .ignore_white = (given.options & VESK_DIFF_IGNORE_WHITE) != 0,
                        .realign = (given.options & VESK_DIFF_REALIGN) != 0};
    if (given.handle == VESK_NO_HANDLE)
        return work(request);
    const archive_use use{archive_intent::read_for_update, read_scope::head};
    return with_handle(given.handle, use, [&](arc_context& archive) {
        request.archive = &archive;
        request.operands[0].name = archive.path;
        if (request.operands[1].name.empty())
            request.operands[1].name = archive.path;
        return work(request);
    });
}

result write_comparison(const comparison_arguments& given, const char* output_file, dif_output kind,
                        const report_style& style = {})
{
    return with_request(given, [&](dif_request& request) {
        request.output = kind;
        request.style = style;
        return with_report_stream(text_or_empty(output_file), given.options & VESK_DIFF_APPEND,
                                  [&](report_stream& output) {
                                      vcs_dif(request,
                                              [&](std::string_view text) { output.write(text); });
                                      return VESK_OK;
                                  });
    });
}

int16_t answer_of(const dif_outcome& compared)
{
    return compared.differ ? VESK_TEXTS_DIFFER : VESK_TEXTS_SAME;
}

// ---- The request of front ends

operand operand_of(const dif_operand* given)
{
    if (!given)
        return {};
    const bool is_known =
        given->revision_kind >= 0 && given->revision_kind <= static_cast<int>(spec_kind::number);
    return {std::string(text_or_empty(given->name)),
            {optional_text(given->revision),
             is_known ? static_cast<spec_kind>(given->revision_kind) : spec_kind::any}};
}

dif_output output_of(const dif_req& given)
{
    if (given.answer)
        return dif_output::none;
    switch (given.output_kind) {
    case VESK_DIF_REPORT:
        return dif_output::report;
    case VESK_DIF_SCRIPT:
        return dif_output::script;
    case VESK_DIF_PANVALET:
        return dif_output::panvalet;
    case VESK_DIF_LIBRARIAN:
        return dif_output::librarian;
    default:
        return dif_output::configured;
    }
}

dif_request request_of(const dif_req& given)
{
    const auto extraction_for = [](char** receiver) {
        return receiver ? extraction::kept : extraction::scratch;
    };
    return {.operands = {operand_of(given.first), operand_of(given.second)},
            .record_length = given.record_length,
            .column_mask = std::string(text_or_empty(given.column_mask)),
            .ignore_white = given.ignore_white != 0,
            .output = output_of(given),
            .style = {given.show_moved != 0, given.brief != 0,
                      static_cast<line_number>(given.context), given.tab_width},
            .realign = given.realign != 0,
            .extractions = {extraction_for(given.first_text_file),
                            extraction_for(given.second_text_file)},
            .progress = given.progress};
}

dif_outcome compare_onto(std::FILE* stream, const dif_request& request)
{
    dif_outcome compared;
    if (!stream) {
        with_report_stream("", false, [&](report_stream& output) {
            compared = vcs_dif(request, [&](std::string_view text) { output.write(text); });
            return VESK_OK;
        });
        return compared;
    }
    platform::host_stream output(stream);
    compared = vcs_dif(request, [&](std::string_view text) { output.write(text); });
    if (!output.flush())
        fail(gen_err::cant_write, "", "<stream>");
    return compared;
}

// Both names are copied before either file becomes the caller's.
void hand_over_texts(const dif_outcome& compared, const std::array<char**, 2>& receivers)
{
    std::array<mem_ptr<char>, 2> names;
    for (std::size_t side = 0; side < names.size(); ++side)
        if (compared.kept_texts[side])
            names[side].reset(mem_strdup(compared.kept_texts[side]->path()));
    for (std::size_t side = 0; side < names.size(); ++side) {
        if (names[side])
            compared.kept_texts[side]->release();
        if (receivers[side])
            *receivers[side] = names[side].release();
    }
}

} // namespace

int16_t VeskReportDifferences(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                              const char* file2, const char* revision2, const char* output_file,
                              uint16_t tab_width, uint16_t context, uint16_t record_length,
                              const char* column_mask, VESK_FLAGS options)
{
    return api_frame(
        "VeskReportDifferences",
        {traced::handle(handle), traced::text(file1), traced::text(revision1), traced::text(file2),
         traced::text(revision2), traced::text(output_file), traced::number(tab_width),
         traced::number(context), traced::number(record_length), traced::text(column_mask),
         traced::flags(options)},
        [&] {
            return write_comparison(
                {handle, file1, revision1, file2, revision2, record_length, column_mask, options},
                output_file, dif_output::report,
                {(options & VESK_DIFF_SHOW_MOVED) != 0, (options & VESK_DIFF_BRIEF) != 0, context,
                 tab_width});
        });
}

int16_t VeskTestDifferences(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                            const char* file2, const char* revision2, int16_t* answer,
                            uint16_t record_length, const char* column_mask, VESK_FLAGS options)
{
    return api_frame(
        "VeskTestDifferences",
        {traced::handle(handle), traced::text(file1), traced::text(revision1), traced::text(file2),
         traced::text(revision2), traced::address(answer), traced::number(record_length),
         traced::text(column_mask), traced::flags(options)},
        [&]() -> result {
            if (!answer)
                return VESK_E_INVALID_PARAMETER;
            return with_request(
                {handle, file1, revision1, file2, revision2, record_length, column_mask, options},
                [&](dif_request& request) {
                    request.output = dif_output::none;
                    *answer = answer_of(vcs_dif(request, [](std::string_view) {}));
                    return VESK_OK;
                });
        });
}

int16_t VeskGenDeltaFile(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                         const char* file2, const char* revision2, uint16_t type,
                         const char* config_file, const char* output_file, uint16_t record_length,
                         const char* column_mask, VESK_FLAGS options)
{
    static constexpr dif_output output_of_type[] = {dif_output::configured, dif_output::configured,
                                                    dif_output::script, dif_output::librarian,
                                                    dif_output::panvalet};
    return api_frame("VeskGenDeltaFile",
                     {traced::handle(handle), traced::text(file1), traced::text(revision1),
                      traced::text(file2), traced::text(revision2), traced::number(type),
                      traced::text(config_file), traced::text(output_file),
                      traced::number(record_length), traced::text(column_mask),
                      traced::flags(options)},
                     [&]() -> result {
                         if (type >= std::size(output_of_type))
                             return VESK_E_INVALID_PARAMETER;
                         if (type == VESK_DELTA_CONFIG_FILE && !text_or_empty(config_file).empty())
                             vesk::cfg_read(config_file);
                         return write_comparison({handle, file1, revision1, file2, revision2,
                                                  record_length, column_mask, options},
                                                 output_file, output_of_type[type]);
                     });
}

int16_t VeskGenGuiDelta(ARCHIVEHANDLE handle, const char* file1, const char* revision1,
                        const char* file2, const char* revision2, uint16_t record_length,
                        const char* column_mask, const char* operations_file, char* text_file1,
                        uint16_t text_file1_size, char* text_file2, uint16_t text_file2_size,
                        char* inserted_file, uint16_t inserted_file_size, VESK_CALLBACK progress,
                        VESK_FLAGS options)
{
    const auto generate = [&](dif_request& request) {
        request.progress = progress;
        const gui_delta_files files = gen_gui_delta(request, operations_file);
        const result misfits = copy_text(files.texts[0], text_file1, text_file1_size) |
                               copy_text(files.texts[1], text_file2, text_file2_size) |
                               copy_text(files.inserted, inserted_file, inserted_file_size);
        return misfits ? VESK_E_BUFFER_OVERFLOW : VESK_OK;
    };
    return api_frame("VeskGenGuiDelta",
                     {traced::handle(handle), traced::text(file1), traced::text(revision1),
                      traced::text(file2), traced::text(revision2), traced::number(record_length),
                      traced::text(column_mask), traced::text(operations_file),
                      traced::address(text_file1), traced::number(text_file1_size),
                      traced::address(text_file2), traced::number(text_file2_size),
                      traced::address(inserted_file), traced::number(inserted_file_size),
                      traced::procedure(progress), traced::flags(options)},
                     [&]() -> result {
                         if (text_or_empty(operations_file).empty())
                             return VESK_E_INVALID_PARAMETER;
                         return with_request({handle, file1, revision1, file2, revision2,
                                              record_length, column_mask, options},
                                             generate);
                     });
}

int16_t vcs_dif(dif_req request)
{
    return entry_frame([&] {
        const dif_outcome compared =
            compare_onto(static_cast<std::FILE*>(request.stream), request_of(request));
        hand_over_texts(compared, {request.first_text_file, request.second_text_file});
        if (request.answer)
            *request.answer = answer_of(compared);
        return VESK_OK;
    });
}
