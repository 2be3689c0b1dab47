// The engine's own standard output and standard error, and its trace file.
#pragma once

#include "engine/framework/messages.h"
#include "engine/services/result.h"

#include <cstdint>
#include <string_view>

namespace vesk {

// Whether the host has named a file for the stream; until then its text is discarded.
bool stream_redirected(standard_stream stream);

// Buffered. False when the file has refused any text since the stream was last flushed.
bool stream_write(standard_stream stream, std::string_view text);
bool stream_flush(standard_stream stream);

// `target` is a file name, with "+o" or "+e" in front to send that stream there too. Ends the
// operation when it is malformed or the file cannot be opened.
void redirect_stream(standard_stream stream, std::string_view target);

// `topics` are VESK_TRACE_ bits. Answers VESK_E_DIAG_FILE when a trace is open or the file fails.
result trace_open(std::string_view file, bool append, std::uint32_t topics);

// False when no trace was open.
bool trace_close();

// Whether a trace is open for a VESK_TRACE_ topic.
bool trace_wanted(std::uint32_t topic);
void trace_write(std::string_view text);

// Writes out what the three files still hold, as every operation does when it ends. While an
// operation is running, a failure of the standard output is kept for its next `stream_flush`.
void flush_streams();

} // namespace vesk
