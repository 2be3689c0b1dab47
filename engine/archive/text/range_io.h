// Buffered passage through long stretches of block files. Readers and writers keep their own
// positions, so several may share a file, and they let the host work between buffers. A failure
// ends the operation; the label is the word in front of "file" in its message.
#pragma once

#include "engine/services/files/block_file.h"

#include <memory>

namespace vesk {

class range_reader {
public:
    // The most that may be asked for at once.
    static constexpr std::size_t buffer_limit = 64 * 1024;

    range_reader(const text_range& text, std::string_view label);

    // What comes next: at least `wanted` bytes, unless the text ends first. Views stay valid until
    // more is wanted than the buffer `holds`.
    std::string_view ahead(std::size_t wanted = 1)
    {
        if (!holds(wanted))
            refill();
        return unread_;
    }
    bool holds(std::size_t wanted) const
    {
        return unread_.size() >= wanted || buffered_end_ == text_.length;
    }

    // Passes over bytes that `ahead` has shown.
    void skip(std::size_t count) { unread_.remove_prefix(count); }

    // Counted from the start of the text. Seeking forwards is cheap.
    file_offset position() const { return buffered_end_ - std::ssize(unread_); }
    void seek(file_offset to);

    // Passes over what comes next, up to `most` bytes, and answers it.
    std::string_view take(file_offset most);

private:
    void refill();

    text_range text_;
    std::string_view label_;
    std::size_t capacity_;
    std::unique_ptr<char[]> buffer_;
    std::string_view unread_;
    file_offset buffered_end_ = 0;
};

// Writes from the position that the file has when the writer is made.
class range_writer {
public:
    range_writer(xio_handle file, std::string_view label);

    void write(std::string_view bytes)
    {
        if (bytes.size() > buffer_size - used_)
            write_through(bytes);
        else
            used_ += bytes.copy(buffer_.get() + used_, bytes.size());
    }

    file_offset length() const { return written_ + static_cast<file_offset>(used_); }

    // Writes what is left, leaves the file's position behind it, and answers the whole length.
    file_offset finish();

private:
    static constexpr std::size_t buffer_size = 16 * 1024;

    void write_through(std::string_view bytes);
    void store(std::string_view bytes);

    xio_handle file_;
    std::string_view label_;
    file_offset start_;
    file_offset written_ = 0;
    std::unique_ptr<char[]> buffer_;
    std::size_t used_ = 0;
};

// A longer line of text counts as several.
inline constexpr std::size_t longest_line = 512;

struct line_shape {
    std::size_t limit = longest_line;
    bool fixed = false; // the limit alone ends a line, and LF, CR and CR LF do not

    static line_shape of(std::uint16_t record_length)
    {
        return record_length ? line_shape{record_length, true} : line_shape{};
    }
};

class line_reader {
public:
    line_reader(const text_range& text, line_shape shape, std::string_view label)
        : reader_(text, label), shape_(shape)
    {}

    // The next line with its end; empty at the end of the text.
    std::string_view next()
    {
        const std::string_view ahead = reader_.ahead(shape_.limit);
        std::string_view line = ahead.substr(0, shape_.limit);
        if (!shape_.fixed) {
            if (const std::size_t feed = line.find('\n'); feed != std::string_view::npos)
                line = line.substr(0, feed + 1);
            if (position() + std::ssize(line) > first_return_)
                line = cut_at_return(line, ahead);
        }
        reader_.skip(line.size());
        return line;
    }

    // Whether the lines answered so far outlive the next call.
    bool keeps_lines() const { return reader_.holds(shape_.limit); }

    file_offset position() const { return reader_.position(); }

private:
    std::string_view cut_at_return(std::string_view line, std::string_view ahead);

    range_reader reader_;
    line_shape shape_;
    file_offset first_return_ = 0; // no carriage return lies between the position and this
};

// The text up to and including its first Ctrl-Z under CTRLZ, and otherwise all of it.
text_range visible_part(const text_range& text);

// Without the carriage returns and line feeds at its end.
std::string_view without_line_end(std::string_view line);

} // namespace vesk
