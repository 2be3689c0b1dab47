// Checking a workfile into an archive as a new revision.
#pragma once

#include "engine/archive/revisions/rev_spec.h"
#include "engine/commands/handles/handle_table.h"

namespace vesk {

// What becomes of the workfile once the archive holds its text.
enum class after_put { as_configured, delete_workfile, keep_unlocked, keep_locked };

// An empty text is none.
struct put_request {
    std::string workfile;

    // The new number, or a revision whose lock is to be used.
    std::string revision;
    spec_kind kind = spec_kind::any;
    bool revision_is_default = false; // it is the DEFAULTVERSION, which the caller did not name

    std::optional<std::string> description; // a source, as `get_description` takes it
    std::string version;                    // a label for the new revision, with its escapes
    std::string group;
    std::string attribute;                  // an extended attribute: its name, a NUL and its value
    std::optional<std::string> column_mask; // in place of the archive's own

    after_put workfile_use = after_put::as_configured;
    bool version_on_branch = false;
    bool new_branch = false;
    bool ignore_white = false;
    bool no_prompt = false;

    bool keeps_lock() const { return workfile_use == after_put::keep_locked; }
};

// Changes the archive's file alone. The workfile, the message file and the reference copy follow
// when the archive is committed.
result vcs_put(arc_context& archive, const put_request& request);

// What the host asks of a check-in, before it is known which archives that concerns.
struct put_order {
    put_request request;                            // its revision is set for each archive
    const char* revision = nullptr;                 // as the host passed it
    std::optional<std::string> archive_description; // for an archive that has to be created
    std::optional<std::string> access_list;         // likewise
};

// Without a workfile in the request, the one that opened the archive is checked in.
result put_by_handle(ARCHIVEHANDLE handle, const put_order& order);

// Checks in each workfile that the names stand for, and answers the last failure.
result put_by_name(const archive_names& names, const put_order& order);

} // namespace vesk
