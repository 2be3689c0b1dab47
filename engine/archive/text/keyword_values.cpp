#include "engine/archive/text/keyword_values.h"

#include "engine/archive/text/range_io.h"
#include "engine/services/dates/time_format.h"
#include "engine/services/text/format.h"
#include "engine/services/text/text.h"
#include "veskapi.h"

#include <algorithm>

namespace vesk {
namespace {

std::string value_of(int keyword, const kw_info& info)
{
    switch (keyword) {
    case VESK_KEY_HEADER:
        return format_text("%s   %s   %s   %s", info.archive.value_or(""),
                           info.revision.value_or(""), date_text_locale(info.checkin_time),
                           info.author.value_or(""));
    case VESK_KEY_REVISION:
        return info.revision.value_or("");
    case VESK_KEY_DATE:
        return date_text_locale(info.checkin_time);
    case VESK_KEY_AUTHOR:
        return info.author.value_or("");
    case VESK_KEY_WORKFILE:
        return info.workfile.value_or("");
    case VESK_KEY_MODTIME:
        return date_text_locale(info.workfile_time);
    default:
        return info.archive.value_or("");
    }
}

void kw_write_field(std::string_view text, std::size_t width, text_sink output)
{
    constexpr std::string_view blanks = "                                ";
    text = text_cut(text, width);
    output(text);
    for (std::size_t filled = text.size(); filled < width; filled += blanks.size())
        output(blanks.substr(0, width - filled));
}

// The lines of a history. In a text of records, each is filled up to the record length.
class history_writer {
public:
    history_writer(const kw_info& info, text_sink output) : info_(info), output_(output) {}

    // What a line has room for between the comment prefix and the newline.
    std::size_t width() const
    {
        const std::size_t frame = info_.comment_prefix.size() + info_.newline.size();
        if (info_.record_length == 0)
            return longest_line;
        return info_.record_length > frame ? info_.record_length - frame : 1;
    }

    void write(std::string_view text, bool ends_line)
    {
        if (std::exchange(at_line_start_, ends_line))
            output_(info_.comment_prefix);
        if (ends_line && info_.record_length != 0)
            kw_write_field(text, width(), output_);
        else
            output_(text);
        if (ends_line)
            output_(info_.newline);
    }

private:
    const kw_info& info_;
    text_sink output_;
    bool at_line_start_ = true;
};

} // namespace

void kw_write_value(int keyword, const kw_info& info, text_sink output, std::size_t width)
{
    const std::string value =
        info.strip ? "" : format_text("%c   %s  ", key_val_char, value_of(keyword, info));
    kw_write_field(value, width != 0 ? width : value.size(), output);
}

void kw_write_history(const kw_info& info, text_sink output)
{
    history_writer history(info, output);
    history.write("", true);
    history.write(format_text("   Rev %s   %s   %s", info.revision.value_or(""),
                              date_text_locale(info.checkin_time), info.author.value_or("")),
                  true);

    // The last line is ended in any case, or it would make a comment of the text that follows.
    line_reader description(info.description, {.limit = history.width()}, log_label);
    for (std::string_view line; !(line = description.next()).empty();)
        history.write(without_line_end(line),
                      is_line_end(line.back()) ||
                          description.position() == info.description.length);
}

} // namespace vesk
