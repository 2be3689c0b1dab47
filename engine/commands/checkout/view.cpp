/*
 * Fetches the stored text of a revision after checking that the acting user may see it. Both forms
 * of get_rev_to_temp go through find_viewable and view_of; they differ in who keeps the archive
 * open and so in where the text may lie. A lookup that fails leaves through `fail`, while a
 * missing right comes back as an error value that callers must test.
 */
#include "engine/commands/checkout/view.h"

#include "engine/archive/open_archive.h"
#include "engine/commands/rights.h"
#include "engine/framework/files/checked.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_tip{736, "tip"};
constexpr message msg_nontip{737, "nontip"};
constexpr message msg_get_not_allowed{738, "Get revision (%s) not allowed by \"%s\"\n"};

outcome<rev_node*> find_viewable(arc_context& archive, std::string_view revision, spec_kind kind)
{
    const std::string shown = platform::host_path(archive.path);
    if (!archive.has_revisions())
        fail(gen_err::archive_empty, shown);
    const auto number = rev_lookup_spec(archive, revision, kind);
    if (!number)
        fail(number.error(), revision, shown);
    rev_node* node = rev_find_node(archive, *number);
    if (!node)
        fail(gen_err::no_revision, rev_to_string(*number), shown);

    // The revision must be found first, because the right that is needed depends on whether it is
    // the tip.
    if (!may_view(archive, *node))
        return failure{refuse_access(archive.path, msg_get_not_allowed,
                                     node->is_tip() ? msg_tip : msg_nontip)};
    return node;
}

viewed_revision view_of(const arc_context& archive, rev_node& node, revision_text text)
{
    const rev_detail& detail = rev_load_details(archive, node);
    return {node.number, detail.checkin_time, detail.workfile_time, std::move(text)};
}

} // namespace

bool may_view(const arc_context& archive, const rev_node& node, std::string_view group)
{
    return user_may(archive, node.is_tip() ? privilege::get_tip : privilege::get_nontip,
                    node.number, group);
}

outcome<viewed_revision> get_rev_to_temp(arc_context& archive, std::string_view revision,
                                         spec_kind kind, std::string_view scratch_name)
{
    const auto node = find_viewable(archive, revision, kind);
    if (!node)
        return failure{node.error()};
    return view_of(archive, **node, regen_text(archive, **node, scratch_name));
}

outcome<viewed_revision> get_rev_to_temp(std::string_view archive_path, std::string_view revision,
                                         spec_kind kind, std::string_view scratch_name)
{
    open_archive opened(archive_path, archive_mode::read, read_scope::head);
    const auto node = find_viewable(opened.context(), revision, kind);
    if (!node)
        return failure{node.error()};

    // The text is written to a scratch file, and not left in the archive's own, because the
    // archive is closed before the caller reads it.
    block_file scratch = vcs_make_temp_file(scratch_name);
    regen_revision(opened.context(), **node, scratch.get());
    const text_range text = whole_file(scratch.get());
    // The scratch file moves into the result together with the range that describes it. The times
    // are loaded here as well, while the archive is still open.
    viewed_revision viewed = view_of(opened.context(), **node, {text, std::move(scratch)});
    opened.close();
    return viewed;
}

} // namespace vesk
