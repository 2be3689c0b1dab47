// Paths as texts. Either slash separates, a letter and a colon at the start are a drive, and two
// separators at the start begin a network path. Where these operations add a separator it is the
// backslash; the platform layer turns any result into a native path.
#pragma once

#include "engine/services/text/text.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

constexpr bool is_separator(char character)
{
    return character == '\\' || character == '/';
}

// The base name follows the last separator or colon.
std::size_t path_base_offset(std::string_view path);
std::string_view path_base(std::string_view path);

// Without its last separator, unless that is a root.
std::string_view path_dir(std::string_view path);

// What follows the last dot of the base name, unless that dot begins it.
std::string_view path_ext(std::string_view path);

bool path_has_ext(std::string_view path);
bool path_has_dir(std::string_view path);
bool path_has_drive(std::string_view path);
bool path_has_wildcards(std::string_view path);
bool path_is_absolute(std::string_view path);

// The letter, or 0.
char path_drive(std::string_view path);

// The base name in another directory, with another extension, or both; what is left out stays the
// name's own. The result is normalised.
std::string path_make(std::optional<std::string_view> directory, std::string_view name,
                      std::optional<std::string_view> extension = std::nullopt);

// A name with a drive or a network prefix stands alone.
std::string path_join(std::string_view directory, std::string_view name);

// Absolute and normalised; the empty path is the current directory, which is taken as the system
// spells it.
std::string path_full(std::string_view path);

// Whether two paths spell the same name; case counts where it does to the file system.
bool same_path(std::string_view left, std::string_view right);

// Resolves "." and ".." and drops repeated separators. Climbing above the root gives the empty
// path. Where the path begins with the names of the host's current directory, they stay as they
// are, even a name that ends in a dot or holds a backslash.
std::string path_normalize(std::string_view path);

// Makes every separator equal to the first one, or to the given one. A backslash in the names of
// the host's current directory is no separator, and stays.
std::string path_unify_separators(std::string_view path);
std::string path_with_separators(std::string_view path, char separator);

// The extension that a template makes from a name's own. The template has three positions, where
// "?" keeps a character, and then three fillers for a short extension: "??v___" makes "c_v" of "c".
std::string suffix_apply(std::string_view name, std::string_view pattern);
std::string suffix_name(std::optional<std::string_view> directory, std::string_view name,
                        std::string_view pattern);

// "?" matches one character, and "*" all the rest of the name, whatever follows it in the pattern.
bool wild_match(std::string_view pattern, std::string_view name, letter_case rule);

} // namespace vesk
