#include "engine/framework/streams.h"

#include "engine/framework/abort.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/files/exclusion.h"
#include "engine/services/files/output_stream.h"
#include "engine/services/files/path.h"
#include "veskapi.h"

#include <memory>

namespace vesk {
namespace {

constexpr message msg_incomplete{193, "%s: incomplete redirection option \"%s\".\n"};
constexpr message msg_unknown_option{194, "%s: unknown redirection option \"%c\".\n"};
constexpr message msg_missing_name{195, "%s: missing filename on redirection option.\n"};

struct redirection {
    std::string path;
    std::shared_ptr<output_stream> file; // one for both streams when they have the same path
};

struct stream_state {
    redirection output;
    redirection error;
    bool output_refused = false; // in a flush that had nobody to tell
    output_stream trace;
    std::uint32_t trace_topics = 0;
};

stream_state state;

redirection& redirection_of(standard_stream stream)
{
    return stream == standard_stream::output ? state.output : state.error;
}

standard_stream other_than(standard_stream stream)
{
    return stream == standard_stream::output ? standard_stream::error : standard_stream::output;
}

char letter_of(standard_stream stream)
{
    return stream == standard_stream::output ? 'o' : 'e';
}

void redirect_to_file(standard_stream stream, std::string_view name)
{
    if (name.empty())
        vcs_abort(VESK_E_BAD_REDIRECT, msg_missing_name, prog);
    flush_streams();
    redirection next = redirection_of(other_than(stream));
    if (const std::string path = path_full(name); path != next.path)
        next = {path, std::make_shared<output_stream>(name, output_stream::mode::truncate)};
    if (!next.file || !next.file->is_open())
        vcs_abort(VESK_E_ACCESS_DENIED, msg_cant_open_file, prog, name);
    redirection_of(stream) = std::move(next);
}

} // namespace

bool stream_redirected(standard_stream stream)
{
    return redirection_of(stream).file != nullptr;
}

bool stream_write(standard_stream stream, std::string_view text)
{
    return !stream_redirected(stream) || redirection_of(stream).file->write(text);
}

bool stream_flush(standard_stream stream)
{
    const bool refused =
        stream == standard_stream::output && std::exchange(state.output_refused, false);
    return (!stream_redirected(stream) || redirection_of(stream).file->flush()) && !refused;
}

void redirect_stream(standard_stream stream, std::string_view target)
{
    std::string_view name = target;
    if (take_if(name, '+')) {
        if (name.empty())
            vcs_abort(VESK_E_BAD_REDIRECT, msg_incomplete, prog, target);
        const char letter = take_bytes(name, 1)[0];
        if (nls_tolower(letter) == letter_of(other_than(stream)))
            redirect_to_file(other_than(stream), name);
        else if (nls_tolower(letter) != letter_of(stream))
            vcs_abort(VESK_E_BAD_REDIRECT, msg_unknown_option, prog, letter);
    }
    redirect_to_file(stream, name);
}

result trace_open(std::string_view file, bool append, std::uint32_t topics)
{
    if (state.trace.is_open())
        return VESK_E_DIAG_FILE;
    exclusion excluded(file, open_mode::update, "diagnostic ");
    output_stream opened(file,
                         append ? output_stream::mode::append : output_stream::mode::truncate);
    excluded.release();
    if (!opened.is_open())
        return VESK_E_DIAG_FILE;
    state.trace = std::move(opened);
    state.trace_topics = topics;
    return VESK_OK;
}

bool trace_close()
{
    const bool was_open = state.trace.is_open();
    state.trace.close();
    state.trace_topics = 0;
    return was_open;
}

bool trace_wanted(std::uint32_t topic)
{
    return state.trace_topics & topic;
}

void trace_write(std::string_view text)
{
    state.trace.write(text);
}

void flush_streams()
{
    const bool written = stream_flush(standard_stream::output);
    state.output_refused = !written && has_recovery_point();
    stream_flush(standard_stream::error);
    state.trace.flush();
}

} // namespace vesk
