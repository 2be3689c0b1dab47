#include "standins/mail/letter.h"

#include "links/lines.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

namespace vesk::standins {
namespace {

using namespace links;

constexpr std::string_view base64_digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr int digit_bits = 6;
constexpr int byte_bits = 8;
constexpr std::size_t digit_group = 4;
constexpr std::size_t bytes_per_line = 57;
constexpr std::size_t bytes_per_word = 39;
constexpr std::size_t longest_line = 998;

constexpr std::string_view word_start = "=?utf-8?B?";
constexpr std::string_view word_end = "?=";
constexpr char boundary[] = "=_next_part";
constexpr char date_form[] = "%a, %d %b %Y %H:%M:%S";

std::string to_base64(std::string_view bytes)
{
    std::string text;
    std::uint32_t bits = 0;
    int held = 0;
    for (const unsigned char byte : bytes) {
        bits = bits << byte_bits | byte;
        for (held += byte_bits; held >= digit_bits; held -= digit_bits)
            text += base64_digits[(bits >> (held - digit_bits)) % base64_digits.size()];
    }
    if (held > 0)
        text += base64_digits[(bits << (digit_bits - held)) % base64_digits.size()];
    while (text.size() % digit_group != 0)
        text += '=';
    return text;
}

std::string from_base64(std::string_view text)
{
    std::string bytes;
    std::uint32_t bits = 0;
    int held = 0;
    for (const char digit : text) {
        const std::size_t value = base64_digits.find(digit);
        if (value == std::string_view::npos)
            continue;
        bits = bits << digit_bits | value;
        held += digit_bits;
        if (held >= byte_bits) {
            held -= byte_bits;
            bytes += static_cast<char>(bits >> held);
        }
    }
    return bytes;
}

bool is_printable(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char byte) { return byte >= ' ' && byte <= '~'; });
}

bool continues_character(char byte)
{
    constexpr unsigned top_bits = 0xC0;
    constexpr unsigned continuation = 0x80;
    return (byte & top_bits) == continuation;
}

// A text that a header cannot carry as it is becomes encoded words, each of whole characters.
std::string header_text(std::string_view text)
{
    if (is_printable(text) && !text.starts_with(' ') && text.find("=?") == std::string_view::npos)
        return std::string(text);
    std::string words;
    while (!text.empty()) {
        std::size_t length = std::min(text.size(), bytes_per_word);
        while (length > bytes_per_word / 2 && length < text.size() &&
               continues_character(text[length]))
            --length;
        words.append(words.empty() ? "" : "\n ").append(word_start);
        words.append(to_base64(text.substr(0, length))).append(word_end);
        text.remove_prefix(length);
    }
    return words;
}

std::string from_header_text(std::string_view value)
{
    std::string text;
    while (value.starts_with(word_start)) {
        value.remove_prefix(word_start.size());
        text += from_base64(take_until(value, word_end));
        value = without_leading_blanks(value);
    }
    return text.append(value);
}

std::string address_header(const std::string& field, const std::vector<std::string>& names)
{
    std::string header;
    for (const std::string& name : names) {
        const bool plain = name.find_first_of(" ()<>[]:;,") == std::string::npos;
        header += (header.empty() ? field + ": " : ",\n ") + (plain ? name : '"' + name + '"');
    }
    return header.empty() ? header : header + '\n';
}

std::string date_header(const std::tm& date)
{
    std::ostringstream header;
    header.imbue(std::locale::classic());
    header << "Date: " << std::put_time(&date, date_form) << std::put_time(&date, " %z\n");
    return header.str();
}

std::optional<std::tm> parse_date(const std::string& value)
{
    std::istringstream text(value);
    text.imbue(std::locale::classic());
    std::tm date{};
    if (text >> std::get_time(&date, date_form))
        return date;
    return std::nullopt;
}

std::string base64_body(std::string_view content)
{
    std::string body = "Content-Transfer-Encoding: base64\n\n";
    for (std::size_t at = 0; at < content.size(); at += bytes_per_line)
        body += to_base64(content.substr(at, bytes_per_line)) + '\n';
    return body;
}

std::string text_part(const std::string& text)
{
    bool plain = text.find('\r') == std::string::npos && text.find(boundary) == std::string::npos;
    for (std::string_view rest = text; plain && !rest.empty();)
        plain = take_line(rest).size() <= longest_line;
    return "Content-Type: text/plain; charset=utf-8\n" +
           (plain ? "Content-Transfer-Encoding: 8bit\n\n" + text : base64_body(text));
}

std::string name_parameter(const std::string& name)
{
    if (is_printable(name) && name.find_first_of("\"\\") == std::string::npos)
        return "filename=\"" + name + '"';
    std::ostringstream parameter;
    parameter << "filename*=utf-8''" << std::hex << std::uppercase << std::setfill('0');
    for (const unsigned char byte : name)
        parameter << '%' << std::setw(2) << unsigned{byte};
    return parameter.str();
}

std::string attachment_part(const attachment& file)
{
    return "Content-Type: application/octet-stream\nContent-Disposition: attachment; " +
           name_parameter(file.name) + '\n' + base64_body(file.content);
}

// A whole message, or one of its parts.
class entity {
public:
    explicit entity(std::string_view text) : body(text)
    {
        for (std::string_view line; !(line = take_line(body)).empty();) {
            if (!headers_.empty() && (line.starts_with(' ') || line.starts_with('\t')))
                headers_.back() += line;
            else
                headers_.emplace_back(line);
        }
    }

    std::string header(std::string_view field) const
    {
        for (std::string_view line : headers_)
            if (same_ignoring_case(take_until(line, ":"), field))
                return std::string(without_leading_blanks(line));
        return {};
    }

    std::string_view body;

private:
    std::vector<std::string> headers_;
};

std::string_view unquoted(std::string_view text)
{
    const bool quoted = text.size() >= 2 && text.starts_with('"') && text.ends_with('"');
    return quoted ? text.substr(1, text.size() - 2) : text;
}

// The message itself unless it has parts.
entity first_part(const entity& message)
{
    const std::string type = message.header("Content-Type");
    std::string_view parameter = type;
    take_until(parameter, "boundary=");
    if (parameter.empty())
        return message;
    const std::string divider = std::string("\n--").append(unquoted(take_until(parameter, ";")));
    std::string_view parts = message.body;
    take_until(parts, divider.substr(1));
    take_line(parts);
    return entity(take_until(parts, divider));
}

} // namespace

std::string to_internet_mail(const letter& message)
{
    std::string mail = address_header("From", {message.sender}) +
                       address_header("To", message.recipients) +
                       address_header("Cc", message.copy_recipients) +
                       "Subject: " + header_text(message.subject) + '\n';
    if (message.date)
        mail += date_header(*message.date);
    if (!message.type.empty())
        mail += "X-Message-Type: " + header_text(message.type) + '\n';
    mail += message.own_headers + "MIME-Version: 1.0\n";
    if (message.attachments.empty())
        return mail + text_part(message.text);

    const std::string divider = std::string("\n--") + boundary;
    mail.append("Content-Type: multipart/mixed; boundary=\"").append(boundary).append("\"\n");
    mail += divider + '\n' + text_part(message.text);
    for (const attachment& file : message.attachments)
        mail += divider + '\n' + attachment_part(file);
    return mail + divider + "--\n";
}

letter from_internet_mail(std::string_view mail)
{
    const entity message(mail);
    const entity text = first_part(message);
    const bool encoded = same_ignoring_case(text.header("Content-Transfer-Encoding"), "base64");
    return {.sender = std::string(unquoted(message.header("From"))),
            .subject = from_header_text(message.header("Subject")),
            .text = encoded ? from_base64(text.body) : std::string(text.body),
            .date = parse_date(message.header("Date")),
            .type = from_header_text(message.header("X-Message-Type"))};
}

} // namespace vesk::standins
