#include "engine/archive/text/keywords.h"

#include "engine/archive/text/keyword_values.h"
#include "engine/archive/text/range_io.h"
#include "engine/archive/text/sequence_columns.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/text/columns.h"
#include "engine/framework/text/keyword_names.h"
#include "engine/services/text/text.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr std::string_view translated_line_end = "\r\n";

// The longest name of a keyword, and two value characters.
constexpr std::size_t keyword_lookahead = 10;

// Enough to see a double-byte character, or CR LF, whole.
constexpr std::size_t character_lookahead = 2;

// The length of a piece of text without a last byte that may be half a character.
std::size_t whole_characters(std::string_view text)
{
    std::size_t length = 0;
    do
        length += mbs_charlen(text, length);
    while (length + 1 < text.size());
    return length;
}

class keyword_scanner {
public:
    keyword_scanner(const text_range& text, std::string_view label, xio_handle output,
                    const kw_info& info, expansion_options options)
        : input_(text, label), output_(output, msg_temp_label),
          masker_(info.column_mask, info.record_length), info_(info), options_(options)
    {}

    bool run()
    {
        for (std::string_view text; !(text = input_.ahead(character_lookahead)).empty();) {
            if (const std::size_t plain = plain_length(text))
                copy_plain(text.substr(0, plain));
            else if (copy_character() == std::string_view(&key_start_char, 1) && options_.expand)
                expand_keyword();
        }
        output_.finish();
        return expanded_;
    }

private:
    // What an old value took up.
    struct old_value {
        std::size_t width = 0;
        bool closed = false; // by the end character, rather than by the end of its line
    };

    void write(std::string_view text)
    {
        output_.write(info_.column_mask.empty() ? text : masker_.colmask_apply(text));
    }

    // How much lies in front of the first start character or double-byte character.
    std::size_t plain_length(std::string_view text) const
    {
        if (!nls_has_dbcs())
            return options_.expand ? std::min(text.find(key_start_char), text.size()) : text.size();
        const auto is_special = [](char byte) {
            return byte == key_start_char || nls_isleadbyte(byte);
        };
        return std::find_if(text.begin(), text.end(), is_special) - text.begin();
    }

    void copy_plain(std::string_view text)
    {
        if (!options_.translate)
            return write(input_.take(std::ssize(text)));
        for (const file_offset end = input_.position() + std::ssize(text);
             input_.position() < end;) {
            const std::string_view rest = input_.ahead().substr(0, end - input_.position());
            const std::string_view lines = rest.substr(0, rest.find('\r'));
            write_translated(lines);
            input_.skip(lines.size());
            if (lines.size() < rest.size())
                copy_line_end();
        }
    }

    // For a text without carriage returns.
    void write_translated(std::string_view text)
    {
        for (std::size_t feed; (feed = text.find('\n')) != npos; text.remove_prefix(feed + 1)) {
            write(text.substr(0, feed));
            write(translated_line_end);
        }
        write(text);
    }

    std::string_view copy_character()
    {
        const std::string_view character =
            input_.take(mbs_charlen(input_.ahead(character_lookahead)));
        write(character);
        return character;
    }

    // At the end of the text it supplies one.
    void copy_line_end()
    {
        const bool is_pair = input_.ahead(character_lookahead).starts_with("\r\n");
        const std::string_view own = input_.take(is_pair ? 2 : 1);
        write(options_.translate || own.empty() ? translated_line_end : own);
    }

    // Called behind a start character.
    void expand_keyword()
    {
        const VESK_KEYWORD* keyword = key_match(input_.ahead(keyword_lookahead));
        if (!keyword || (keyword->number == VESK_KEY_LOG && history_written_))
            return;
        write(input_.take(keyword->length));

        const bool fixed_width = input_.ahead().starts_with(std::string(2, key_val_char));
        if (fixed_width)
            copy_character();
        const old_value old = skip_old_value();
        const auto output = [this](std::string_view text) { write(text); };
        kw_write_value(keyword->number, info_, output, fixed_width ? old.width : 0);
        if (old.closed)
            write({&key_end_char, 1});
        expanded_ = true;

        if (keyword->number == VESK_KEY_LOG) {
            copy_rest_of_line();
            kw_write_history(info_, output);
            history_written_ = true;
        }
    }

    old_value skip_old_value()
    {
        if (input_.ahead().starts_with(key_end_char)) {
            input_.skip(1);
            return {.closed = true};
        }
        old_value old;
        key_field field;
        for (std::string_view text; !(text = input_.ahead(character_lookahead)).empty();) {
            const std::optional<std::size_t> end = field.key_end(text);
            const std::string_view taken = input_.take(end ? *end : whole_characters(text));
            old.closed = end && mbs_ends_with(taken, key_end_char);
            old.width += taken.size() - old.closed;
            if (end)
                break;
        }
        return old;
    }

    void copy_rest_of_line()
    {
        while (!input_.ahead().empty() && !is_line_end(input_.ahead().front()))
            copy_character();
        copy_line_end();
    }

    range_reader input_;
    range_writer output_;
    column_masker masker_;
    const kw_info& info_;
    expansion_options options_;
    bool expanded_ = false;
    bool history_written_ = false;
};

// The text has been renumbered by now, and masking those columns would undo that.
std::string checkout_mask(const arc_context& archive)
{
    std::string columns = colmask_parse(archive.column_mask.value_or(""));
    const renumber_rec& numbered = archive.renumbering;
    const std::size_t last = std::min<std::size_t>(numbered.last_column, columns.size());
    for (std::size_t column = numbered.first_column; column != 0 && column <= last; ++column)
        columns[column - 1] = unmasked_column;
    return columns;
}

kw_info completed(kw_info info, const arc_context& archive, rev_node& node)
{
    const rev_detail& detail = rev_load_details(archive, node);
    info.archive = info.archive.value_or(platform::host_path(archive.path));
    info.workfile = info.workfile.value_or(archive.workfile);
    info.revision = info.revision.value_or(rev_to_string(node.number));
    info.author = info.author.value_or(detail.author);
    info.checkin_time = detail.checkin_time;
    info.workfile_time = detail.workfile_time;
    info.description = detail.description.value_or(text_range{});
    info.newline = archive.newline_or_default();
    info.column_mask = checkout_mask(archive);
    info.record_length = archive.record_length;
    return info;
}

} // namespace

bool key_expand_handle(const text_range& text, xio_handle output, const kw_info& keywords,
                       expansion_options options)
{
    return keyword_scanner(text, msg_temp_label, output, keywords, options).run();
}

bool key_expand_file(xio_handle workfile, xio_handle output, const kw_info& keywords,
                     expansion_options options)
{
    return keyword_scanner(whole_file(workfile), work_label, output, keywords, options).run();
}

block_file kw_expand_revision(const arc_context& archive, rev_node& node, const text_range& text,
                              const kw_info& request)
{
    block_file expanded = vcs_make_temp_file("__ukwd__._v_");
    key_expand_handle(text, expanded.get(), completed(request, archive, node),
                      {.translate = !archive.has(arc_flag::no_translate), .expand = true});
    return expanded;
}

} // namespace vesk
