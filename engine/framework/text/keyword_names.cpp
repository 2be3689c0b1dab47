#include "engine/framework/text/keyword_names.h"

#include "engine/services/text/mbs.h"

namespace vesk {
namespace {

constexpr VESK_KEYWORD keyword(std::string_view name, std::int16_t number)
{
    return {static_cast<std::int16_t>(name.size()), name.data(), number, number == VESK_KEY_LOG};
}

constexpr VESK_KEYWORD keywords[] = {
    keyword("Header", VESK_KEY_HEADER),   keyword("Revision", VESK_KEY_REVISION),
    keyword("Date", VESK_KEY_DATE),       keyword("Author", VESK_KEY_AUTHOR),
    keyword("Logfile", VESK_KEY_ARCHIVE), keyword("Archive", VESK_KEY_ARCHIVE),
    keyword("Log", VESK_KEY_LOG),         keyword("Workfile", VESK_KEY_WORKFILE),
    keyword("Modtime", VESK_KEY_MODTIME),
};

} // namespace

const VESK_KEYWORD* key_match(std::string_view text)
{
    for (const VESK_KEYWORD& each : keywords)
        if (std::ssize(text) > each.length && text.starts_with(each.name) &&
            (text[each.length] == key_val_char || text[each.length] == key_end_char))
            return &each;
    return nullptr;
}

std::optional<std::size_t> key_field::key_end(std::string_view text)
{
    for (std::size_t at = 0; at < text.size(); at += mbs_charlen(text, at)) {
        if (text[at] == key_end_char && has_content_)
            return at + 1;
        if (is_line_end(text[at]))
            return at;
        has_content_ |= text[at] != ' ';
    }
    return std::nullopt;
}

} // namespace vesk
