// Collecting the free text that describes a revision or an archive.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

enum class description_kind { change, workfile };

struct description_request {
    description_kind kind = description_kind::change;

    // A text; "@" and a message file; empty for redirected standard input. Without a source the
    // previous comment is offered, and then the edit file, the host or the console is asked.
    std::optional<std::string> source;

    std::string header; // with the prompt, the first lines of the edit file and of the console
    std::string_view prompt;
    std::string_view workfile;
    std::string_view archive;
    bool print_header = true;
    std::string_view existing;  // the text being replaced, which the edit file starts from
    bool require_input = false; // end the operation instead of asking anybody
};

struct description {
    std::string text; // ends with a line feed

    // A message file that DELETEMESSAGEFILE wants deleted, once the text is safely in the archive.
    std::string spent_file;
};

description get_description(const description_request& request);

// Deletes the file that a source of the form "@name" names, where DELETEMESSAGEFILE asks for that.
// For an operation that has committed every archive which takes the text.
void delete_named_message_file(const std::optional<std::string>& source);

void forget_previous_comment() noexcept;

} // namespace vesk
