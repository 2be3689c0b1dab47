/*
 * Collects text in a buffer of 64 KiB and passes it on in large writes, so a refusal may show only
 * in a later call. No destructor writes the buffer, so a stream has to be flushed or closed.
 */
#include "engine/services/files/output_stream.h"

namespace vesk {
namespace {

constexpr std::size_t buffer_size = 64 * 1024;

} // namespace

output_stream::output_stream(std::string_view path, mode how)
    : file_(
          platform::file::open(path, {.access = how == mode::append ? platform::access_mode::append
                                                                    : platform::access_mode::write,
                                      .how = platform::creation::create_or_open,
                                      .empty = how == mode::truncate}))
{}

bool output_stream::write(std::string_view text)
{
    // Emptying first keeps the order when a long text bypasses the buffer. With 60000 bytes held,
    // 10000 more would exceed 65536 and cause a write.
    if (buffer_.size() + text.size() > buffer_size)
        empty_buffer();
    if (text.size() >= buffer_size)
        failed_ |= !file_.write(text);
    else
        buffer_ += text;
    return !failed_;
}

bool output_stream::flush()
{
    empty_buffer();
    return !std::exchange(failed_, false);
}

bool output_stream::close()
{
    const bool written = flush();
    // The file is closed even when the flush has failed.
    return file_.close() && written;
}

void output_stream::empty_buffer()
{
    // Refused text is dropped, not tried again.
    failed_ |= !file_.write(buffer_);
    buffer_.clear();
}

bool append_to_file(std::string_view path, std::string_view text)
{
    output_stream file(path, output_stream::mode::append);
    return file.is_open() && file.write(text) && file.close();
}

} // namespace vesk
