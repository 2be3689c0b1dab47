// The checked reads and writes of block files.
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "platform/paths.h"

#include <memory>

namespace vesk {
namespace {

constexpr file_offset chunk_size = 64 * 1024;
constexpr file_offset copy_between_yields = 16 * chunk_size;

[[noreturn]] void fail_at_end(xio_handle file, std::string_view label)
{
    fail(gen_err::unexpected_eof, label, platform::host_path(xio_name(file)));
}

} // namespace

void read_checked(xio_handle file, file_offset position, void* data, std::size_t size,
                  std::string_view label)
{
    const file_offset count = xio_read_at(file, position, data, size);
    if (count < 0)
        rpt_verr(file, label);
    if (static_cast<std::size_t>(count) != size)
        fail_at_end(file, label);
}

std::string read_range(const text_range& range)
{
    if (range.length < 0 || (range.length > 0 && range.length > xio_size(range.file) - range.start))
        fail_at_end(range.file, "");
    std::string text(range.length, '\0');
    if (!text.empty())
        read_checked(range.file, range.start, text.data(), text.size());
    return text;
}

void write_checked(xio_handle file, std::string_view data, std::string_view label)
{
    if (!xio_write(file, data))
        rpt_verr(file, label);
}

void truncate_checked(xio_handle file, file_offset size)
{
    if (xio_seek(file, size) < 0 || !xio_truncate(file))
        rpt_verr(file, "");
}

void vcs_copy_range_checked(const text_range& source, xio_handle destination, file_offset position)
{
    if (position == at_current)
        position = xio_tell(destination);
    const bool backwards =
        source.file == destination && position > source.start && position < source.end();
    for (file_offset done = 0; done < source.length; done += copy_between_yields) {
        yield_to_host();
        const file_offset step = std::min(copy_between_yields, source.length - done);
        const file_offset at = backwards ? source.length - done - step : done;
        if (xio_seek(source.file, source.start + at) < 0)
            rpt_verr(source.file, msg_virtual_label);
        const file_offset copied = xio_copy(source.file, step, destination, position + at);
        if (copied < 0)
            rpt_verr(xio_error() == xio_errors::no_block ? source.file : destination,
                     msg_virtual_label);
        if (copied < step)
            fail_at_end(source.file, msg_virtual_label);
    }
    xio_seek(destination, position + source.length);
}

void for_each_chunk(const text_range& range, text_sink sink)
{
    const auto buffer = std::make_unique_for_overwrite<char[]>(std::min(range.length, chunk_size));
    for (file_offset done = 0; done < range.length; done += chunk_size) {
        if (done > 0)
            yield_to_host();
        const auto size = static_cast<std::size_t>(std::min(chunk_size, range.length - done));
        read_checked(range.file, range.start + done, buffer.get(), size);
        sink({buffer.get(), size});
    }
}

} // namespace vesk
