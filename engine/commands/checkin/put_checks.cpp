/*
 * Decides whether a check-in may go ahead before anything is stored. The caller has the group and
 * the archive's structure judged by check_put_archive, and the rights, the label and the
 * workfile's age by check_put_revision; stores_unchanged settles whether a workfile equal to its
 * parent is stored at all. The helpers answer VESK_OK or a code, and the callers return the first
 * code that is not VESK_OK, so later checks and their questions do not run. Answers given
 * beforehand, through query_answer or the affirmative and negative settings, come before any
 * prompt.
 */
#include "engine/commands/checkin/put_checks.h"

#include "engine/commands/command_messages.h"
#include "engine/commands/rights.h"
#include "engine/framework/promotion.h"
#include "platform/paths.h"

namespace vesk {
namespace {

using platform::host_path;

constexpr message msg_unchanged{11, "Workfile \"%s\" unchanged, put aborted.\n"};
constexpr message msg_put_aborted{14, "Put aborted.\n"};
constexpr message msg_version_defined{17, "Version \"%s\" is already defined, put aborted.\n"};
constexpr message msg_version_kept{19, "aborted.\n"};
// Has no line end, because msg_defined_in follows it and completes the line; msg_violation and
// msg_branch_not_allowed are paired in the same way.
constexpr message msg_version_violation{20, "%s: access violation - version \"%s\""};
constexpr message msg_defined_in{21, " is already defined in archive \"%s\"\n"};
constexpr message msg_version_fixed{22, "Version modification not allowed by \"%s\""};
constexpr message msg_put_not_allowed{29, "%s: access violation - put not allowed by \"%s\"\n"};
constexpr message msg_keep_locked_not_allowed{
    34, "%s: access violation, -L option not allowed by \"%s\"\n"};
constexpr message msg_older{53, "Workfile \"%s\" is older than its parent, put aborted.\n"};
constexpr message msg_violation{55, "%s: access violation"};
constexpr message msg_branch_not_allowed{56, " - branch initiation not allowed by \"%s\"\n"};
constexpr message msg_not_development{884, "%s: cannot put to non-development group \"%s\"\n"};
constexpr message msg_group_not_found{885, "%s: group \"%s\" not found in \"%s\", put aborted.\n"};
constexpr message msg_keep_unlocked_not_allowed{
    958, "%s: access violation, -U option not allowed by \"%s\"\n"};

// The second placeholder takes a note that white space was ignored, or an empty string, so both
// wordings must keep two placeholders.
constexpr question ask_unchanged{VESK_ASK_PUT_UNCHANGED,
                                 "Workfile \"%s\" unchanged%s, check in anyway?",
                                 {12, "Workfile \"%s\" unchanged%s, put anyway? (y/n) "}};
constexpr question ask_older{VESK_ASK_PUT_OLDER,
                             "Workfile \"%s\" is older than its parent, check in anyway?",
                             {54, "Workfile \"%s\" is older than its parent, put anyway? (y/n) "}};

// Three conditions must hold for a group: the user may add it, it stands at the bottom of the
// promotion model, and the archive knows it. The last is waived for an archive that has no groups
// yet, since otherwise the first one could not get in.
result check_group(const arc_context& archive, const std::string& group)
{
    if (!user_may(archive, privilege::add_group, {}, group))
        return refuse_access(archive.path, msg_group_not_allowed, msg_addition);
    if (promo_node_status(group) != promo_status::bottom)
        return refuse(VESK_E_NOT_DEV_GROUP, msg_not_development, group);
    if (!archive.groups.empty() && !archive_group_lookup(archive, group))
        return refuse(VESK_E_NO_GROUP, msg_group_not_found, group, host_path(archive.path));
    return VESK_OK;
}

// Keeping the workfile amounts to checking it out again.
result check_keeping(const arc_context& archive, after_put use, const revision_place& place)
{
    // Rights are asked on the parent when there is one, because the new number does not exist yet:
    // for 1.5 made from 1.4, the privileges on 1.4 count. A first revision has only its own number
    // to go by.
    const auto may = [&](privilege wanted) {
        return user_may(archive, wanted, place.parent ? place.parent->number : place.number,
                        place.group);
    };
    // A kept lock needs both privileges, since it leaves the user with a lock and with the text;
    // an unlocked copy needs only the right to get.
    if (use == after_put::keep_locked && !(may(privilege::lock_tip) && may(privilege::get_tip)))
        return refuse(gen_err::access_violation, msg_keep_locked_not_allowed, current_user());
    if (use == after_put::keep_unlocked && !may(privilege::get_tip))
        return refuse(gen_err::access_violation, msg_keep_unlocked_not_allowed, current_user());
    return VESK_OK;
}

// Only judges the label; header_after_put writes it. A new label needs the right to add one. For
// an existing label, a standing negative answer refuses before rights are looked at, then the
// right to modify is needed, and last a standing yes or the user's consent. With no_prompt and no
// standing yes, the label stays where it is and the put is refused.
result version_check(const arc_context& archive, const put_request& request,
                     const revision_place& place)
{
    const std::string label = text_unescape(request.version);
    if (label.empty())
        return VESK_OK;
    if (!version_exists(archive, label))
        return user_may(archive, privilege::add_version, place.number, place.group)
                   ? VESK_OK
                   : refuse_access(archive.path, msg_version_not_allowed, msg_addition);

    if (negative) {
        errmsg(msg_version_defined, label);
        return VESK_E_VERSION_EXISTS;
    }
    if (!user_may(archive, privilege::modify_version, place.number)) {
        errmsg(msg_version_violation, prog, label);
        errmsg(msg_defined_in, host_path(archive.path));
        errmsg(msg_version_fixed, current_user());
        return gen_err::access_violation;
    }
    if (affirmative ||
        (!request.no_prompt && ask(ask_move_version, label, host_path(archive.path))))
        return VESK_OK;
    errmsg(msg_version_kept);
    return VESK_E_VERSION_EXISTS;
}

// A standing no and a declined question end in the same code but in different messages. With
// no_prompt the question counts as declined.
result check_older_workfile(const put_request& request)
{
    const std::string workfile = host_path(request.workfile);
    const answer forced = query_answer(query::older_than_parent);
    if (forced == answer::no)
        errmsg(msg_older, workfile);
    else if (forced == answer::yes || (!request.no_prompt && ask(ask_older, workfile)))
        return VESK_OK;
    else
        errmsg(msg_put_aborted);
    return VESK_E_OLD_WORKFILE;
}

result check_storing(const arc_context& archive, const revision_place& place)
{
    // Trunk and branch puts have separate privileges; the new number decides which is needed,
    // though the right is looked up on the parent.
    const privilege needed = place.number.is_trunk() ? privilege::put_trunk : privilege::put_branch;
    if (place.parent ? !user_may(archive, needed, place.parent->number)
                     : !user_may(archive, needed, place.number, place.group))
        return refuse(gen_err::access_violation, msg_put_not_allowed, current_user());

    const bool starts_branch = place.parent && place.number.size() > place.parent->number.size();
    if (starts_branch && !user_may(archive, privilege::start_branch, place.parent->number)) {
        errmsg(msg_violation, prog);
        errmsg(msg_branch_not_allowed, current_user());
        return gen_err::access_violation;
    }
    return VESK_OK;
}

} // namespace

result check_put_archive(const arc_context& archive, const put_request& request)
{
    if (const result refusal =
            request.group.empty() ? VESK_OK : check_group(archive, request.group))
        return refusal;
    return log_check_structure(archive) ? VESK_OK : gen_err::archive_corrupted;
}

result check_put_revision(const arc_context& archive, const put_request& request,
                          const revision_place& place, packed_datetime workfile_time)
{
    if (const result refusal = check_keeping(archive, request.workfile_use, place))
        return refusal;
    if (const result refusal = version_check(archive, request, place))
        return refusal;
    // Equal times pass; only a workfile strictly older than its parent's recorded time raises the
    // question. A first revision has nothing to compare with.
    if (place.parent && rev_load_details(archive, *place.parent).workfile_time > workfile_time)
        if (const result refusal = check_older_workfile(request))
            return refusal;
    return check_storing(archive, place);
}

bool stores_unchanged(const put_request& request, function_ref<void()> before_asking)
{
    const std::string workfile = host_path(request.workfile);
    const answer forced = query_answer(query::unchanged_workfile);
    if (forced == answer::yes)
        return true;
    if (forced == answer::no) {
        errmsg(msg_unchanged, workfile);
        return false;
    }
    // Unlike the question about an older workfile, this one has no default: when prompting is off
    // and no answer was set beforehand, the put fails with input_required instead of counting as a
    // no.
    if (request.no_prompt)
        fail(gen_err::input_required, workfile);
    before_asking();
    if (ask(ask_unchanged, workfile, request.ignore_white ? msg_ignoring_white.text() : ""))
        return true;
    errmsg(msg_put_aborted);
    return false;
}

} // namespace vesk
