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
// host makes from a callback while another waits for its turn; but a file is replaced by one at a
// time, so that none writes over what another checked and wrote while it waited.
struct held_folder {
    platform::file folder;
    std::vector<std::string> replaced; // the names of the files that are being replaced in it
};

namespace {

std::vector<std::weak_ptr<held_folder>> held_here;

// What the replacement of the file replaces: what a link leads to.
std::string target_of(std::string_view file)
{
    const std::string anchored = platform::anchored_path(file);
    const auto status = platform::status_of_link(anchored);
    const bool is_link = status && status->kind == platform::file_kind::link;
    return (is_link ? platform::resolved_path(anchored) : std::nullopt).value_or(anchored);
}

std::string folder_of(std::string_view target)
{
    const std::string_view folder = path_dir(target);
    return std::string(folder.empty() ? "." : folder);
}

bool is_replacing(const held_folder& held, std::string_view name)
{
    return std::find(held.replaced.begin(), held.replaced.end(), name) != held.replaced.end();
}

// None for a file that is being replaced already: the second replacement waits for the lock as
// one in another process would.
std::shared_ptr<held_folder> find_held(const platform::file_status& folder, std::string_view name)
{
    std::erase_if(held_here, [](const auto& each) { return each.expired(); });
    for (const auto& each : held_here)
        if (auto held = each.lock(); held->folder.status_when_opened().is_same_file(folder))
            return is_replacing(*held, name) ? nullptr : held;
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
    const std::string target = target_of(file);
    const std::string folder = folder_of(target);
    const auto status = platform::status_of(folder);
    if (!status)
        return;
    std::string name(path_base(target));
    held_ = find_held(*status, name);
    if (!held_) {
        held_ = take_lock(folder, kind, file);
        if (!held_)
            return;
        held_here.push_back(held_);
    }
    held_->replaced.push_back(name);
    replaced_ = std::move(name);
}

replacement_lock::~replacement_lock()
{
    if (!held_)
        return;
    std::vector<std::string>& replaced = held_->replaced;
    replaced.erase(std::find(replaced.begin(), replaced.end(), replaced_));
}

} // namespace vesk
