#include "engine/archive/text/range_io.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"

#include <algorithm>
#include <cstring>

namespace vesk {

range_reader::range_reader(const text_range& text, std::string_view label)
    : text_(text), label_(label), capacity_(std::min<file_offset>(text.length, buffer_limit)),
      buffer_(std::make_unique_for_overwrite<char[]>(capacity_)), unread_(buffer_.get(), 0)
{}

void range_reader::refill()
{
    yield_to_host();
    const std::size_t kept = unread_.size();
    const std::size_t count = std::min<file_offset>(capacity_ - kept, text_.length - buffered_end_);
    std::memmove(buffer_.get(), unread_.data(), kept);
    read_checked(text_.file, text_.start + buffered_end_, buffer_.get() + kept, count, label_);
    unread_ = {buffer_.get(), kept + count};
    buffered_end_ += count;
}

void range_reader::seek(file_offset to)
{
    if (to >= position() && to <= buffered_end_)
        return skip(to - position());
    unread_ = {buffer_.get(), 0};
    buffered_end_ = std::min(to, text_.length);
}

std::string_view range_reader::take(file_offset most)
{
    const std::string_view taken = ahead().substr(0, most);
    skip(taken.size());
    return taken;
}

range_writer::range_writer(xio_handle file, std::string_view label)
    : file_(file), label_(label), start_(xio_tell(file)),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_size))
{}

file_offset range_writer::finish()
{
    store({buffer_.get(), std::exchange(used_, 0)});
    return written_;
}

void range_writer::write_through(std::string_view bytes)
{
    yield_to_host();
    finish();
    if (bytes.size() >= buffer_size)
        store(bytes);
    else
        used_ = bytes.copy(buffer_.get(), bytes.size());
}

void range_writer::store(std::string_view bytes)
{
    if (!xio_write_at(file_, start_ + written_, bytes))
        rpt_verr(file_, label_);
    written_ += std::ssize(bytes);
}

std::string_view line_reader::cut_at_return(std::string_view line, std::string_view ahead)
{
    const std::size_t found = std::min(ahead.find('\r'), ahead.size());
    first_return_ = position() + static_cast<file_offset>(found);
    const bool stands_alone = found + 1 < line.size() && line[found + 1] != '\n';
    return stands_alone ? line.substr(0, found + 1) : line;
}

text_range visible_part(const text_range& text)
{
    if (!settings.ctrlz)
        return text;
    range_reader reader(text, "");
    for (std::string_view piece; !(piece = reader.ahead()).empty(); reader.skip(piece.size()))
        if (const std::size_t found = piece.find(ctrl_z); found != npos)
            return {text.file, text.start, reader.position() + static_cast<file_offset>(found) + 1};
    return text;
}

std::string_view without_line_end(std::string_view line)
{
    return line.substr(0, line.find_last_not_of("\r\n") + 1);
}

} // namespace vesk
