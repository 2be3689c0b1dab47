#include "links/srcgate/project_file.h"

#include "links/lines.h"
#include "links/srcgate/revision_interface.h"
#include "platform/files.h"
#include "platform/libraries.h"

namespace vesk::links {
namespace {

constexpr std::size_t line_limit = 511; // with the line end

// A last line without a line end does not count: it may have been cut short.
bool has_line(std::string_view content, std::string_view wanted)
{
    for (std::string_view rest = content.substr(0, content.rfind('\n') + 1); !rest.empty();)
        if (same_ignoring_case(take_line(rest), wanted))
            return true;
    return false;
}

bool append_whole(const std::string& path, std::string_view addition)
{
    auto project = platform::file::open(path, {.access = platform::access_mode::append});
    const auto before = project ? project.status() : std::nullopt;
    if (!before)
        return false;
    if (project.write(addition))
        return project.close();
    project.truncate(before->size);
    return false;
}

} // namespace

bool enter_directory_pair(std::string_view work, std::string_view archive)
{
    const std::string line = std::string(rc::pair_keyword).append(work).append("=").append(archive);
    if (line.size() >= line_limit)
        return false;

    const std::string path = platform::home_folder().append("/").append(rc::project_file_name);
    const auto content = platform::read_whole_file(path);
    if (!content)
        return false;
    if (has_line(*content, line))
        return true;
    const bool last_line_open = !content->empty() && !content->ends_with('\n');
    return append_whole(path, (last_line_open ? "\n" : "") + line + '\n');
}

} // namespace vesk::links
