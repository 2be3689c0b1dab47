#pragma once

#include "platform/files.h"

#include <string>
#include <string_view>

namespace vesk {

// Buffered text output to a file. A failure is remembered until `flush` or `close` reports it.
class output_stream {
public:
    enum class mode { truncate, append };

    output_stream() = default;
    output_stream(std::string_view path, mode how);
    output_stream(output_stream&&) = default;
    output_stream& operator=(output_stream&&) = default;

    bool is_open() const { return static_cast<bool>(file_); }

    // False once the file has refused some text.
    bool write(std::string_view text);

    bool flush();
    bool close();

private:
    void empty_buffer();

    platform::file file_;
    std::string buffer_;
    bool failed_ = false;
};

// Opens a file, appends the text and closes it again.
bool append_to_file(std::string_view path, std::string_view text);

} // namespace vesk
