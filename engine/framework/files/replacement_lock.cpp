#include "engine/framework/files/replacement_lock.h"

#include "engine/framework/files/checked.h"
#include "engine/services/files/file_system.h"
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
    std::shared_ptr<held_folder> held;
    despite_sharing(kind, file, folder, [&] {
        for (;;) {
            platform::file opened = platform::file::open(folder);
            if (!opened || !opened.lock_exclusively())
                return false;
            const auto named = platform::status_of(folder);
            if (named && named->is_same_file(opened.status_when_opened())) {
                held = std::make_shared<held_folder>(held_folder{std::move(opened)});
                return true;
            }
        }
    });
    return held;
}

} // namespace

replacement_lock::replacement_lock(std::string_view file, std::string_view kind)
{
    // What the replacement replaces is what a link leads to.
    const std::string target = link_target(platform::anchored_path(file));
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
