/*
 * Turns the revision argument of an operation into a text and a kind, and looks up the revision
 * that they name. `with_revision` ties the steps together: it parses the argument before the
 * archive is opened, reads only as much of the archive as the argument calls for, and hands the
 * node to the work.
 */
#include "engine/commands/handles/rev_argument.h"

#include "engine/commands/handles/archive_lists.h"
#include "engine/framework/abort.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/messages.h"

namespace vesk {
namespace {

constexpr message msg_expecting_name{954, "%s: expecting version or group name.\n"};

// Asks for the head, whatever DEFAULTVERSION says.
constexpr std::string_view no_revision = "-";

} // namespace

rev_argument rev_arg_kind(const char* argument)
{
    std::string_view text = argument ? argument : "";
    // The default is taken as a version as it stands; no mark is looked for in it.
    if (text.empty() && !settings.defVers.empty())
        return {settings.defVers, spec_kind::version};
    if (!argument)
        return {};

    spec_kind kind = spec_kind::any;
    // The marks form one range of characters, and each but VESK_MARK_ANY is itself the value of
    // its `spec_kind`.
    if (!text.empty() && text.front() >= VESK_MARK_VERSION && text.front() <= VESK_MARK_ANY) {
        const char mark = take_bytes(text, 1).front();
        kind = mark == VESK_MARK_ANY ? spec_kind::any : static_cast<spec_kind>(mark);
    }
    if (text == no_revision)
        return {""};
    if (text.empty() && (kind == spec_kind::version || kind == spec_kind::group))
        vcs_abort(VESK_E_INVALID_PARAMETER, msg_expecting_name, prog);
    return {std::string(text), kind};
}

outcome<rev_node*> find_revision_node(arc_context& archive, const rev_argument& revision)
{
    if (!archive.has_revisions())
        return failure{VESK_E_ARCHIVE_EMPTY};
    return rev_lookup_node(archive, revision.text_or_empty(), revision.kind);
}

result with_revision(ARCHIVEHANDLE handle, std::string_view archive, const char* revision,
                     function_ref<result(arc_context&, rev_node&)> work)
{
    const rev_argument wanted = rev_arg_kind(revision);
    return with_archive(handle, archive, {.scope = rev_read_depth(revision)},
                        [&](arc_context& opened) {
                            const auto node = find_revision_node(opened, wanted);
                            return node ? work(opened, **node) : node.error();
                        });
}

// Has to agree with `rev_arg_kind` on what means the head. A mark in front of "-" is not
// recognised here, which merely reads more than needed.
read_scope rev_read_depth(const char* argument)
{
    const std::string_view text = argument ? argument : "";
    const bool means_head = text == no_revision || (text.empty() && settings.defVers.empty());
    return means_head ? read_scope::head : read_scope::everything;
}

} // namespace vesk
