// The owner of an archive that is in use: its exclusion, its file and its unfinished changes.
//
// Changes reach the archive in one step, when they are committed. An owner that is dropped before
// that leaves the archive as it found it and nothing else behind. Failures end the operation.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/services/files/file_replacement.h"
#include "engine/services/result.h"

#include <memory>

namespace vesk {

class archive_claim;
class savepoint;

enum class archive_mode {
    read,
    update,  // through the context's file: a working copy, or under NOARCHIVEWORK the archive
    rewrite, // the context's file is only read, and `new_file` takes its place
    create,  // the context is blank and its file empty; that file becomes the archive
    update_or_create, // `mode()` tells which, as found under the exclusion
};

// Except for reading, opening respects the project semaphore.
class open_archive {
public:
    open_archive(std::string_view path, archive_mode mode, read_scope scope);
    open_archive(const open_archive&) = delete;
    open_archive& operator=(const open_archive&) = delete;
    ~open_archive();

    arc_context& context() { return context_; }
    archive_mode mode() const { return mode_; }

    // For a rewrite: the next archive, empty at first.
    xio_handle new_file();

    // Makes the changes durable, closes the archive and runs the context's `after_commit`. Whether
    // or not it succeeds, the file and the exclusion are given up. The header's values remain, and
    // are now those of the new archive, whose attributes say whether it is read-only. Refusing to
    // replace a file that exists ends the operation with VESK_E_ALREADY_EXISTS.
    void commit(platform::if_exists existing = platform::if_exists::replace);

    // Closes the archive without its changes.
    void close();

    // Whether `commit` has put the changes into the archive, even if it failed afterwards.
    bool committed() const { return committed_; }

    // Reads the context afresh when a change has been tried since it was read.
    void refresh(read_scope scope);

    // Runs one change of several: when it fails or is aborted, the file and `after_commit` are put
    // back to what they were before it.
    result transaction(function_ref<result()> change);

    // Runs the only change, which needs no such care: after a failure the archive is closed.
    result sole_change(function_ref<result()> change);

private:
    void open_in_place();
    void make_working_copy();
    void protect_in_place();
    void commit_in_place();
    void undo_in_place();
    void release();

    archive_mode mode_;
    std::unique_ptr<archive_claim> claim_;
    block_file file_;
    std::unique_ptr<file_replacement> replacement_;
    std::unique_ptr<savepoint> as_opened_; // of an archive that is updated in place
    arc_context context_;
    bool in_place_ = false;
    bool was_read_only_ = false;
    bool stale_ = false;
    bool spoiled_ = false; // a failed change could not be undone
    bool committed_ = false;
};

// An archive's file, with its signature checked but no exclusion taken. Not open when the file does
// not exist, cannot be opened or is no archive.
block_file log_open_checked(std::string_view path, unsigned xio_flags = 0);

} // namespace vesk
