// Reads logical lines from a stack of files. It joins continued lines, stops at the end-of-file
// character, and lets a directive processor drop lines. Each file is read whole when it is pushed,
// so none is open while its lines are acted on.
#pragma once

#include "engine/services/reader/conditionals.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

enum class reader_status {
    ok = 0,
    cant_open = 3,
    no_file = 5,
    already_reading = 6,
    directive_failed = 7,
};

struct reader_options {
    char continuation;
    char end_of_file; // 0 for none
    std::string_view line_ends;
    bool refuse_open_files = false; // no file may include itself, however indirectly
};

class text_reader {
public:
    // `processor` may be null, and must outlive the reader.
    text_reader(reader_options options, reader_cond* processor)
        : options_(options), processor_(processor)
    {}

    reader_status push(std::string_view path);

    // Fails, and pops nothing, when the file has left a conditional open.
    reader_status pop();

    // Nothing at the end of the innermost file, or after an error, which `status` then shows. A
    // line that is still continued when the file ends is dropped.
    std::optional<std::string> getline();

    reader_status status() const { return status_; }
    cond_error directive_error() const { return directive_error_; }
    std::size_t depth() const { return files_.size(); }

    // Where the line that was delivered last, or the directive that failed, begins in the innermost
    // file. At the end of the file, its last line.
    int line_number() const { return files_.empty() ? 0 : files_.back().line_number; }

    // The physical line that was read last.
    const std::string& last_line() const { return last_line_; }

    std::uint64_t bytes_read() const { return bytes_read_; }

private:
    struct open_file {
        std::string path;
        std::string text;
        std::size_t position = 0;
        int lines_read = 0;
        int line_number = 0;
        std::size_t cond_depth = 0;
    };

    std::optional<std::string> read_physical_line();
    std::optional<std::string> read_delivered_line();
    bool strip_continuation(std::string& line) const;
    bool run_directive(std::string line);

    reader_options options_;
    reader_cond* processor_;
    std::vector<open_file> files_;
    std::string last_line_;
    std::uint64_t bytes_read_ = 0;
    reader_status status_ = reader_status::ok;
    cond_error directive_error_ = cond_error::none;
};

} // namespace vesk
