// One directive line, and the handlers of those directives that need more than a table row.
#pragma once

#include "engine/services/result.h"
#include "engine/services/text/text.h"

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

struct directive_line {
    std::string_view keyword; // as the table spells it
    std::string_view argument;
    std::string text; // the whole line
    int item;         // the configuration item that it sets, or 0
    bool on;          // false for the NO form of a directive

    // Tells the host that the line sets an item.
    void announce(int set_item) const;

    // These three are warnings.
    void unknown_modifier() const;
    void unknown_parameter(std::string_view word) const;
    void missing_argument() const;

    // The decimal number with an optional sign at the start of `text`, 0 when there is none. One
    // that `Number` cannot hold is an unknown parameter, and gives nothing.
    template <std::integral Number>
    std::optional<Number> number(std::string_view text) const
    {
        const auto value = leading_number<Number>(text);
        if (!value)
            unknown_parameter(text);
        return value;
    }

    // A path without trailing separators. One that is no directory is the host's to accept, if it
    // listens, and otherwise ends the operation.
    std::string directory(std::string_view path) const;
};

using directive_handler = void(const directive_line&);

// Modifiers and lists.
directive_handler keep_workfile, set_screen, set_touch, set_multilock, set_exclusive_lock,
    set_semaphore, set_share, set_name_case, set_access_database, set_login_sources, set_network,
    set_vcsid, set_access_list, set_path_separator, set_journal, set_archive_work, define_alias,
    add_promotion, set_date_words, set_date_format, set_locale_variable, set_trigger;

// Directories.
directive_handler set_archive_directories, set_reference_directory;

// File types and decks.
directive_handler set_expand_keywords, set_translate, set_archive_suffix, set_comment_prefix,
    set_newline, set_compress, set_compress_delta, set_compress_work_image, set_record_length,
    set_column_mask, set_renumber, set_generate_delta, set_deck_format;

} // namespace vesk
