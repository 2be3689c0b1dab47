/*
 * Takes paths apart and builds them as text, with either separator, drives such as "C:" and
 * network paths that begin with two separators. path_make and path_full pass their result through
 * path_normalize, which resolves "." and "..", and then through path_unify_separators, which makes
 * the separators alike. The platform is asked only for the current drive and directory, for how
 * much of a path the host spelled, and for whether names ignore case.
 */
#include "engine/services/files/path.h"

#include "platform/paths.h"

namespace vesk {
namespace {

constexpr std::string_view separators = "\\/";
constexpr std::string_view directory_ends = "\\/:";
constexpr std::size_t prefix_length = 2;
constexpr std::size_t suffix_length = 3;

bool is_network_path(std::string_view path)
{
    return path.size() >= prefix_length && is_separator(path[0]) && is_separator(path[1]);
}

bool has_prefix(std::string_view path)
{
    return path_has_drive(path) || is_network_path(path);
}

bool starts_with_separator(std::string_view path)
{
    return !path.empty() && is_separator(path[0]);
}

// In the base name; `npos` when it has no extension.
std::size_t extension_dot(std::string_view base)
{
    // A dot at the very start belongs to the name, so ".profile" has no extension here, while
    // path_has_ext looks for any dot and says yes to it.
    const std::size_t dot = mbs_rchr(base, '.');
    return dot == 0 ? npos : dot;
}

// A name of three dots keeps them, or it would turn into the name of the parent.
std::string_view without_trailing_dot(std::string_view name)
{
    return name.substr(0, name.size() - (name != "..." && mbs_ends_with(name, '.')));
}

// The directory, ready for a name to be appended.
std::string with_closing_separator(std::string_view directory)
{
    std::string closed(directory);
    // "a" becomes "a\", while "", "C:" and "a\" stay: a separator after "" or "C:" would turn a
    // relative path into one from the root.
    if (path_base_offset(directory) < directory.size())
        closed += '\\';
    return closed;
}

// The host writes a drive's current directory with backslashes, and a native one with slashes.
char host_separator(std::string_view path)
{
    return path_has_drive(path) ? '\\' : '/';
}

// The names of the host's current directory that begin the path, as the system spells them.
std::vector<std::string_view> take_host_names(std::string_view path, std::string_view& rest)
{
    // path_normalize has already taken the drive or root off the path. The maximum keeps the
    // unsigned difference from wrapping when the host spelled less than that, and then nothing is
    // taken here.
    const std::size_t taken = path.size() - rest.size();
    std::string_view spelled =
        take_bytes(rest, std::max(platform::spelled_by_host(path), taken) - taken);
    // Only the host's separator splits, so a backslash inside a native name stays in it.
    const char separator = host_separator(path);
    std::vector<std::string_view> names;
    while (auto name = mbs_tok(spelled, {&separator, 1}))
        names.push_back(*name);
    return names;
}

} // namespace

std::size_t path_base_offset(std::string_view path)
{
    const std::size_t last = mbs_rpbrk(path, directory_ends);
    return last == npos ? 0 : last + 1;
}

std::string_view path_base(std::string_view path)
{
    return path.substr(path_base_offset(path));
}

std::string_view path_dir(std::string_view path)
{
    std::string_view directory = path.substr(0, path_base_offset(path));
    // The separator stays where it stands for the root: "\b" gives "\" and "C:\b" gives "C:\", but
    // "a\b" gives "a".
    if (directory.size() > 1 && is_separator(directory.back()) && directory.rbegin()[1] != ':')
        directory.remove_suffix(1);
    return directory;
}

std::string_view path_ext(std::string_view path)
{
    const std::string_view base = path_base(path);
    const std::size_t dot = extension_dot(base);
    return dot == npos ? "" : base.substr(dot + 1);
}

bool path_has_ext(std::string_view path)
{
    return mbs_chr(path_base(path), '.') != npos;
}

bool path_has_dir(std::string_view path)
{
    return path_base_offset(path) != 0;
}

bool path_has_drive(std::string_view path)
{
    return path.size() >= prefix_length && path[1] == ':';
}

bool path_has_wildcards(std::string_view path)
{
    return mbs_pbrk(path, "*?") != npos;
}

bool path_is_absolute(std::string_view path)
{
    // A drive is enough: "C:a" counts, although path_full still completes it from that drive's
    // current directory.
    return path_has_drive(path) || starts_with_separator(path);
}

char path_drive(std::string_view path)
{
    return path_has_drive(path) ? path[0] : '\0';
}

// Without a directory or an extension the name keeps its own; an empty extension removes the old
// one. "src\a.c" with directory "out" and extension "obj" gives "out\a.obj".
std::string path_make(std::optional<std::string_view> directory, std::string_view name,
                      std::optional<std::string_view> extension)
{
    const std::string_view base = path_base(name);
    std::string path =
        with_closing_separator(directory.value_or(name.substr(0, path_base_offset(name))));
    path += extension ? base.substr(0, extension_dot(base)) : base;
    if (extension && !extension->empty())
        path.append(".").append(*extension);
    return path_unify_separators(path_normalize(path));
}

std::string path_join(std::string_view directory, std::string_view name)
{
    if (has_prefix(name))
        return std::string(name);
    // A name that begins with a separator still goes below the directory: "a" and "\b" give "a\b".
    return (starts_with_separator(name) ? std::string(directory)
                                        : with_closing_separator(directory))
        .append(name);
}

std::string path_full(std::string_view path)
{
    std::string full;
    std::string_view rest = path;
    // Taking the drive off here leaves only the part behind it in rest. With "C:\w" as the current
    // directory, "c:x" becomes "C:\w\x", while "\x" only gets the drive and becomes "C:\x".
    const char drive = path_has_drive(path) ? nls_toupper(take_bytes(rest, prefix_length)[0])
                                            : platform::current_drive();
    if (drive && !is_network_path(path))
        full = {drive, ':'};
    if (!starts_with_separator(rest))
        full = with_closing_separator(platform::current_directory(drive).value_or(full));
    return path_unify_separators(path_normalize(full.append(rest)));
}

// Turns "a\.\b\..\c." into "a\c". A ".." with no name left to remove is kept in a relative path,
// but in a rooted one it would lead above the root, and the result is then empty.
std::string path_normalize(std::string_view path)
{
    std::string_view rest = path;
    std::string normal(take_bytes(rest, has_prefix(path) ? prefix_length : 0));
    const bool rooted = starts_with_separator(rest);
    normal += take_bytes(rest, rooted ? 1 : 0);

    std::vector<std::string_view> components = take_host_names(path, rest);
    std::size_t host_names = components.size();
    while (auto component = mbs_tok(rest, separators)) {
        if (component == ".")
            continue;
        if (component != "..") {
            components.push_back(without_trailing_dot(*component));
        } else if (!components.empty() && components.back() != "..") {
            components.pop_back();
            // Names added after this are not the host's, even in a place where one of its names
            // stood.
            host_names = std::min(host_names, components.size());
        } else if (rooted) {
            return "";
        } else {
            components.push_back(*component);
        }
    }

    for (std::size_t index = 0; index < components.size(); ++index) {
        if (index > 0)
            normal += index < host_names ? host_separator(path) : '\\';
        normal += components[index];
    }
    // Names that cancel out leave the current directory: "a\.." becomes "." and "C:a\.." becomes
    // "C:.". The paths "" and "C:" have lost nothing and stay.
    if (components.empty() && !rooted && !is_network_path(path) && normal.size() < path.size())
        normal += '.';
    return normal;
}

std::string path_unify_separators(std::string_view path)
{
    // The first separator decides: "a/b\c" becomes "a/b/c". This also settles the backslashes that
    // path_make and path_full put in.
    const std::size_t first = mbs_pbrk(path, separators);
    return first == npos ? std::string(path) : path_with_separators(path, path[first]);
}

// The host's own names keep a backslash that they hold; only a native name can hold one.
std::string path_with_separators(std::string_view path, char separator)
{
    const std::size_t spelled = path_has_drive(path) ? 0 : platform::spelled_by_host(path);
    std::string changed(path);
    // Steps by whole characters, since the second byte of a double-byte character can have the
    // value of a backslash, as in Shift-JIS.
    for (std::size_t at = 0; at < path.size(); at += mbs_charlen(path, at))
        if (path[at] == '/' || (path[at] == '\\' && at >= spelled))
            changed[at] = separator;
    return changed;
}

bool same_path(std::string_view left, std::string_view right)
{
    // Different last names settle the matter without a request for the current directory. What
    // follows compares text, so two links to one file differ here, unlike in are_one_file.
    if (!same_word(path_base(left), path_base(right)))
        return false;
    return text_equal(
        path_with_separators(path_full(left), '/'), path_with_separators(path_full(right), '/'),
        platform::names_ignore_case(left) ? letter_case::ignored : letter_case::exact);
}

std::string suffix_apply(std::string_view name, std::string_view pattern)
{
    const std::string_view extension = path_ext(name);
    std::string suffix;
    for (std::size_t at = 0; at < std::min(suffix_length, pattern.size()); ++at) {
        if (pattern[at] != '?')
            suffix += pattern[at];
        else if (at < extension.size())
            suffix += extension[at];
        else if (at + suffix_length < pattern.size())
            suffix += pattern[at + suffix_length];
        else
            break;
    }
    return suffix;
}

std::string suffix_name(std::optional<std::string_view> directory, std::string_view name,
                        std::string_view pattern)
{
    return path_make(directory, name, suffix_apply(name, pattern));
}

bool wild_match(std::string_view pattern, std::string_view name, letter_case rule)
{
    // A "?" stands for one whole character, however many bytes it has, and not for the end of the
    // name. The first "*" accepts all that is left, also nothing, so "ab*" takes both "ab" and
    // "abc".
    while (!pattern.empty() && pattern[0] != '*') {
        const std::string_view wanted = take_bytes(pattern, mbs_charlen(pattern));
        const std::string_view found = take_bytes(name, mbs_charlen(name));
        if (found.empty() || (wanted != "?" && !text_equal(wanted, found, rule)))
            return false;
    }
    // Without a star, pattern and name have to end together.
    return !pattern.empty() || name.empty();
}

} // namespace vesk
