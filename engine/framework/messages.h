// User-visible texts and their way out. The engine's standard output and standard error are its
// own: what is written to them is discarded until the host redirects them.
#pragma once

#include "engine/services/locale/catalog.h"
#include "engine/services/text/format.h"

#include <string_view>

namespace vesk {

// A text that the message catalog may replace. Number 0 is never looked up.
struct message {
    int number;
    std::string_view built_in;

    // The catalog's text, else the built-in one; valid until the catalog is reopened.
    std::string_view text() const;

    // A message serves wherever a format or a text is asked for, and as an argument for "%s".
    operator std::string_view() const { return text(); }
    operator format_arg() const { return text(); }
};

// The one open catalog. Opening closes the previous one; null when there is no usable file.
const nls_catalog* vcs_catopen(std::string_view name, catalog_kind kind);
void vcs_catclose();

// Opens the engine's own catalog, as the language and the message path now select it.
void open_engine_catalog();

// The catalog's text, which is followed by a NUL, or else `fallback` itself.
std::string_view vcs_catgets(int set, int number, std::string_view fallback);

enum class standard_stream { output = 1, error = 2 };

// Formats in the engine's dialect onto one stream, after flushing the other.
void write_message(standard_stream stream, std::string_view format, format_args args);

// As `write_message`, but silent under `quiet`.
void write_report(standard_stream stream, std::string_view format, format_args args);

// Errors and warnings; their formats begin with "%s: " for `prog`.
template <class... Values>
void errmsg(std::string_view format, const Values&... values)
{
    write_message(standard_stream::error, format, make_format_args(values...));
}

// Information that `quiet` suppresses.
template <class... Values>
void Report(standard_stream stream, std::string_view format, const Values&... values)
{
    write_report(stream, format, make_format_args(values...));
}

} // namespace vesk
