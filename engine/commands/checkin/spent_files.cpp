/*
 * Puts off the deletion or replacement of the user's files until the archive is committed. A
 * snapshot with path, status and digest is taken when a file is read, and an action stored in
 * archive.after_commit compares it with the file again before touching it. Workfiles use the named
 * type settle_workfile, so that settle_after_commit and awaits_release can find a pending fate
 * among the other actions.
 */
#include "engine/commands/checkin/spent_files.h"

#include "engine/archive/storage/text_out.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/services/files/file_system.h"
#include "engine/services/files/path.h"
#include "platform/paths.h"

namespace vesk {
namespace {

// Reads without telling the host, who must not be able to cancel what follows a commit.
std::optional<std::size_t> digest_of(xio_handle file)
{
    constexpr std::size_t multiplier = 1'000'003;
    std::size_t digest = 0;
    for (xio_seek(file, 0); const auto piece = xio_peek(file);) {
        if (piece->empty())
            return digest;
        // Multiplying before adding makes the order of the pieces count: two pieces with hashes a
        // and b give a * multiplier + b. An empty file gives 0.
        digest = digest * multiplier + std::hash<std::string_view>()(*piece);
        xio_seek(file, std::ssize(*piece), whence::current);
    }
    return std::nullopt;
}

void delete_file(const std::string& path)
{
    if (!vcs_force_delete(path))
        warn(gen_err::cant_delete, platform::host_path(path));
}

// A file that cannot be read again must be left alone as well, but not in silence.
bool is_untouched(const file_snapshot& earlier)
{
    // A file that has vanished yields no snapshot, which differs from the earlier one, so it
    // counts as touched and the action does nothing.
    const auto now = take_snapshot(earlier.path);
    if (!now && status_checked(work_label, earlier.path))
        fail(gen_err::cant_read, work_label, platform::host_path(earlier.path));
    return now == earlier;
}

// An action of `after_commit`, by whose type the fates are found again.
struct settle_workfile {
    workfile_fate fate;

    void operator()() const
    {
        const std::string& path = fate.workfile.path;
        if (!is_untouched(fate.workfile))
            return;
        if (!fate.kept) {
            delete_file(path);
        } else if (fate.successor) {
            fate.successor->commit();
        } else {
            // The time is set before the attributes, so that a file about to become read-only is
            // still writable then. A time of 0 leaves the file's own.
            if (fate.modified != 0)
                file_set_mtime(path, fate.modified);
            if (fate.read_only != fate.workfile.status.is_read_only())
                vcs_set_attributes(path, work_label, fate.read_only);
        }
    }
};

// The target is null for an action of any other type, such as the lambdas of delete_after_commit,
// so those are passed over.
const workfile_fate* fate_in(const std::function<void()>& action, std::string_view workfile)
{
    const auto* settling = action.target<settle_workfile>();
    return settling && same_path(settling->fate.workfile.path, workfile) ? &settling->fate
                                                                         : nullptr;
}

} // namespace

// The status is the one that the file had before any of it was read.
std::optional<file_snapshot> take_snapshot(std::string_view path, xio_handle file)
{
    const auto digest = digest_of(file);
    if (!digest)
        return std::nullopt;
    return file_snapshot{path_full(path), xio_found_status(file), *digest};
}

std::optional<file_snapshot> take_snapshot(std::string_view path)
{
    const block_file file(xio_open(path, 0));
    return file.is_open() ? take_snapshot(path, file.get()) : std::nullopt;
}

void delete_after_commit(arc_context& archive, std::string_view path)
{
    if (auto snapshot = path.empty() ? std::nullopt : take_snapshot(path))
        archive.after_commit.emplace_back([spent = std::move(*snapshot)] {
            if (is_untouched(spent))
                delete_file(spent.path);
        });
}

void settle_after_commit(arc_context& archive, workfile_fate fate)
{
    // Must run before the fate is moved from, since the comparison reads its path. It leaves at
    // most one fate for each file, which awaits_release relies on when it stops at the first
    // match.
    std::erase_if(archive.after_commit,
                  [&](const auto& earlier) { return fate_in(earlier, fate.workfile.path); });
    archive.after_commit.emplace_back(settle_workfile{std::move(fate)});
}

// True only if the pending fate is for this very revision, will delete the file or make it
// read-only, and the file has not changed since it was read.
bool awaits_release(const arc_context& archive, std::string_view workfile, const rev_num& revision)
{
    for (const auto& action : archive.after_commit)
        if (const workfile_fate* fate = fate_in(action, workfile))
            return fate->revision == revision && (!fate->kept || fate->read_only) &&
                   is_untouched(fate->workfile);
    return false;
}

} // namespace vesk
