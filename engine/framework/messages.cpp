#include "engine/framework/messages.h"

#include "engine/framework/streams.h"
#include "veskapi.h"

namespace vesk {
namespace {

constexpr int engine_message_set = 1;

std::unique_ptr<nls_catalog> catalog;

} // namespace

std::string_view message::text() const
{
    return number == 0 ? built_in : vcs_catgets(engine_message_set, number, built_in);
}

const nls_catalog* vcs_catopen(std::string_view name, catalog_kind kind)
{
    catalog = nls_catopen(name, kind);
    return catalog.get();
}

void vcs_catclose()
{
    catalog.reset();
}

void open_engine_catalog()
{
    vcs_catopen("veskmsg.cat", catalog_kind::on_demand);
}

std::string_view vcs_catgets(int set, int number, std::string_view fallback)
{
    const std::string* text =
        catalog ? catalog->find(static_cast<std::int16_t>(set), static_cast<std::int16_t>(number))
                : nullptr;
    return text ? std::string_view(*text) : fallback;
}

void write_message(standard_stream stream, std::string_view format, format_args args)
{
    if (!stream_redirected(stream))
        return;
    std::string text;
    format_append(text, format, args);
    flush_streams();
    stream_write(stream, text);
    flush_streams();
}

void write_report(standard_stream stream, std::string_view format, format_args args)
{
    if (!quiet)
        write_message(stream, format, args);
}

} // namespace vesk
