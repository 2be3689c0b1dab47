#include "platform/libraries.h"

#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdlib>

#include <dlfcn.h>
#include <strings.h>
#include <unistd.h>

namespace vesk::platform {
namespace {

std::string folder_of(std::string_view path)
{
    const std::size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? "" : path.substr(0, slash));
}

// This library's own file. It is noted at load time, because the host may have loaded it by a
// relative path and may change its directory later.
struct own_file {
    own_file()
    {
        Dl_info info{};
        if (!dladdr(this, &info) || !info.dli_fname || !realpath(info.dli_fname, path.data()))
            path.front() = '\0';
    }

    std::array<char, PATH_MAX> path{};
};

const own_file this_library;

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view blanks = " \t\r";
    text.remove_prefix(std::min(text.find_first_not_of(blanks), text.size()));
    return text.substr(0, text.find_last_not_of(blanks) + 1);
}

bool same_word(std::string_view left, std::string_view right)
{
    return left.size() == right.size() && strncasecmp(left.data(), right.data(), left.size()) == 0;
}

std::string home_or_own_folder(std::string_view subfolder)
{
    if (const char* chosen = std::getenv("VESK_HOME"); chosen && *chosen)
        return chosen;
    const std::string_view own = this_library.path.data();
    return (own.empty() ? program_folder() : folder_of(own)).append(subfolder);
}

} // namespace

std::string home_folder()
{
    return home_or_own_folder("/vesk");
}

std::string home_folder_from_inside()
{
    return home_or_own_folder("");
}

std::string program_folder()
{
    std::array<char, PATH_MAX> buffer;
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    return length > 0 ? folder_of({buffer.data(), static_cast<std::size_t>(length)}) : "";
}

std::optional<std::string> find_by_name(std::string_view name)
{
    for (const std::string& folder : {program_folder(), home_folder()}) {
        const std::string candidate = folder + '/' + std::string(name);
        if (const auto status = status_of(candidate); status && status->kind == file_kind::regular)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> profile_string(std::string_view section, std::string_view key)
{
    const std::string content = read_whole_file(home_folder() + "/vesk.ini").value_or("");
    bool in_section = false;
    for (std::string_view rest = content; !rest.empty();) {
        const std::size_t length = std::min(rest.find('\n'), rest.size());
        const std::string_view line = trimmed(rest.substr(0, length));
        rest.remove_prefix(std::min(length + 1, rest.size()));

        const std::size_t equals = line.find('=');
        if (line.starts_with('['))
            in_section = same_word(line, section);
        else if (in_section && equals != std::string_view::npos &&
                 same_word(trimmed(line.substr(0, equals)), key))
            return std::string(trimmed(line.substr(equals + 1)));
    }
    return std::nullopt;
}

library::~library()
{
    if (handle_)
        dlclose(handle_);
}

library library::load(std::string_view name)
{
    library loaded;
    if (const auto path = find_by_name(name))
        loaded.handle_ = dlopen(native_path(*path).c_str(), RTLD_NOW | RTLD_LOCAL);
    return loaded;
}

void* library::find(const char* name) const
{
    return handle_ ? dlsym(handle_, name) : nullptr;
}

} // namespace vesk::platform
