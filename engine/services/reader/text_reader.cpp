#include "engine/services/reader/text_reader.h"

#include "engine/services/text/text.h"
#include "platform/files.h"

#include <algorithm>

namespace vesk {

reader_status text_reader::push(std::string_view path)
{
    const auto is_this = [&](const open_file& file) { return same_word(file.path, path); };
    if (options_.refuse_open_files && std::any_of(files_.begin(), files_.end(), is_this))
        return status_ = reader_status::already_reading;
    auto text = platform::read_whole_file(path);
    if (!text)
        return status_ = reader_status::cant_open;

    bytes_read_ += text->size();
    if (options_.end_of_file)
        text->resize(std::min(text->find(options_.end_of_file), text->size()));
    files_.push_back({.path = std::string(path),
                      .text = std::move(*text),
                      .cond_depth = processor_ ? processor_->depth() : 0});
    return status_ = reader_status::ok;
}

reader_status text_reader::pop()
{
    if (files_.empty())
        return status_ = reader_status::no_file;
    if (processor_ && processor_->depth() != files_.back().cond_depth) {
        directive_error_ = cond_error::left_open;
        return status_ = reader_status::directive_failed;
    }
    files_.pop_back();
    return status_ = reader_status::ok;
}

std::optional<std::string> text_reader::getline()
{
    status_ = files_.empty() ? reader_status::no_file : reader_status::ok;
    auto line = files_.empty() ? std::nullopt : read_delivered_line();
    const int first_line = line_number();
    std::string joined;
    for (; line; line = read_delivered_line()) {
        const bool continued = strip_continuation(*line);
        joined += *line;
        if (!continued) {
            files_.back().line_number = first_line;
            return joined;
        }
    }
    return std::nullopt;
}

std::optional<std::string> text_reader::read_physical_line()
{
    open_file& file = files_.back();
    std::string_view rest = std::string_view(file.text).substr(file.position);
    if (rest.empty())
        return std::nullopt;
    const std::string_view line = take_line(rest);
    file.position += line.size();
    ++file.lines_read;
    last_line_ = text_strip_trailing(up_to_nul(line), options_.line_ends);
    return last_line_;
}

std::optional<std::string> text_reader::read_delivered_line()
{
    while (auto line = read_physical_line()) {
        files_.back().line_number = files_.back().lines_read;
        if (processor_ && processor_->is_directive(*line)) {
            if (!run_directive(std::move(*line)))
                break;
        } else if (!processor_ || processor_->active()) {
            return line;
        }
    }
    return std::nullopt;
}

bool text_reader::strip_continuation(std::string& line) const
{
    const bool continued = mbs_ends_with(line, options_.continuation);
    if (continued)
        line.pop_back();
    return continued;
}

// A directive is continued by the lines behind it whether or not they would be delivered. One that
// the end of the file cuts off is dropped unread, like any other unfinished line. False when
// reading stops.
bool text_reader::run_directive(std::string line)
{
    std::string joined;
    while (strip_continuation(line)) {
        joined += line;
        auto next = read_physical_line();
        if (!next)
            return false;
        line = std::move(*next);
    }
    directive_error_ = processor_->handle(joined + line);
    if (directive_error_ != cond_error::none)
        status_ = reader_status::directive_failed;
    return status_ == reader_status::ok;
}

} // namespace vesk
