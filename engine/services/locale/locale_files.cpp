/*
 * Turns the contents of a locale's two files into the records that the locale code takes over. A
 * character table is checked and decoded entry by entry, while a settings file is read line by
 * line into `key_values`, from which `locale_from` picks the keys it knows. A wrong magic, a table
 * that is too short or a malformed line gives nothing at all.
 */
#include "engine/services/locale/locale_files.h"

#include "engine/services/text/bytes.h"
#include "engine/services/text/keytab.h"
#include "engine/services/text/text.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::string_view table_magic = "\x43\x98\x23\x23";
constexpr std::size_t table_entry_size = 4;

// None of these may begin a double-byte character: it would swallow a part of the engine's own
// names and formats.
constexpr std::size_t ascii_count = 128;

class key_values {
public:
    // False for a line that is not a comment, empty or KEY = value.
    bool read_line(std::string_view line)
    {
        skip_blanks_and_comment(line);
        if (line.empty())
            return true;
        const std::string_view key = take_bytes(line, line.find_first_of(" \t="));
        skip_blanks_and_comment(line);
        if (!take_if(line, '='))
            return false;
        // A "#" opens a comment only where a key, the equals sign or a value could begin. "DEC_PNT
        // = # x" gives an empty value, but "DEC_PNT = , # x" gives ", # x", because the value runs
        // to the end of the line.
        skip_blanks_and_comment(line);
        table_.get(key) = line;
        return true;
    }

    std::string text(std::string_view key) const
    {
        const std::string* value = table_.find(key);
        return value ? *value : "";
    }

    // Nothing for a number beyond 8 bits.
    std::optional<std::uint8_t> number(std::string_view key) const
    {
        const std::string value = text(key);
        std::string_view cursor = value;
        return parse_dec<std::uint8_t>(cursor);
    }

    template <std::size_t Size>
    std::array<std::string, Size> list(std::string_view key) const
    {
        // With three pieces, "oui:o:O" fills them in order; a fourth field would be left unread.
        const std::string value = text(key);
        std::string_view rest = value;
        std::array<std::string, Size> pieces;
        for (std::string& piece : pieces)
            piece = take_field(rest, ':');
        return pieces;
    }

private:
    static void skip_blanks_and_comment(std::string_view& line)
    {
        take_bytes(line, line.find_first_not_of(" \t"));
        if (line.starts_with('#'))
            line = "";
    }

    keytab<std::string> table_{32, 2};
};

// A number that does not fit its setting leaves that setting at its built-in value, and the rest of
// the file still counts.
nls_locale locale_from(const key_values& keys)
{
    const auto number = [&](std::string_view key) {
        return keys.number(key).value_or(nls_monetary::unspecified);
    };
    // The values are matched to the members by position alone, so their order must follow the
    // declarations in locale.h; two swapped texts would still compile. A key that the file lacks
    // gives an empty text, not the default of the built-in locale.
    return {
        {keys.text("INT_CUR_SYM"), keys.text("CUR_SYM"), keys.text("MON_DEC_PNT"),
         keys.text("MON_THOUS"), keys.text("MON_GRP"), keys.text("POS_SGN"), keys.text("NEG_SGN"),
         number("INT_FRAC"), number("FRAC_DIG"), number("P_CS_PRE"), number("P_SEP_SP"),
         number("N_CS_PRE"), number("N_SEP_SP"), number("P_SGN_POS"), number("N_SGN_POS")},
        {keys.text("DEC_PNT"), keys.text("THOUS_SEP"), keys.text("GROUPING")},
        {keys.list<7>("NLSDAY"), keys.list<7>("NLLDAY"), keys.list<12>("NLSMONTH"),
         keys.list<12>("NLLMONTH"), keys.list<2>("AMPMSTR"), keys.text("NLTIME"),
         keys.text("NLDATE"), keys.text("NLLDATE"), keys.text("NLDATIM")},
        {keys.list<3>("YESSTR"), keys.list<3>("NOSTR")},
    };
}

} // namespace

std::optional<nls_ctype_table> parse_character_table(std::string_view content)
{
    nls_ctype_table table;
    // The magic is already taken off when the size is tested, so 1024 bytes must follow it.
    // Further bytes are ignored.
    if (take_bytes(content, table_magic.size()) != table_magic ||
        content.size() < table.size() * table_entry_size)
        return std::nullopt;
    for (character_entry& entry : table) {
        const std::string_view bytes = take_bytes(content, table_entry_size);
        // Two bytes of classes, the low one first, then the upper and the lower form: C2 09 41 61
        // is classes 0x9C2 with 'A' and 'a'.
        entry = {get_le16(bytes.data()), bytes[2], bytes[3]};
    }
    const auto is_lead_byte = [](const auto& entry) {
        return entry.classes & char_class::lead_byte;
    };
    if (std::any_of(table.begin(), table.begin() + ascii_count, is_lead_byte))
        return std::nullopt;
    return table;
}

std::optional<nls_locale> parse_locale_settings(std::string_view content)
{
    key_values keys;
    // The text ends at the first Ctrl-Z, if there is one, and what follows is not parsed.
    content = content.substr(0, content.find(ctrl_z));
    while (!content.empty()) {
        std::string_view line = take_bytes(content, content.find('\n'));
        // Drops the newline that ended the line. Without this the next search would stop at it at
        // once and the loop would not advance.
        take_bytes(content, 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!keys.read_line(up_to_nul(line)))
            return std::nullopt;
    }
    return locale_from(keys);
}

} // namespace vesk
