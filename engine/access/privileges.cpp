#include "engine/access/privileges.h"

#include "engine/services/text/text.h"

namespace vesk {
namespace {

constexpr std::string_view negation = "NO";

constexpr base_privilege_row base_table[] = {
    {privilege::unlimited, unlimited_name},
    {privilege::lock_tip, "LOCKTIP"},
    {privilege::lock_tip, "LOCK"},
    {privilege::lock_nontip, "LOCKNONTIP"},
    {privilege::lock_nontip, "LOCK"},
    {privilege::unlock, "UNLOCK"},
    {privilege::break_lock, "BREAKLOCK"},
    {privilege::get_tip, "GETTIP"},
    {privilege::get_tip, "GET"},
    {privilege::get_nontip, "GETNONTIP"},
    {privilege::get_nontip, "GET"},
    {privilege::put_trunk, "PUTTRUNK"},
    {privilege::put_trunk, "PUT"},
    {privilege::put_branch, "PUTBRANCH"},
    {privilege::put_branch, "PUT"},
    {privilege::start_branch, "STARTBRANCH"},
    {privilege::change_access_list, "CHANGEACCESSLIST"},
    {privilege::change_owner, "CHANGEOWNER"},
    {privilege::change_protection, "CHANGEPROTECTION"},
    {privilege::change_comment_delimiter, "CHANGECOMMENTDELIMITER"},
    {privilege::change_workfile_name, "CHANGEWORKFILENAME"},
    {privilege::modify_workfile_description, "MODIFYWORKFILEDESCRIPTION"},
    {privilege::modify_workfile_description, "MODIFYDESCRIPTION"},
    {privilege::modify_change_description, "MODIFYCHANGEDESCRIPTION"},
    {privilege::modify_change_description, "MODIFYDESCRIPTION"},
    {privilege::add_version, "ADDVERSION"},
    {privilege::delete_version, "DELETEVERSION"},
    {privilege::modify_version, "MODIFYVERSION"},
    {privilege::init_archive, "INITARCHIVE"},
    {privilege::delete_rev_tip, "DELETEREVTIP"},
    {privilege::delete_rev_tip, "DELETEREV"},
    {privilege::delete_rev_nontip, "DELETEREVNONTIP"},
    {privilege::delete_rev_nontip, "DELETEREV"},
    {privilege::lock_project, "LOCKPROJECT"},
    {privilege::view_archive_header, "VIEWARCHIVEHEADER"},
    {privilege::view_archive_header, "VIEWARCHIVE"},
    {privilege::view_archive_rev, "VIEWARCHIVEREV"},
    {privilege::view_archive_rev, "VIEWARCHIVE"},
    {privilege::view_access_db, "VIEWACCESSDB"},
    {privilege::promote, "PROMOTE"},
    {privilege::add_group, "ADDGROUP"},
    {privilege::modify_group, "MODIFYGROUP"},
    {privilege::delete_group, "DELETEGROUP"},
    {privilege::superuser, "SUPERUSER"},
};

constexpr std::pair<std::string_view, std::string_view> older_names[] = {
    {"InitLogfile", "INITARCHIVE"},
    {"ViewLogfileHeader", "VIEWARCHIVEHEADER"},
    {"ViewLogfileRev", "VIEWARCHIVEREV"},
    {"ViewLogfile", "VIEWARCHIVE"},
};

struct base_detail {
    std::string_view code;
    bool promotion_restricted;
};

// By id.
constexpr base_detail base_details[base_privilege_count] = {
    {"LT", true},  {"LN", true},  {"UN", true},  {"BL", true},  {"GT", true},  {"GN", true},
    {"PT", true},  {"PB", true},  {"SB", true},  {"CA", false}, {"CO", false}, {"CP", false},
    {"CC", false}, {"CW", false}, {"MW", false}, {"MC", true},  {"AL", true},  {"PV", true},
    {"MV", true},  {"IA", false}, {"DT", false}, {"DN", false}, {"VD", false}, {"VH", false},
    {"VR", false}, {"VA", false}, {"PR", true},  {"AG", false}, {"MG", true},  {"DG", true},
    {"", false},
};

// By id.
constexpr std::string_view interface_names[interface_count] = {
    "NOFILEMOVERENAME",
    "NOFILECOPY",
    "NOFILEDELETE",
    "NOFILECREATEDIRECTORY",
    "NOFILEEXIT",
    "NOPROJECTOPENPROJECT",
    "NOPROJECTCLOSEPROJECT",
    "NOPROJECTNEWPROJECT",
    "NOPROJECTCONFIGUREPROJECT",
    "NOPROJECTCOPYPROJECT",
    "NOPROJECTDELETEPROJECT",
    "NOPROJECTLOCKPROJECT",
    "NOPROJECTUNLOCKPROJECT",
    "NOFOLDERNEWFOLDER",
    "NOFOLDERCHANGEWORKFILEDIR",
    "NOFOLDERDELETEFOLDER",
    "NOFOLDERCOPYFOLDERMEMBERS",
    "NOFOLDERCHANGEFOLDERMEMBERS",
    "NOFOLDERUPDATEPROJECTFOLDER",
    "NOFOLDERCHANGEFOLDER",
    "NOACTIONSCHECKOUT",
    "NOACTIONSCHECKIN",
    "NOACTIONSEDIT",
    "NOACTIONSVERSIONLABEL",
    "NOACTIONSMERGE",
    "NOACTIONSPROMOTIONGROUP",
    "NOACTIONSARCHIVEREPORT",
    "NOACTIONSDIFFERENCEREPORT",
    "NOACTIONSJOURNALREPORT",
    "NOACTIONSSQLEXPORT",
    "NOACTIONSLOCK",
    "NOACTIONSUNLOCK",
    "NOACTIONSCREATEARCHIVE",
    "NOACTIONSCHANGEATTRIBUTES",
    "NOACTIONSDELETEREVISION",
    "NOVIEWFOLDERDETAILS",
    "NOVIEWFILEDETAILS",
    "NOVIEWLOCKEDFILES",
    "NOVIEWMODIFIEDFILES",
    "NOVIEWSORTFILESBY",
    "NOVIEWREFRESH",
    "NOOPTIONSPREFERENCES",
    "NOOPTIONSTOOLBAR",
    "NOOPTIONSEDITOR",
    "NOOPTIONSDIFFERENCEDISPLAY",
    "NOOPTIONSDATAFILELOCATIONS",
    "NOOPTIONSLOGIN",
    "NOOPTIONSSECURITY",
    "NOOPTIONSUSERS",
    "NOOPTIONSGROUPS",
    "NOOPTIONSDEFINEPRIVILEGES",
    "NOOPTIONSASSIGNPRIVILEGES",
    "NOWINDOWNEWWINDOW",
    "NOHELPCONTENTS",
    "NOHELPSEARCH",
    "NOHELPUSINGHELP",
    "NOHELPNEW",
    "NOHELPGUIDEDTOUR",
    "NOHELPSAMPLEPROJECT",
    "NOHELPABOUTREVANTA",
};

bool take_negation(std::string_view& name)
{
    return abbreviates(negation, name) && !take_bytes(name, negation.size()).empty();
}

base_flags flags_of(privilege id)
{
    if (id == privilege::unlimited)
        return base_flags().set().reset(superuser_id);
    return base_flags().set(static_cast<std::size_t>(id));
}

} // namespace

std::span<const base_privilege_row> base_privilege_table()
{
    return base_table;
}

std::optional<built_in_privilege> base_priv_lookup(std::string_view name)
{
    built_in_privilege found{.negated = take_negation(name)};
    for (const auto& [older, current] : older_names)
        if (same_word(name, older))
            name = current;
    for (const base_privilege_row& row : base_table)
        if (same_word(name, row.name)) {
            found.single = found.flags.none() ? std::optional(row.id) : std::nullopt;
            found.flags |= flags_of(row.id);
            found.name = row.name;
        }
    return found.flags.any() ? std::optional(found) : std::nullopt;
}

std::optional<interface_name> gui_priv_lookup(std::string_view name)
{
    const bool restricts = take_negation(name);
    for (std::size_t id = 0; id < interface_count; ++id)
        if (same_word(name, interface_names[id].substr(negation.size())))
            return interface_name{id, restricts};
    return std::nullopt;
}

std::optional<std::size_t> restriction_named(std::string_view name)
{
    const auto found = gui_priv_lookup(name);
    return found && found->restricts ? std::optional(found->id) : std::nullopt;
}

std::string_view base_priv_name(std::size_t id)
{
    for (const base_privilege_row& row : base_table)
        if (static_cast<std::size_t>(row.id) == id)
            return row.name;
    return "";
}

std::string_view gui_priv_name(std::size_t id)
{
    return interface_names[id];
}

std::string_view base_priv_code(std::size_t id)
{
    return base_details[id].code;
}

bool is_promotion_restricted(std::size_t id)
{
    return base_details[id].promotion_restricted;
}

} // namespace vesk
