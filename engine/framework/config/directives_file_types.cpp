// The directives that set an attribute of some or all file types, and DELTA.
#include "engine/framework/common_messages.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/config/directive_line.h"
#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/text/scanning.h"

namespace vesk {
namespace {

constexpr std::size_t longest_value = 254;
constexpr std::size_t most_deck_items = 5;

// [.ext .ext ...] [=] value
struct typed_argument {
    explicit typed_argument(const directive_line& line) : value(line.argument)
    {
        while (take_if(value, '.')) {
            extensions.push_back(take_bytes(value, scan_token_len(value)));
            value.remove_prefix(mbs_spn(value, " \t,"));
        }
        value = scan_skip_equals(value);
    }

    // For the listed extensions, or for every type.
    template <class Value>
    void assign(file_attribute<Value> attribute, const std::type_identity_t<Value>& setting) const
    {
        for (const std::string_view extension :
             extensions.empty() ? decltype(extensions){"*"} : extensions)
            for (filetype_attr* entry : ftype_to_change(extension))
                entry->*attribute = setting;
    }

    std::vector<std::string_view> extensions;
    std::string_view value;
};

void set_quoted_text(const directive_line& line, file_attribute<std::string> attribute)
{
    const typed_argument argument(line);
    const std::string text = scan_unquote(argument.value, unquoted_end::end_of_text);
    if (text.size() > longest_value)
        cfg_checked([&] { fail(gen_err::attribute_too_long, line.keyword); });
    argument.assign(attribute, text);
}

std::optional<deck_cmd::quantity> take_quantity(std::string_view& text)
{
    if (take_if(text, 's'))
        return deck_cmd::quantity::first_line;
    if (take_if(text, 'e'))
        return deck_cmd::quantity::last_line;
    return take_if(text, 'c') ? std::optional(deck_cmd::quantity::count) : std::nullopt;
}

// Nothing for an addend beyond 16 bits.
std::optional<std::int16_t> take_addend(std::string_view& text)
{
    if (text.size() < 2 || (text[0] != '+' && text[0] != '-') || !is_decimal_digit(text[1]))
        return 0;
    return leading_number<std::int16_t>(take_bytes(text, text.find_first_not_of("0123456789", 1)));
}

// Nothing when an addend does not fit.
std::optional<deck_cmd> parse_deck_command(std::string_view text)
{
    deck_cmd command{.written = std::string(text)};
    take_if(text, '"');
    while (!text.empty() && text[0] != '"' && command.items.size() < most_deck_items) {
        if (!take_if(text, '%')) {
            take_if(text, '\\');
            command.format += take_bytes(text, mbs_charlen(text));
            continue;
        }
        command.format += '%';
        take_bytes(text, text.find_first_not_of('%'));
        if (const auto kind = take_quantity(text)) {
            const auto addend = take_addend(text);
            if (!addend)
                return std::nullopt;
            command.format += "ld";
            command.items.push_back({*kind, *addend});
        }
    }
    return command;
}

} // namespace

void set_expand_keywords(const directive_line& line)
{
    if (line.on && !line.argument.empty() && !line.argument.starts_with('.'))
        return set_touch(line);
    typed_argument(line).assign(&filetype_attr::expand_keywords, line.on);
    if (line.on)
        line.announce(VESK_CFG_EXPANDKEYWORDS);
}

void set_translate(const directive_line& line)
{
    typed_argument(line).assign(&filetype_attr::translate, line.on);
}

void set_generate_delta(const directive_line& line)
{
    typed_argument(line).assign(&filetype_attr::generate_delta, line.on);
}

void set_compress_delta(const directive_line& line)
{
    typed_argument(line).assign(&filetype_attr::compress_delta, line.on);
}

void set_compress_work_image(const directive_line& line)
{
    typed_argument(line).assign(&filetype_attr::compress_work_image, line.on);
}

void set_compress(const directive_line& line)
{
    line.announce(VESK_CFG_COMPRESSWORKIMAGE);
    line.announce(VESK_CFG_COMPRESSDELTA);
    set_compress_delta(line);
    set_compress_work_image(line);
}

void set_comment_prefix(const directive_line& line)
{
    set_quoted_text(line, &filetype_attr::comment_prefix);
}

void set_newline(const directive_line& line)
{
    set_quoted_text(line, &filetype_attr::newline);
}

void set_archive_suffix(const directive_line& line)
{
    typed_argument argument(line);
    std::string suffix = scan_unquote(argument.value, unquoted_end::white_space);
    if (suffix.starts_with('.'))
        suffix.erase(0, 1);

    // With nothing behind it, the last word that begins with a dot is the suffix.
    if (argument.value.empty() && !argument.extensions.empty()) {
        suffix = argument.extensions.back();
        argument.extensions.pop_back();
    }
    if (argument.extensions.empty())
        argument.extensions = {default_file_type};
    argument.assign(&filetype_attr::archive_suffix,
                    suffix.empty() ? std::string(default_archive_suffix) : suffix);
}

void set_record_length(const directive_line& line)
{
    const typed_argument argument(line);
    if (const auto length = line.number<std::uint16_t>(argument.value))
        argument.assign(&filetype_attr::record_length, *length);
}

void set_column_mask(const directive_line& line)
{
    const typed_argument argument(line);
    cfg_checked([&] {
        if (argument.value.size() > longest_value)
            fail(gen_err::too_long, msg_column_mask);
        colmask_parse(argument.value);
    });
    argument.assign(&filetype_attr::column_mask, std::string(argument.value));
}

void set_renumber(const directive_line& line)
{
    const typed_argument argument(line);
    cfg_checked([&] { argument.assign(&filetype_attr::renumber, renumber_parse(argument.value)); });
}

void set_deck_format(const directive_line& line)
{
    struct deck_word {
        std::string_view word;
        int item;
        deck_cmd deck_syntax::*command;
    };
    constexpr deck_word words[] = {{"INSERT", VESK_CFG_DELTA_INSERT, &deck_syntax::insert},
                                   {"DELETE", VESK_CFG_DELTA_DELETE, &deck_syntax::remove},
                                   {"REPLACE", VESK_CFG_DELTA_REPLACE, &deck_syntax::replace},
                                   {"SEQ", VESK_CFG_DELTA_SEQ, nullptr}};
    std::string_view rest = line.argument;
    const std::string_view given = take_bytes(rest, scan_token_len(rest));
    for (const auto& [word, item, command] : words) {
        if (!same_word(word, given))
            continue;
        line.announce(item);
        const std::string_view format = scan_skip_equals(rest);
        const auto parsed = command ? parse_deck_command(format) : std::nullopt;
        if (command && !parsed)
            return line.unknown_parameter(format);
        deck_syntax& deck = settings.deck ? *settings.deck : settings.deck.emplace();
        if (parsed)
            deck.*command = *parsed;
        else
            settings.deckSequence = format;
        return;
    }
    line.unknown_modifier();
}

} // namespace vesk
