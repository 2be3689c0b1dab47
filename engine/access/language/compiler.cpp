#include "engine/access/language/compiler.h"

#include "engine/access/decision.h"
#include "engine/access/language/source.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/common_messages.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/exclusion.h"
#include "engine/framework/files/replacement_lock.h"
#include "engine/framework/text/scanning.h"
#include "engine/services/files/file_system.h"
#include "platform/console.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_invalid_line{441, "Invalid line in %s: %s\n"};
constexpr message msg_bad_privilege_name{442, "%s: invalid privilege name: \"%s\".\n"};
constexpr message msg_expecting_colon{443, "%s: expecting ':' in privilege \"%.*s\".\n"};
constexpr message msg_privilege{444, "Privilege %s\n    Components:\n"};
constexpr message msg_unknown_component{445, "%s: unknown privilege \"%.*s\".\n"};
constexpr message msg_bad_group_name{446, "%s: invalid group name: %s\n"};
constexpr message msg_group{447, "Group %s\n"};
constexpr message msg_members{448, "    Group members:\n"};
constexpr message msg_user_assumed{449, "%s: user/group \"%s\" not defined, user assumed\n"};
constexpr message msg_group_syntax{450, "%s: syntax error in GROUP record: %s\n"};
constexpr message msg_bad_user_name{452, "%s: invalid user name: %s\n"};
constexpr message msg_user{456, "User %s\n"};
constexpr message msg_unknown_option{458, "%s: unknown option \"-%c\".\n"};
constexpr message msg_held{460, "    Privilege: "};
constexpr message msg_unknown_privilege{461, "\n%s: unknown privilege \"%s\".\n"};
constexpr message msg_bad_date{462, "%s: cannot process <date> in USER record \"%s\n\""};
constexpr message msg_cannot_read{465, "%s:  cannot open \"%s\" to read.\n"};
constexpr message msg_processing{466, "%s: processing file \"%s\".\n"};
constexpr message msg_no_database{468, "%s: no access database specified.\n"};
constexpr message msg_starting{469, "%s: %sing database \"%s\".\n"};
constexpr message msg_update{470, "updat"};
constexpr message msg_create{471, "creat"};
constexpr message msg_redefinition{472, "%s: redefinition:\n%s\n"};
constexpr message msg_limit_ignored{
    960, "%s: promotion group \"%s\" ignored on base privilege \"%s\"\n"};
constexpr message msg_promotion_groups{961, "    Promotion Groups:\n"};

constexpr std::string_view listed_name = "        %s\n";

using old_records = outcome<std::vector<db_rec>>;

class compiler {
public:
    compiler(const old_records& old_database, bool verbose) : old_(old_database), verbose_(verbose)
    {}

    db_records records() const { return records_; }

    // False for a line that begins with no keyword.
    bool compile(std::string_view line)
    {
        if (records_.empty())
            records_.push_back(db_new_key());
        line_ = rest_ = line;
        const std::string_view keyword = take_bytes(rest_, scan_token_len(rest_));
        rest_ = scan_skip_equals(rest_);
        const bool is_user = same_word(keyword, "USER");
        const bool is_holder = is_user || same_word(keyword, "GROUP");
        if (!is_holder && !same_word(keyword, "PRIVILEGE"))
            return false;
        if (is_holder && !std::exchange(has_base_privileges_, true))
            db_append_base_privileges(records_);
        if (rest_.empty())
            return true;
        if (is_user)
            compile_user();
        else if (is_holder)
            compile_group();
        else
            compile_privilege();
        return true;
    }

private:
    template <class... Values>
    void list(std::string_view format, const Values&... values) const
    {
        if (verbose_)
            Report(standard_stream::output, format, values...);
    }

    void add(db_type type, std::string_view name)
    {
        records_.push_back({type, std::string(db_name(name))});
    }

    db_records defined(db_type type, std::string_view name,
                       letter_case rule = letter_case::exact) const
    {
        return db_find_definition(records_, type, db_name(name), rule);
    }

    // Reads the name that a line defines, and opens its definition.
    std::string open_definition(db_type type, result refusal, const message& bad_name,
                                const message& listing)
    {
        const std::string shown =
            type == db_type::user_name ? without_password(line_) : std::string(line_);
        const auto name = take_name(rest_, name_delimiters(type));
        if (!name)
            vcs_abort(refusal, bad_name, prog, shown);
        list(listing, *name);
        if (!quiet && !defined(type, *name, letter_case::ignored).empty())
            Report(standard_stream::error, msg_redefinition, prog, shown);
        add(type, *name);
        return *name;
    }

    void apply_component(const std::string& name, base_flags& mask) const
    {
        if (const auto built_in = base_priv_lookup(name))
            built_in->apply_to(mask);
        else if (const db_rec* earlier =
                     db_find_type(defined(db_type::privilege_name, name), db_type::privilege_mask))
            mask |= earlier->mask;
        else
            vcs_abort(VESK_E_UNKNOWN_PRIVILEGE, msg_unknown_component, prog, name.size(), name);
        list(listed_name, name);
    }

    void compile_promotion_limits(const base_flags& mask)
    {
        list(msg_promotion_groups);
        for (const std::string& group : take_names(rest_, "")) {
            list(listed_name, group);
            add(db_type::privilege_promo_group, group);
            for (std::size_t id = 0; id < base_privilege_count; ++id)
                if (mask[id] && !is_promotion_restricted(id))
                    Report(standard_stream::error, msg_limit_ignored, prog, group,
                           base_priv_name(id));
        }
    }

    void compile_privilege()
    {
        const std::string name = open_definition(db_type::privilege_name, VESK_E_BAD_PRIVILEGE,
                                                 msg_bad_privilege_name, msg_privilege);
        if (!take_if(rest_, ':'))
            vcs_abort(VESK_E_BAD_PRIVILEGE, msg_expecting_colon, prog, name.size(), name);
        const std::vector<std::string> components = take_names(rest_, ":");
        base_flags mask;
        for (const std::string& component : components)
            if (!gui_priv_lookup(component))
                apply_component(component, mask);
        records_.push_back({.type = db_type::privilege_mask, .mask = mask});
        for (const std::string& component : components)
            if (const auto id = restriction_named(component)) {
                list(listed_name, component);
                add(db_type::privilege_gui_privilege, gui_priv_name(*id));
            }

        // Passing over the rest would drop the limits that may stand in it.
        if (take_if(rest_, ':'))
            compile_promotion_limits(mask);
        if (!rest_.empty())
            vcs_abort(VESK_E_BAD_PRIVILEGE, msg_bad_privilege_name, prog, line_);
    }

    // The list may stand anywhere in the rest of the line, and is taken out of it.
    void compile_held_privileges(db_type plain, db_type restricting)
    {
        const std::string_view before = take_field(rest_, '(');
        std::vector<std::string> names = take_names(rest_, ")");
        if (!rest_.empty() && !take_if(rest_, ')'))
            vcs_abort(VESK_E_UNKNOWN_PRIVILEGE, msg_unknown_privilege, prog, rest_);
        remainder_ = std::string(before) + ' ' + std::string(rest_);
        rest_ = skip_white(remainder_);

        if (names.empty())
            names = {"Unlimited"};
        for (const std::string& name : names) {
            if (gui_priv_lookup(name) && !restriction_named(name))
                vcs_abort(VESK_E_INTERNAL, msg_bad_record_type, prog, 0);
            if (!restriction_named(name) && !base_priv_lookup(name) &&
                defined(db_type::privilege_name, name).empty())
                vcs_abort(VESK_E_UNKNOWN_PRIVILEGE, msg_unknown_privilege, prog, name);
            add(restriction_named(name) ? restricting : plain, name);
        }
        list("%s%s\n", msg_held, join(names, ", "));
    }

    std::string read_password(const std::string& user)
    {
        if (take_if(rest_, '/')) {
            if (const auto given = take_name(rest_, "("))
                return *given;
            if (skip_white(rest_).starts_with('"'))
                vcs_abort(VESK_E_BAD_ACCESS_USER, msg_bad_user_name, prog, without_password(line_));
        }
        return old_password(user);
    }

    // A damaged database ends the operation, rather than leave the user without a password.
    std::string old_password(const std::string& user) const
    {
        if (old_.error() == VESK_E_BAD_ACCESS_DB)
            vcs_abort(VESK_E_BAD_ACCESS_DB);
        if (!old_)
            return "";
        const db_rec* old = db_find_type(
            db_find_definition(*old_, db_type::user_name, db_name(user), user_name_case()),
            db_type::user_password);
        return old ? old->name : "";
    }

    void compile_validity()
    {
        std::string_view text = skip_white(rest_);
        const char quote =
            text.starts_with('"') || text.starts_with('\'') ? take_bytes(text, 1)[0] : '\0';
        const bool closed = !quote || mbs_chr(text, quote) != npos;
        text = take_field(text, quote);
        const auto window = parse_validity(text);
        if (!closed || !window)
            vcs_abort(VESK_E_BAD_DATE, msg_bad_date, prog, without_password(line_));
        if (!text.empty())
            records_.push_back({.type = db_type::user_expdate, .window = *window});
    }

    void compile_user()
    {
        const std::string name = open_definition(db_type::user_name, VESK_E_BAD_ACCESS_USER,
                                                 msg_bad_user_name, msg_user);
        add(db_type::user_password, read_password(name));
        compile_held_privileges(db_type::user_privilege, db_type::user_gui_privilege);
        if (!take_if(rest_, '-'))
            return;
        if (!take_if(rest_, 'd'))
            vcs_abort(VESK_E_BAD_ACCESS_USER, msg_unknown_option, prog,
                      rest_.empty() ? ' ' : rest_[0]);
        compile_validity();
    }

    void compile_group()
    {
        open_definition(db_type::group_name, VESK_E_BAD_ACCESS_GROUP, msg_bad_group_name,
                        msg_group);
        compile_held_privileges(db_type::group_privilege, db_type::group_gui_privilege);
        take_if(rest_, ':');
        list(msg_members);
        for (const std::string& member : take_names(rest_, "")) {
            const bool is_user = !defined(db_type::user_name, member).empty();
            const bool is_group = !is_user && !defined(db_type::group_name, member).empty();
            if (!is_user && !is_group)
                Report(standard_stream::error, msg_user_assumed, prog, member);
            list(listed_name, member);
            add(is_group ? db_type::group_group : db_type::group_user, member);
        }
        if (!skip_white(rest_).empty())
            vcs_abort(VESK_E_BAD_ACCESS_GROUP, msg_group_syntax, prog, line_);
    }

    const old_records& old_;
    bool verbose_;
    std::vector<db_rec> records_;
    bool has_base_privileges_ = false;
    std::string_view line_;
    std::string_view rest_;
    std::string remainder_; // of a line whose list of privileges has been taken out
};

std::string read_source(std::optional<std::string_view> path)
{
    if (path) {
        auto text = platform::read_whole_file(*path);
        if (!text)
            vcs_abort(VESK_E_FILE_NOT_FOUND, msg_cannot_read, prog, *path);
        return std::move(*text);
    }
    std::string text;
    for (std::string line; !(line = platform::read_input_line()).empty();)
        text += line;
    return text;
}

} // namespace

void make_db(std::optional<std::string_view> source, std::optional<std::string_view> database,
             bool verbose)
{
    const std::string text = read_source(source);
    const std::string source_name = source ? platform::host_path(*source) : "<stdin>";
    const std::string path(database.value_or(access_db_path()));
    if (path.empty())
        vcs_abort(VESK_E_INVALID_PARAMETER, msg_no_database, prog);
    if (source && are_one_file(*source, path))
        vcs_abort(VESK_E_INVALID_PARAMETER);

    // The passwords that the old database keeps are read under both, so that no close lands
    // between their reading and the write.
    exclusion excluded(path, open_mode::update, msg_access_db_label);
    const replacement_lock locked(path, msg_access_db_label);
    Report(standard_stream::output, msg_starting, prog,
           name_is_taken(path) ? msg_update : msg_create, platform::host_path(path));
    const old_records old = db_read_file(path);
    if (old.error() == VESK_E_CANT_OPEN_ACCESSDB)
        fail(gen_err::cant_open, msg_database_label, platform::host_path(path), msg_for_reading);
    if (old && !may_change_database(*old))
        vcs_abort(VESK_E_ACCESS_VIOLATION);
    Report(standard_stream::output, msg_processing, prog, source_name);

    compiler compiled(old, verbose);
    for (const std::string& line : logical_lines(text)) {
        yield_to_host();
        if (!compiled.compile(line))
            errmsg(msg_invalid_line, source_name, without_password(line));
    }
    db_write_file(path, compiled.records());
    excluded.release();
}

} // namespace vesk
