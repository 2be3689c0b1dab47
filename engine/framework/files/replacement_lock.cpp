#include "engine/framework/files/replacement_lock.h"

#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/path.h"
#include "platform/files.h"
#include "platform/paths.h"

#include <algorithm>
#include <vector>

namespace vesk {

// Within this process one lock of a folder serves every replacement in it, such as one that the
// host makes from a callback while another waits for its turn.
struct held_folder {
    platform::file folder;
};

namespace {

std::vector<std::weak_ptr<held_folder>> held_here;

// Where the replacement of the file writes: beside what a link leads to.
std::string folder_of(std::string_view file)
{
    const std::string anchored = platform::anchored_path(file);
    const auto status = platform::status_of_link(anchored);
    const bool is_link = status && status->kind == platform::file_kind::link;
    const std::string target =
        (is_link ? platform::resolved_path(anchored) : std::nullopt).value_or(anchored);
    const std::string_view folder = path_dir(target);
    return std::string(folder.empty() ? "." : folder);
}

std::shared_ptr<held_folder> find_held(const platform::file_status& folder)
{
    std::erase_if(held_here, [](const auto& each) { return each.expired(); });
    for (const auto& each : held_here)
        if (auto held = each.lock(); held->folder.status_when_opened().is_same_file(folder))
            return held;
    return nullptr;
}

// A folder that was renamed away before the lock was had holds the file no longer, so the one
// that now has its name is locked instead.
std::shared_ptr<held_folder> take_lock(const std::string& folder, std::string_view kind,
                                       std::string_view file)
{
    for (int attempt = 1;;) {
        platform::file opened = platform::file::open(folder);
        if (!opened)
            return nullptr;
        if (opened.lock_exclusively()) {
            const auto named = platform::status_of(folder);
            if (named && named->is_same_file(opened.status_when_opened()))
                return std::make_shared<held_folder>(held_folder{std::move(opened)});
            continue;
        }
        if (platform::last_error() != platform::file_error::sharing_violation)
            return nullptr;
        const int tries = settings.semRetry - attempt++;
        exclude_wait_notify(kind, file, folder,
                            tries > 0 ? lock_status::held_by_another : lock_status::still_held,
                            tries);
    }
}

} // namespace

replacement_lock::replacement_lock(std::string_view file, std::string_view kind)
{
    const std::string folder = folder_of(file);
    const auto status = platform::status_of(folder);
    if (!status)
        return;
    held_ = find_held(*status);
    if (!held_) {
        held_ = take_lock(folder, kind, file);
        if (held_)
            held_here.push_back(held_);
    }
}

replacement_lock::~replacement_lock() = default;

} // namespace vesk
