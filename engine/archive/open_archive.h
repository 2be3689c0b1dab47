// The owner of an archive that is in use: its exclusion, its file and its unfinished changes.
//
// Changes reach the archive in one step, when they are committed. An owner that is dropped before
// that leaves the archive as it found it and nothing else behind. Failures end the operation.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/framework/files/exclusion.h"
#include "engine/services/files/file_replacement.h"
#include "engine/services/files/savepoint.h"
#include "engine/services/result.h"

namespace vesk {

using archive_work = function_ref<result(arc_context&)>;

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

    // The three ways to run an operation. Each first reads the context afresh when an earlier one
    // may have changed the file or the context.
    result inspect(read_scope scope, archive_work work);

    // One change of several: when it fails or is aborted, the file and `after_commit` are put back
    // to what they were before it.
    result transaction(read_scope scope, archive_work change);

    // A change that needs no such care, because after a failure the archive is closed.
    result sole_change(read_scope scope, archive_work change);

private:
    void start_replacement();
    void refresh(read_scope scope);
    void commit_replacement(platform::if_exists existing);
    void commit_in_place();
    bool roll_back(savepoint& point) const noexcept;
    void release_files() noexcept;

    archive_mode mode_;
    bool in_place_ = false;
    exclusion exclusion_;
    block_file file_; // the archive itself, unless a working copy stands in for it
    std::optional<file_replacement> replacement_;
    std::optional<savepoint> as_opened_; // of an archive that is changed in place
    arc_context context_;
    bool stale_ = false;
    bool spoiled_ = false; // a failed change could not be undone
    bool committed_ = false;
};

// An archive's file, with its signature checked but no exclusion taken. Not open when the file does
// not exist, cannot be opened or is no archive.
block_file log_open_checked(std::string_view path, unsigned xio_flags = 0);

// While one lives, the archive whose signature naming read last stays open, so that an archive
// opened for reading by the same name is not opened again. It is given up when an exclusion is
// needed for that reading, since the exclusion must come first, when any archive is opened, and
// when the keeper ends, which is to be as soon as the archive is open. Once the host has had a
// turn, nothing is kept for this keeper: what the host named is its own, and what was opened
// before may have changed.
class marked_file_kept {
public:
    marked_file_kept();
    marked_file_kept(const marked_file_kept&) = delete;
    marked_file_kept& operator=(const marked_file_kept&) = delete;
    ~marked_file_kept();

private:
    std::optional<std::uint64_t> outer_;
};

// Whether the file that is kept has this name; it existed when it was opened.
bool is_kept_marked_file(std::string_view path);

// For `log_read_mark`, which keeps the file that it opened by this name.
void keep_marked_file(std::string_view path, block_file file);

} // namespace vesk
