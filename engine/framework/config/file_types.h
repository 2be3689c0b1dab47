// What depends on the extension of a workfile. The entry "?" answers for whatever the extension's
// own entry leaves unset.
#pragma once

#include "engine/framework/text/columns.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr std::string_view default_file_type = "?";
inline constexpr std::string_view default_archive_suffix = "??v___";

struct filetype_attr {
    std::string extension;
    std::optional<std::string> comment_prefix;
    std::optional<std::string> newline;
    std::optional<bool> expand_keywords;
    std::optional<bool> translate;
    std::optional<bool> compress_delta;
    std::optional<bool> compress_work_image;
    std::optional<std::string> column_mask;
    std::optional<renumber_rec> renumber;
    std::optional<std::uint16_t> record_length;
    std::optional<bool> generate_delta;
    std::optional<std::string> archive_suffix;
};

template <class Value>
using file_attribute = std::optional<Value> filetype_attr::*;

// The built-in entries, then those that directives made.
const std::vector<filetype_attr>& ftype_entries();

// Null for an extension without an entry. Case is ignored.
const filetype_attr* ftype_find(std::string_view extension);
const filetype_attr* ftype_of(std::string_view path);

// The entry for all other extensions, which is always there.
const filetype_attr& ftype_default();

// The entries that a directive for this extension changes: all for "*", else its own, made if new.
std::vector<filetype_attr*> ftype_to_change(std::string_view extension);

void ftype_reset();

template <class Value>
std::optional<Value> ftype_get_attr(std::string_view path, file_attribute<Value> attribute)
{
    const filetype_attr* own = ftype_of(path);
    return own && own->*attribute ? own->*attribute : ftype_default().*attribute;
}

// The template that makes the name of a workfile's archive.
std::string archive_suffix_for(std::string_view workfile);

// Whether the extension is one that an archive suffix template makes.
bool is_archive_name(std::string_view path);

} // namespace vesk
