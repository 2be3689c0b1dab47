#include "platform/paths.h"

#include "platform/file_table.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <unistd.h>

namespace vesk::platform {
namespace {

struct path_state {
    char current_drive = 0;
    bool (*is_lead_byte)(char) = nullptr;
};

path_state state;

// The process's directory as the running call found it. While a call runs, every relative name is
// taken from there, whatever the host or another thread does to the process's directory meanwhile.
// It is held without allocating, so that learning it cannot fail for want of memory.
struct kept_directory {
    bool keeps = false;
    bool known = false;
    std::array<char, path_limit> directory;
};

thread_local kept_directory kept;

void copy_directory(const std::array<char, path_limit>& from, std::array<char, path_limit>& to)
{
    std::copy_n(from.begin(), std::strlen(from.data()) + 1, to.begin());
}

std::optional<std::string> asked_directory()
{
    std::array<char, path_limit> buffer;
    if (!getcwd(buffer.data(), buffer.size()))
        return std::nullopt;
    return std::string(buffer.data());
}

char upper(char letter)
{
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

bool same_letter(char left, char right)
{
    return upper(left) == upper(right);
}

bool has_drive(std::string_view path)
{
    return path.size() >= 2 && path[1] == ':' && upper(path[0]) >= 'A' && upper(path[0]) <= 'Z';
}

// The bytes that the host spells stay as they are.
std::string with_slashes(std::string_view path, std::size_t spelled = 0)
{
    std::string converted(path);
    if (path.find('\\') == std::string_view::npos)
        return converted;
    for (std::size_t at = spelled; at < converted.size(); ++at) {
        if (state.is_lead_byte && state.is_lead_byte(converted[at]))
            ++at;
        else if (converted[at] == '\\')
            converted[at] = '/';
    }
    return converted;
}

// Removes and returns the text up to the next separator.
std::string_view take_until(std::string_view& text, char separator)
{
    const std::string_view taken = text.substr(0, text.find(separator));
    text.remove_prefix(std::min(taken.size() + 1, text.size()));
    return taken;
}

// Without a trailing separator, so the system's own root is the empty text.
std::optional<std::string> drive_root(char drive)
{
    const char* mapping = std::getenv("VESK_DRIVES");
    for (std::string_view rest = mapping ? mapping : ""; !rest.empty();) {
        std::string_view entry = take_until(rest, ';');
        if (entry.size() < 3 || !same_letter(entry[0], drive) || entry[1] != '=')
            continue;
        entry.remove_prefix(2);
        return std::string(entry.substr(0, entry.find_last_not_of('/') + 1));
    }
    return std::nullopt;
}

std::optional<std::string> process_directory()
{
    if (!kept.keeps)
        return asked_directory();
    return kept.known ? std::optional<std::string>(kept.directory.data()) : std::nullopt;
}

// A relative native name reaches the system against the call's directory, never the process's
// directory of the moment. Without a call, or when the call found no directory, it stays relative.
std::string anchored_in_call(std::string native)
{
    if (native.empty() || native.starts_with('/') || !kept.keeps || !kept.known)
        return native;
    const std::string_view directory = kept.directory.data();
    return std::string(directory).append(directory.ends_with('/') ? "" : "/").append(native);
}

// A drive's current directory is the process's when that lies on it, else its root.
std::string directory_below(const std::string& root)
{
    const std::string current = process_directory().value_or("") + '/';
    return current.starts_with(root + '/') ? current.substr(root.size()) : "/";
}

// The name as the directory spells it; as given when it is there, or is not there in any case.
std::string spelled_as_in(const std::string& directory, std::string_view name)
{
    file_status status{};
    std::vector<directory_entry> entries;
    if (file_calls->status((directory + std::string(name)).c_str(), false, &status) < 0)
        file_calls->list_directory(directory.c_str(), &entries);
    for (const directory_entry& entry : entries)
        if (std::equal(name.begin(), name.end(), entry.name.begin(), entry.name.end(), same_letter))
            return entry.name;
    return std::string(name);
}

std::string path_on_drive(char drive, const std::string& path)
{
    const auto root = drive_root(drive);
    if (!root)
        return "";
    const std::string from_root = path.starts_with('/') ? path : directory_below(*root) + path;
    std::string native = *root;
    for (std::string_view rest = from_root; !rest.empty();) {
        const std::string_view name = take_until(rest, '/');
        if (name == "..")
            native.resize(std::max(root->size(), native.empty() ? 0 : native.rfind('/')));
        else if (!name.empty() && name != ".")
            native += '/' + spelled_as_in(native + '/', name);
    }
    return native.empty() ? "/" : native;
}

// "*" matches any run of characters and "?" any one.
bool matches_glob(std::string_view pattern, std::string_view name, bool ignore_case)
{
    std::size_t at = 0;
    std::size_t after_star = std::string_view::npos;
    std::size_t retry_from = 0;
    for (std::size_t next = 0; next < name.size();) {
        const char wanted = at < pattern.size() ? pattern[at] : '\0';
        if (wanted == '*') {
            after_star = ++at;
            retry_from = next;
        } else if (wanted == '?' || wanted == name[next] ||
                   (ignore_case && same_letter(wanted, name[next]))) {
            ++at;
            ++next;
        } else if (after_star != std::string_view::npos) {
            at = after_star;
            next = ++retry_from;
        } else {
            return false;
        }
    }
    // As under DOS, question marks at the end also match nothing.
    return pattern.find_first_not_of("*?", at) == std::string_view::npos;
}

// Splits at the last dot; a name without one has an empty extension.
std::pair<std::string_view, std::string_view> split_extension(std::string_view name)
{
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return {name, ""};
    return {name.substr(0, dot), name.substr(dot + 1)};
}

// A name that the engine's rules would change. A native name may hold a backslash.
bool is_changed_by_rules(std::string_view name, bool is_native)
{
    const bool ends_in_dot = name.ends_with('.') && name != "." && name != ".." && name != "...";
    return ends_in_dot || (is_native && name.find('\\') != std::string_view::npos);
}

// Whether the path begins with the directory's names, whole.
bool begins_with(std::string_view path, std::string_view directory)
{
    return path.starts_with(directory) &&
           (path.size() == directory.size() || path[directory.size()] == '/' ||
            path[directory.size()] == '\\');
}

bool may_hold_such_a_name(std::string_view path, bool is_native)
{
    return path.ends_with('.') || path.find("./") != std::string_view::npos ||
           path.find(".\\") != std::string_view::npos ||
           (is_native && path.find('\\') != std::string_view::npos);
}

} // namespace

std::size_t spelled_by_host(std::string_view path)
{
    const bool is_native = !has_drive(path);
    if (is_native && (state.current_drive || !path.starts_with('/') || path.starts_with("//")))
        return 0;
    if (!may_hold_such_a_name(path, is_native))
        return 0;
    const auto directory = current_directory(is_native ? '\0' : path[0]);
    if (!directory)
        return 0;
    const std::string_view separators = is_native ? "/" : "/\\";
    std::size_t spelled = 0;
    bool changed = false;
    for (std::size_t start = directory->find_first_of(separators) + 1; start < directory->size();) {
        const std::size_t end =
            std::min(directory->find_first_of(separators, start), directory->size());
        if (end == start || !begins_with(path, std::string_view(*directory).substr(0, end)))
            break;
        changed = changed || is_changed_by_rules(directory->substr(start, end - start), is_native);
        if (changed)
            spelled = end;
        start = end + 1;
    }
    return spelled;
}

std::string native_path(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return "";
    if (has_drive(path))
        return anchored_in_call(path_on_drive(path[0], with_slashes(path.substr(2))));
    std::string native = with_slashes(path, spelled_by_host(path));
    if (state.current_drive && !native.empty() && !native.starts_with("//"))
        return anchored_in_call(path_on_drive(state.current_drive, native));
    return anchored_in_call(std::move(native));
}

std::string host_path(std::string_view path)
{
    return has_drive(path) ? std::string(path) : with_slashes(path, spelled_by_host(path));
}

std::string anchored_path(std::string_view path)
{
    const char drive = has_drive(path) ? path[0] : '\0';
    const std::string_view rest = path.substr(drive ? 2 : 0);
    if (rest.starts_with('/') || rest.starts_with('\\'))
        return std::string(path);
    const auto directory = current_directory(drive);
    // A backslash in the name of a native directory would be taken for a separator.
    if (!directory || (!has_drive(*directory) && directory->find('\\') != std::string::npos))
        return std::string(path);
    const bool is_root = directory->ends_with('/') || directory->ends_with('\\');
    return *directory + (is_root ? "" : "/") + std::string(rest);
}

std::optional<std::string> resolved_path(std::string_view path)
{
    std::string resolved;
    if (file_calls->resolve(native_path(path).c_str(), &resolved) < 0)
        return std::nullopt;
    return resolved;
}

void set_lead_byte_test(bool (*is_lead_byte)(char))
{
    state.is_lead_byte = is_lead_byte;
}

current_directory_kept::current_directory_kept() noexcept
    : outer_keeps_(kept.keeps), outer_known_(kept.known)
{
    if (outer_known_)
        copy_directory(kept.directory, outer_directory_);
    kept.keeps = true;
    kept.known = getcwd(kept.directory.data(), kept.directory.size()) != nullptr;
}

current_directory_kept::~current_directory_kept()
{
    kept.keeps = outer_keeps_;
    kept.known = outer_known_;
    if (outer_known_)
        copy_directory(outer_directory_, kept.directory);
}

std::optional<std::string> call_directory()
{
    return process_directory();
}

char current_drive()
{
    return state.current_drive;
}

bool change_drive(char drive)
{
    if (!drive_root(drive))
        return false;
    state.current_drive = upper(drive);
    return true;
}

std::optional<std::string> current_directory(char drive)
{
    drive = drive ? upper(drive) : state.current_drive;
    if (!drive)
        return process_directory();
    const auto root = drive_root(drive);
    if (!root)
        return std::nullopt;
    std::string below = directory_below(*root);
    if (below.size() > 1)
        below.pop_back();
    std::replace(below.begin(), below.end(), '/', '\\');
    return std::string{drive, ':'} + below;
}

bool names_ignore_case(std::string_view path)
{
    return has_drive(path) || state.current_drive != 0;
}

bool is_remote(std::string_view path)
{
    const std::string native = native_path(path.empty() ? "." : path);
    const std::size_t last_slash = native.rfind('/');
    const std::string directory =
        last_slash == std::string::npos ? "." : native.substr(0, last_slash + 1);
    const file_table::answer of_file = file_calls->is_remote(native.c_str());
    return (of_file >= 0 ? of_file : file_calls->is_remote(directory.c_str())) > 0;
}

bool matches_dos_pattern(std::string_view pattern, std::string_view name, bool ignore_case)
{
    if (matches_glob(pattern, name, ignore_case))
        return true;
    const auto [pattern_stem, pattern_extension] = split_extension(pattern);
    const auto [stem, extension] = split_extension(name);
    return matches_glob(pattern_stem, stem, ignore_case) &&
           matches_glob(pattern_extension, extension, ignore_case);
}

} // namespace vesk::platform
