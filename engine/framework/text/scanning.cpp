#include "engine/framework/text/scanning.h"

#include "engine/services/files/path.h"
#include "engine/services/text/format.h"

namespace vesk {
namespace {

constexpr std::size_t template_length = 6;

// What the backslash in front of `rest` stands for, with whatever of `rest` that uses up.
char take_escaped(std::string_view& rest, char closing)
{
    if (rest[0] == '\\' || (closing && rest[0] == closing))
        return take_bytes(rest, 1)[0];
    if (rest.size() > 2 && text_nequal(rest, "0x", 2, letter_case::ignored) &&
        nls_isxdigit(rest[2])) {
        rest.remove_prefix(2);
        // One or two digits, which always fit in a byte.
        std::string_view digits =
            take_bytes(rest, rest.size() > 1 && nls_isxdigit(rest[1]) ? 2 : 1);
        return static_cast<char>(parse_hex<std::uint8_t>(digits).value_or(0));
    }
    if (take_if(rest, 'n'))
        return '\n';
    if (take_if(rest, 'r'))
        return '\r';
    return take_if(rest, 't') ? '\t' : '\\';
}

std::string escape_for(char byte)
{
    switch (byte) {
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        return format_text("\\0x%02x", static_cast<unsigned char>(byte));
    }
}

} // namespace

std::size_t scan_token_len(std::string_view text)
{
    return mbs_cspn(text, " \t,=");
}

std::string_view scan_skip_equals(std::string_view text)
{
    text = skip_white(text);
    take_if(text, '=');
    return skip_white(text);
}

std::string_view take_word(std::string_view& text)
{
    text = skip_white(text);
    std::size_t length = 0;
    while (length < text.size() && !nls_isspace(text[length]))
        length += mbs_charlen(text, length);
    return take_bytes(text, length);
}

std::string scan_unquote(std::string_view text, unquoted_end end)
{
    if (end == unquoted_end::white_space)
        text = skip_white(text);
    const char closing =
        text.starts_with('"') || text.starts_with('\'') ? take_bytes(text, 1)[0] : '\0';
    std::string value;
    while (!text.empty() && text[0] != closing) {
        if (!closing && end == unquoted_end::white_space && nls_isspace(text[0]))
            break;
        if (!take_if(text, '\\'))
            value += take_bytes(text, mbs_charlen(text));
        else if (!text.empty())
            value += take_escaped(text, closing);
    }
    return std::string(up_to_nul(value));
}

std::string with_escapes(std::string_view text)
{
    std::string escaped;
    while (!text.empty()) {
        const std::string_view character = take_bytes(text, mbs_charlen(text));
        if (character.size() > 1 || nls_isprint(character[0]))
            escaped += character;
        else
            escaped += escape_for(character[0]);
    }
    return escaped;
}

int is_file_or_path_char(char byte)
{
    const auto value = static_cast<unsigned char>(byte);
    if (byte == '.' || value >= 0x80)
        return allowed_in_file_name | separates_in_path;
    if (is_separator(byte))
        return separates_in_path;
    const bool forbidden = value <= ' ' || std::string_view("\"():;<>|\x7F").find(byte) != npos;
    return forbidden ? 0 : allowed_in_file_name;
}

std::string get_suffix_template(std::string_view text)
{
    std::string pattern;
    for (; !text.empty() && pattern.size() < template_length;
         text.remove_prefix(mbs_charlen(text))) {
        if (is_double_byte(text))
            continue;
        if (!(is_file_or_path_char(text[0]) & allowed_in_file_name) && !nls_isalpha(text[0]))
            break;
        pattern += text[0];
    }
    return pattern;
}

} // namespace vesk
