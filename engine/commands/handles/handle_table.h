// The archives that are open for the host, and the way in which an operation gets at one.
//
// An operation hands its work to `with_handle` or `with_named_archive`, which do the rest. Work
// that changes an archive just writes to the context's file: when it answers 0 the change is kept,
// and when it fails or is aborted the change is undone.
//
// While work is running, a callback may read through the same handle; changing or closing it
// answers VESK_E_FILE_BUSY.
#pragma once

#include "engine/archive/open_archive.h"
#include "engine/services/result.h"
#include "veskapi.h"

namespace vesk {

// An empty name is none.
struct archive_names {
    std::string archive;
    std::string workfile;
};

enum class archive_intent {
    read,
    read_for_update, // changes nothing, yet a handle must have been opened for update
    change,
};

inline constexpr unsigned existing_archive = VESK_NAME_ARCHIVE_EXISTS;

struct archive_use {
    archive_intent intent = archive_intent::read;
    read_scope scope = read_scope::everything;
    unsigned naming = existing_archive; // VESK_NAME_ bits
};

// VESK_E_BAD_ARCHIVE_HANDLE for a handle that is not open, or not open for that intent.
result with_handle(ARCHIVEHANDLE handle, const archive_use& use, archive_work work);

struct archive_visit {
    result code = VESK_OK; // a result code: of the opening, else of the work, else of the commit
    bool opened = false;
};

// Opens the archive, runs the work and closes the archive on every exit, committing a change.
archive_visit with_named_archive(const archive_names& names, const archive_use& use,
                                 archive_work work);

// The same for a change to an archive that does not exist yet; `paths` are as `compute_files` gave
// them. `create` writes an archive without revisions into the context's empty file, and is
// committed only together with the work. It is left out when someone else has made the archive
// meanwhile.
archive_visit with_created_archive(const archive_names& paths, archive_work create,
                                   archive_work work);

// Opens an archive for the host. `accept` sees it first, and may refuse it with a code.
outcome<ARCHIVEHANDLE> open_archive_handle(const archive_names& names, const archive_use& use,
                                           archive_work accept);

// The first commits what was changed through the handle, the second drops it. Either way the handle
// is free afterwards and the queued post events have run.
result close_archive_handle(ARCHIVEHANDLE handle);
result cancel_archive_handle(ARCHIVEHANDLE handle);

// Closes every handle and lets go of what the engine keeps between operations. Answers the last
// failure.
result close_all_archives();

} // namespace vesk
