// Assigning, renaming and removing version labels and promotion groups.
#include "engine/commands/change/change_steps.h"
#include "engine/commands/checkout/lock_checks.h"
#include "engine/commands/command_messages.h"
#include "engine/commands/rights.h"
#include "engine/framework/promotion.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;
using enum name_change::action;

constexpr message msg_deletion{628, "deletion"};
constexpr message msg_modification{630, "modification"};
constexpr message msg_version_exists{
    632, "Version \"%s\" is already defined in archive \"%s\", operation aborted.\n"};
constexpr message msg_version_aborted{633, "Version definition aborted.\n"};
constexpr message msg_group_aborted{839, "Group definition aborted.\n"};
constexpr message msg_no_group_to_delete{901, "%s: Group \"%s\" not found in archive \"%s\".\n"};
constexpr message msg_locked_cant_delete{
    902, "%s: Group \"%s\" is locked in archive \"%s\", can't delete.\n"};
constexpr message msg_locked_cant_modify{
    903, "%s: Group \"%s\" is locked in archive \"%s\", can't modify.\n"};
// Shares the wording of the deletion message but keeps a number of its own, so a change to that
// text changes both.
constexpr message msg_no_group_to_rename{904, msg_no_group_to_delete.built_in};
constexpr message msg_group_exists{905, "%s: Group \"%s\" already exists in archive \"%s\".\n"};
constexpr message msg_renaming{956, "renaming"};

constexpr question ask_move_group{
    VESK_ASK_MOVE_GROUP,
    "Group \"%s\" is already defined in archive \"%s\".\nOverwrite?",
    {930, "Group \"%s\" is already defined in archive \"%s\".\n  Overwrite? (y/n) "}};

// A well-formed number that the archive lacks ends the operation; any other fault is answered.
outcome<rev_num> revision_to_name(arc_context& archive, const std::string& text)
{
    auto number = rev_lookup_spec(archive, text, spec_kind::any);
    if (!number)
        return failure{warn(number.error(), text, host_path(archive.path))};
    if (!rev_find_node(archive, *number))
        fail(gen_err::no_revision, text, host_path(archive.path));
    return number;
}

// Asks before a name is moved, unless `affirmative` has answered.
bool agrees_to_move(const question& asked, const message& declined, const arc_context& archive,
                    const std::string& name)
{
    // `negative` is not looked at here, so callers must deal with it first. The declining message
    // follows only a question that was answered with no.
    if (affirmative || ask(asked, name, host_path(archive.path)))
        return true;
    Report(standard_stream::error, declined);
    return false;
}

// ---- Labels

// "1.2.1.*", "1.2*" and "*" float.
bool take_floating_mark(std::string& text)
{
    // "1.2.1.*" becomes "1.2.1", "1.2*" becomes "1.2" and "*" becomes an empty text. A text
    // without the mark is left untouched.
    if (!mbs_ends_with(text, floating_mark))
        return false;
    text.pop_back();
    if (text.ends_with('.'))
        text.pop_back();
    return true;
}

outcome<name_change> plan_label_assignment(arc_context& archive, const arc_change_req& request,
                                           const std::string& label)
{
    // The revision given with the label wins over the general one; with neither, the lookup gets
    // an empty text.
    std::string text = request.version_rev.value_or(request.revision.value_or(""));
    // Only the label's own revision can float. The test for version_rev comes first so that a
    // general revision keeps its text, mark included.
    const bool floats = request.version_rev && take_floating_mark(text);
    const auto number = revision_to_name(archive, text);
    if (!number)
        return failure{number.error()};
    // A floating label stores the branch of the revision found, not the revision itself. That is
    // also how journal_item later knows to write the mark again.
    name_change change{tag::version, assign, label, label, floats ? number->branch() : *number};

    // A label that exists needs the right to modify, asked for the revision it is on now; a new
    // one needs the right to add, asked for the revision it will get.
    const rev_num* current = version_find_rev(archive, label);
    if (!user_may(archive, current ? privilege::modify_version : privilege::add_version,
                  current ? *current : *number))
        return failure{refuse_access(archive.path, msg_version_not_allowed,
                                     current ? msg_modification : msg_addition)};
    if (current && negative)
        errmsg(msg_version_exists, label, host_path(archive.path));
    // The order matters: a preset no must stop here before the question can be put. A preset no
    // and a declined question give the same result code.
    if (current &&
        (negative || !agrees_to_move(ask_move_version, msg_version_aborted, archive, label)))
        return failure{VESK_E_VERSION_EXISTS};
    return change;
}

// For a renaming or a removal.
outcome<name_change> plan_label_retirement(const arc_context& archive, name_change change)
{
    // The label must exist under its old name. For a removal the caller passes the same name
    // twice, so this lookup serves both cases.
    const rev_num* current = version_find_rev(archive, change.old_name);
    if (!current)
        return failure{warn(gen_err::no_version, change.old_name, host_path(archive.path))};
    const bool renames = change.what == rename;
    // A renaming takes the old name away and so needs the right to delete as well as the right to
    // modify. A removal needs only the first.
    if (!user_may(archive, privilege::delete_version, *current) ||
        (renames && !user_may(archive, privilege::modify_version, *current)))
        return failure{refuse_access(archive.path, msg_version_not_allowed,
                                     renames ? msg_renaming : msg_deletion)};
    // The caller leaves the revision empty. A renaming needs it, since the new record is built
    // from the new name and this number.
    change.revision = *current;
    return change;
}

// ---- Groups

// The right to promote stands in for all others.
result check_group_rights(const arc_context& archive, const std::string& group,
                          std::initializer_list<privilege> needed, const message& deed)
{
    // Each right may be replaced by promote separately, and the first one that is not covered ends
    // the check. The rights are asked for the group, with an empty revision.
    for (const privilege each : needed)
        if (!user_may(archive, each, {}, group) &&
            !user_may(archive, privilege::promote, {}, group))
            return refuse_access(archive.path, msg_group_not_allowed, deed);
    return VESK_OK;
}

// Reasons passed here must take the group first and then the archive, after the name that opens
// the message.
failure refuse_group(result code, const message& reason, const arc_context& archive,
                     const std::string& group)
{
    return {refuse(code, reason, group, host_path(archive.path))};
}

outcome<name_change> plan_group_removal(const arc_context& archive, const std::string& group)
{
    if (const result refusal =
            check_group_rights(archive, group, {privilege::delete_group}, msg_deletion))
        return failure{refusal};
    if (!archive_group_lookup(archive, group))
        return refuse_group(gen_err::no_group, msg_no_group_to_delete, archive, group);
    // A lock carries the name of its group, so the group has to stay while a lock holds it.
    if (group_lock_holder(archive, group))
        return refuse_group(gen_err::locked_revision, msg_locked_cant_delete, archive, group);
    return name_change{tag::group, remove, group, group};
}

// `group` is the new name and `old_name` the one in the archive.
outcome<name_change> plan_group_renaming(const arc_context& archive, const std::string& group,
                                         const std::string& old_name)
{
    if (const result refusal = check_group_rights(
            archive, group, {privilege::delete_group, privilege::modify_group}, msg_renaming))
        return failure{refusal};
    const rev_num* current = archive_group_lookup(archive, old_name);
    if (!current)
        return refuse_group(gen_err::no_group, msg_no_group_to_rename, archive, old_name);
    // Unlike an assignment, a renaming never offers to overwrite: a taken name is refused without
    // a question.
    if (archive_group_lookup(archive, group))
        return refuse_group(VESK_E_GROUP_EXISTS, msg_group_exists, archive, group);
    return name_change{tag::group, rename, group, old_name, *current};
}

// The revision is looked up before the rights are checked, so a bad revision is reported first.
outcome<name_change> plan_group_assignment(arc_context& archive, const std::string& group,
                                           const std::string& revision)
{
    const auto number = revision_to_name(archive, revision);
    if (!number)
        return failure{number.error()};
    // Whether the group is already there decides three things: the right that is needed, the word
    // used in a refusal, and whether a question is due.
    const bool moves = archive_group_lookup(archive, group) != nullptr;
    if (const result refusal = check_group_rights(
            archive, group, {moves ? privilege::modify_group : privilege::add_group},
            moves ? msg_modification : msg_addition))
        return failure{refusal};
    if (moves && negative)
        return refuse_group(VESK_E_GROUP_EXISTS, msg_group_exists, archive, group);
    if (moves && !agrees_to_move(ask_move_group, msg_group_aborted, archive, group))
        return failure{VESK_E_GROUP_EXISTS};
    return name_change{tag::group, assign, group, group, *number};
}

// An absent text is no removal. It means that the revision comes from elsewhere in the request.
bool asks_for_removal(const arc_change_req::text& revision)
{
    return revision && same_word(*revision, delete_word);
}

} // namespace

outcome<name_change> plan_label(arc_context& archive, const arc_change_req& request)
{
    // The limit applies to the text as it was passed, before the escapes are resolved.
    if (request.version->size() > max_counted_string)
        fail(gen_err::too_long, msg_specified_version);
    const std::string label = text_unescape(*request.version);
    // Tested after unescaping, so a text that unescapes to nothing is refused too. A renaming
    // cannot do without version_rev, which is dereferenced below.
    if (label.empty() || (request.version_rename && !request.version_rev))
        return failure{VESK_E_INVALID_PARAMETER};
    // In a renaming version_rev holds the old name, not a revision. This case therefore comes
    // before the test for the delete word, and a label whose old name equals that word can still
    // be renamed.
    if (request.version_rename)
        return plan_label_retirement(
            archive, {tag::version, rename, label, text_unescape(*request.version_rev)});
    if (asks_for_removal(request.version_rev))
        return plan_label_retirement(archive, {tag::version, remove, label, label});
    return plan_label_assignment(archive, request, label);
}

outcome<name_change> plan_group(arc_context& archive, const arc_change_req& request)
{
    const std::string& group = *request.group;
    if (request.group_rename && !request.group_rev)
        return failure{VESK_E_INVALID_PARAMETER};
    // Removal comes before the check against the promotion tree, so a group that has left the tree
    // can still be taken out of an archive.
    if (!request.group_rename && asks_for_removal(request.group_rev))
        return plan_group_removal(archive, group);

    if (promo_node_status(group) == promo_status::absent)
        vcs_abort(gen_err::no_group, msg_group_not_in_tree, prog, group);
    // Removal makes the same check in plan_group_removal, with its own wording. Here it covers
    // both assignment and renaming.
    if (group_lock_holder(archive, group))
        return refuse_group(gen_err::locked_revision, msg_locked_cant_modify, archive, group);
    if (request.group_rename)
        return plan_group_renaming(archive, group, *request.group_rev);
    return plan_group_assignment(archive, group,
                                 request.group_rev.value_or(request.revision.value_or("")));
}

// Rebuilds the list in one pass. From A, B, C, renaming B to D gives A, D, C; removing B gives A,
// C; assigning a new E gives A, B, C, E.
void apply_name_change(header_records& records, const name_change& change)
{
    const auto new_record = [&] {
        return (change.tag == tag::version ? version_record : group_record)(change.name,
                                                                            change.revision);
    };
    // True while the new record has yet to be written. A removal starts with false, so nothing is
    // put in.
    bool to_place = change.what != remove;
    header_records changed;
    for (log_record& record : records) {
        // Records with another tag get no name. That differs from every name, so they are always
        // kept, even a label that is spelled like the group.
        const auto name =
            record.tag == change.tag ? std::optional(named_revision_of(record).name) : std::nullopt;
        // The first record with the old name is replaced where it stands, and the exchange makes
        // sure that this happens once. Further records with the old or the new name match neither
        // branch and drop out.
        if (name == change.old_name && std::exchange(to_place, false))
            changed.push_back(new_record());
        else if (name != change.old_name && name != change.name)
            changed.push_back(std::move(record));
    }
    // Still true only if no record had the old name, which is the case for a new name.
    if (to_place)
        changed.push_back(new_record());
    records = std::move(changed);
}

std::string journal_item(const name_change& change)
{
    // Assigning REL to 1.4 gives " -vREL:1.4". Renaming OLD to REL gives " -vREL::OLD", where the
    // second colon marks the last part as a name.
    const std::string item = (change.tag == tag::version ? " -v" : " -g") + change.name + ':';
    if (change.what == remove)
        return item + std::string(delete_word);
    return item + (change.what == rename ? ':' + change.old_name : rev_to_string(change.revision)) +
           std::string(change.revision.is_branch() ? 1 : 0, floating_mark);
}

std::uint32_t change_kind(const name_change& change)
{
    const bool is_label = change.tag == tag::version;
    if (change.what == assign)
        return is_label ? VESK_CHANGE_VERSION_ASSIGNED : VESK_CHANGE_GROUP_ASSIGNED;
    if (change.what == remove)
        return is_label ? VESK_CHANGE_VERSION_DELETED : VESK_CHANGE_GROUP_DELETED;
    // Renaming is what remains after the two tests, so a new action needs a test of its own or the
    // host is told of a renaming.
    return is_label ? VESK_CHANGE_VERSION_RENAMED : VESK_CHANGE_GROUP_RENAMED;
}

} // namespace vesk
