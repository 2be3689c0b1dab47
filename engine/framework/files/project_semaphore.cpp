#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/naming/archive_dirs.h"
#include "engine/framework/naming/naming.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "engine/services/system/exclusive_lock.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_project_busy{964, "%s: %s\"%s\" is in use.\n"};

constexpr std::string_view project_semaphore = "projsem.$$$";

// A directory that already is as asked counts as done. A failure goes to the host's callback, or,
// when there is none, into the result.
result projsem_set_dir(std::string_view directory, std::string_view name, project_mode mode)
{
    const std::string path = path_join(directory, name);
    const bool locking = mode == project_mode::lock;
    if (locking ? excl_try_create(path) == lock_status::taken : platform::remove_file(path))
        return VESK_OK;
    const bool as_asked = platform::last_error() == (locking ? platform::file_error::exists
                                                             : platform::file_error::not_found);
    if (as_asked || callback_registered(VESK_CB_PROJECT_SEMAPHORE)) {
        notify_project_semaphore(directory, std::string(name), static_cast<int>(mode));
        return VESK_OK;
    }
    return locking ? VESK_E_CANT_CREATE_SEMAPHORE : VESK_E_CANT_DELETE_SEMAPHORE;
}

} // namespace

void require_project_free(std::string_view archive)
{
    if (status_checked("", path_join(path_dir(archive), project_semaphore)))
        vcs_abort(VESK_E_PROJECT_BUSY, msg_project_busy, prog, msg_archive_label, archive);
}

result projsem_set(std::string_view target, std::string_view name, project_mode mode)
{
    if (name.empty())
        name = project_semaphore;
    if (target.empty()) {
        result failed = VESK_OK;
        for_each_archive_dir([&](const std::string& directory) {
            failed = projsem_set_dir(directory, name, mode);
            return failed == VESK_OK;
        });
        return failed;
    }
    if (file_is_dir(target))
        return projsem_set_dir(target, name, mode);
    const auto names = compute_files(target, "", VESK_NAME_ARCHIVE_EXISTS);
    return names ? projsem_set_dir(path_dir(names->archive), name, mode) : VESK_E_INVALID_PARAMETER;
}

} // namespace vesk
