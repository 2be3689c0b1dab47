// REVISION: keeps numbered copies of a file in its archive directory.
//
//     WORK/sub/a.c      ARCHIVE/sub/a.c,1.1       the first revision, never changed again
//                       ARCHIVE/sub/a.c,1.1.log   its author and description
//
// There is nobody to ask, so every dialog counts as accepted with what it was given: a check-in
// adds a revision, and a check-out puts the newest one in place of the workfile.
#include "links/entry.h"
#include "links/fields.h"
#include "links/lines.h"
#include "links/srcgate/revision_interface.h"
#include "platform/libraries.h"
#include "platform/paths.h"
#include "standins/common/staged_file.h"

#include <charconv>
#include <filesystem>

using namespace vesk;
using namespace vesk::links;
using platform::if_exists;
using standins::staged_file;

namespace {

namespace fs = std::filesystem;

constexpr auto access_bits = static_cast<std::uint32_t>(fs::perms::all);

std::string project_file()
{
    return platform::home_folder_from_inside().append("/").append(rc::project_file_name);
}

struct placement {
    std::string archive_directory; // empty when no line fits
    std::string_view name;         // what follows the work directory
};

// Of the lines that fit, the one with the longest work directory counts, then one in the same
// letter case, then the last.
placement look_up(std::string_view file)
{
    const std::string project = platform::read_whole_file(project_file()).value_or("");
    std::pair<std::size_t, bool> best_fit{};
    std::string_view directory;
    for (std::string_view rest = project; !rest.empty();) {
        const std::string_view line = take_line(rest);
        if (!same_ignoring_case(line.substr(0, rc::pair_keyword.size()), rc::pair_keyword))
            continue;
        // A directory may have an equals sign of its own, so each one is tried.
        const std::string_view pair = line.substr(rc::pair_keyword.size());
        for (std::size_t at = 1; at < std::min(pair.size(), file.size()); ++at) {
            const std::string_view work = pair.substr(0, at);
            const std::pair fit(at, file.starts_with(work));
            if (pair[at] == '=' && file[at] == '\\' && fit >= best_fit &&
                same_ignoring_case(work, file.substr(0, at))) {
                best_fit = fit;
                directory = pair.substr(at + 1);
            }
        }
    }
    return {std::string(directory), file.substr(best_fit.first)};
}

// Where the copies of a file go, before their numbers. A name on a drive has one spelling there.
std::optional<fs::path> archive_of(std::string_view file)
{
    const placement found = look_up(file);
    std::string name = platform::host_path(found.name);
    if (platform::names_ignore_case(file))
        std::transform(name.begin(), name.end(), name.begin(), lower_case);

    const fs::path root = platform::native_path(found.archive_directory);
    const fs::path below = fs::path(name).relative_path().lexically_normal();
    if (root.empty() || below.empty() || *below.begin() == "..")
        return std::nullopt;
    return root / below;
}

std::string revision_name(unsigned number)
{
    return "1." + std::to_string(number);
}

std::string copy_path(const fs::path& archive, unsigned number)
{
    return archive.native() + ',' + revision_name(number);
}

// 0 when there is none.
unsigned newest_number(const fs::path& archive)
{
    const std::string prefix = archive.filename().native() + ",1.";
    unsigned newest = 0;
    for (const auto& entry : platform::search_directory(archive.parent_path().native(), "*.*")) {
        const char* end = entry.name.data() + entry.name.size();
        unsigned number = 0;
        if (entry.name.starts_with(prefix) &&
            std::from_chars(entry.name.data() + prefix.size(), end, number).ptr == end)
            newest = std::max(newest, number);
    }
    return newest;
}

std::string staging_path(const std::string& target)
{
    return fs::path(target).replace_filename('.' + standins::unique_name());
}

bool copy_file(const std::string& from, const std::string& to, if_exists existing)
{
    const auto status = platform::status_of(from);
    const auto content = platform::read_whole_file(from);
    return status && content &&
           staged_file(staging_path(to), *content, status->mode & access_bits)
               .publish(to, existing);
}

bool check_in(const char* file, RcCheckInStruct& request)
{
    const auto archive = archive_of(file);
    if (!archive)
        return false;
    const unsigned number = newest_number(*archive) + 1;
    const std::string copy = copy_path(*archive, number);
    if (!copy_file(file, copy, if_exists::refuse))
        return false;

    const std::string log = std::string(request.author) + '\n' + request.revDesc + '\n';
    if (staged_file(staging_path(copy), log).publish(copy + ".log", if_exists::replace))
        return store_field(request.number, revision_name(number));
    platform::remove_file(copy);
    return false;
}

bool check_out(const char* file, RcCheckOutStruct& request)
{
    const auto archive = archive_of(file);
    const unsigned number = archive ? newest_number(*archive) : 0;
    return archive && number > 0 &&
           copy_file(copy_path(*archive, number), platform::native_path(file),
                     if_exists::replace) &&
           store_field(request.revision, revision_name(number));
}

} // namespace

// The project file is REVISION's to create; the link only adds to it.
std::int16_t RCINITIALIZE(RcInitStruct* request)
{
    return entry<std::int16_t>(false, [&] {
        request->apiVersion = rc::interface_version;
        return static_cast<bool>(
            platform::file::open(project_file(), {.how = platform::creation::create_or_open}));
    });
}

void RCTERMINATE(RcExitStruct*) {}

std::int16_t RCGETCHECKINPARAMS(const char*, RcCheckInStruct*)
{
    return rc::go_on;
}

std::int16_t RCGETCHECKOUTPARAMS(const char*, RcCheckOutStruct*)
{
    return rc::go_on;
}

std::int16_t RCCHECKINFILE(const char* file, RcCheckInStruct* request)
{
    return entry<std::int16_t>(false, [&] { return check_in(file, *request); });
}

std::int16_t RCCHECKOUTFILE(const char* file, RcCheckOutStruct* request)
{
    return entry<std::int16_t>(false, [&] { return check_out(file, *request); });
}
