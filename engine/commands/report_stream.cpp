#include "engine/commands/report_stream.h"

#include "engine/framework/errors.h"
#include "engine/framework/streams.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/output_stream.h"
#include "platform/paths.h"
#include "veskapi.h"

namespace vesk {
namespace {

void require_written(bool written, std::string_view path)
{
    if (!written)
        fail(gen_err::cant_write, "", platform::host_path(path));
}

result report_through(std::string_view path, function_ref<bool(std::string_view)> write,
                      function_ref<bool()> finish, report_work work)
{
    const auto checked_write = [&](std::string_view text) { require_written(write(text), path); };
    report_stream stream(checked_write);
    const result code = work(stream);
    require_written(finish(), path);
    return code;
}

result report_to_standard_output(report_work work)
{
    return report_through(
        "<stdout>",
        [](std::string_view text) { return stream_write(standard_stream::output, text); },
        [] { return stream_flush(standard_stream::output); }, work);
}

result report_to_end_of_file(std::string_view path, report_work work)
{
    output_stream file(path, output_stream::mode::append);
    if (!file.is_open())
        return VESK_E_BAD_REDIRECT;
    return report_through(
        path, [&](std::string_view text) { return file.write(text); }, [&] { return file.close(); },
        work);
}

// A rename could replace a read-only file, which may well be an archive.
result report_to_new_file(std::string_view path, report_work work)
{
    if (name_is_taken(path) && (file_is_dir(path) || !file_is_writable(path)))
        return VESK_E_BAD_REDIRECT;
    file_replacement file(path, {.keep_mode = true});
    if (!file)
        return VESK_E_BAD_REDIRECT;
    return report_through(
        path, [&](std::string_view text) { return xio_write(file.file(), text); },
        [&] { return file.commit(); }, work);
}

} // namespace

result with_report_stream(std::string_view path, bool append, report_work work)
{
    if (path.empty())
        return report_to_standard_output(work);
    return append ? report_to_end_of_file(path, work) : report_to_new_file(path, work);
}

} // namespace vesk
