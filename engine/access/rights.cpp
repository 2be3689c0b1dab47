#include "engine/access/rights.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/identity.h"
#include "engine/services/system/network.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr message msg_expired{261, "%s: access violation, user id \"%s\" expired.\n"};
constexpr message msg_user_name{264, "User name: %s\n"};
constexpr message msg_privilege{265, "privilege: "};
constexpr message msg_group_name{266, "Group name: %.*s\n"};
constexpr message msg_promo_groups{959, "promo groups: "};

void merge_defined(rights_entry& entry, db_records definition)
{
    base_flags mask;
    for (const db_rec& record : definition) {
        mask |= record.mask;
        if (record.type == db_type::privilege_promo_group) {
            for (std::size_t id = 0; id < base_privilege_count; ++id)
                if (mask[id])
                    entry.promotion_limits[id].push_back(record.name);
        } else if (const auto named = gui_priv_lookup(record.name);
                   named && record.type == db_type::privilege_gui_privilege) {
            entry.restricted.set(named->id);
        }
    }
    entry.granted |= mask;
}

// The order matters: a "NO" takes away only what the names in front of it gave.
rights_entry entry_for(db_records database, db_records holder)
{
    rights_entry entry{holder.front().name};
    for (const db_rec& record : holder) {
        if (record.type == db_type::user_gui_privilege ||
            record.type == db_type::group_gui_privilege) {
            const auto named = gui_priv_lookup(record.name);
            if (named && (named->restricts || record.type == db_type::user_gui_privilege))
                entry.restricted.set(named->id);
        } else if (record.type == db_type::user_privilege ||
                   record.type == db_type::group_privilege) {
            const db_records defined = db_find_definition(database, db_type::privilege_name,
                                                          record.name, letter_case::exact);
            if (!defined.empty())
                merge_defined(entry, defined);
            else if (const auto built_in = base_priv_lookup(record.name))
                built_in->apply_to(entry.granted);
        }
    }
    return entry;
}

bool is_network_member(const std::string& user, const std::string& group)
{
    for (const auto& [source, network] :
         {std::pair{VESK_ID_NETWARE, ns_source::netware}, {VESK_ID_LANMAN, ns_source::lan_manager}})
        if ((network_type() == 0 || network_type() == source) &&
            user_in_group(user, group, network)) {
            set_network_type(source);
            return true;
        }
    return false;
}

// A group without members is the network's group of that name.
bool is_member(const user_rights& so_far, std::string_view user, db_records group)
{
    if (!db_find_type(group, db_type::group_user) && !db_find_type(group, db_type::group_group))
        return is_network_member(std::string(user), group.front().name);
    const auto holds_user = [&](const std::string& name) {
        return std::any_of(so_far.groups.begin(), so_far.groups.end(),
                           [&](const rights_entry& each) { return each.name == name; });
    };
    return std::any_of(group.begin(), group.end(), [&](const db_rec& record) {
        return (record.type == db_type::group_user && same_user(record.name, db_name(user))) ||
               (record.type == db_type::group_group && holds_user(record.name));
    });
}

std::string describe_entry(const rights_entry& entry, std::string_view behind_code)
{
    std::vector<std::string> codes;
    std::string limits;
    for (std::size_t id = 0; id < superuser_id; ++id) {
        const std::string_view code = base_priv_code(id);
        codes.push_back(entry.granted[id] ? std::string(code) : mbs_lwr(code));
        if (is_promotion_restricted(id) && !entry.promotion_limits[id].empty())
            limits += format_text("%s%s%s%s\n", msg_promo_groups, code, behind_code,
                                  join(entry.promotion_limits[id], ","));
    }
    return format_text("%s[%s]\n%s", msg_privilege,
                       entry.granted[superuser_id] ? "SuperUser" : join(codes, ","), limits);
}

// What a user has whom the database lacks, or whose validity counts and is over.
rights_entry nothing_for(std::string_view user)
{
    return {.name = std::string(user), .restricted = restrictions().set()};
}

db_records own_definition(db_records database, std::string_view user)
{
    return db_find_definition(database, db_type::user_name, db_name(user), user_name_case());
}

// Nothing when the user's validity counts and does not cover the present.
std::optional<rights_entry> own_entry(db_records database, db_records own, std::string_view user,
                                      validity_rule rule)
{
    if (rule == validity_rule::now && db_has_expired(own)) {
        errmsg(msg_expired, prog, user);
        return std::nullopt;
    }
    return own.empty() ? nothing_for(user) : entry_for(database, own);
}

} // namespace

rights_entry load_own_rights(db_records database, std::string_view user, validity_rule rule)
{
    return own_entry(database, own_definition(database, user), user, rule)
        .value_or(nothing_for(user));
}

user_rights load_rights(db_records database, std::string_view user, validity_rule rule)
{
    const db_records own = own_definition(database, user);
    const auto entry = own_entry(database, own, user, rule);
    user_rights rights{entry.value_or(nothing_for(user))};
    if (!entry)
        return rights;

    // Only the groups behind a user's own definition count, and none grants more than that does.
    for (std::size_t index = own.empty() ? 0 : own.data() - database.data();
         index < database.size(); ++index) {
        if (database[index].type != db_type::group_name)
            continue;
        yield_to_host();
        const db_records group = db_definition_at(database, index);
        if (!is_member(rights, user, group))
            continue;
        rights_entry& entry = rights.groups.emplace_back(entry_for(database, group));
        if (!own.empty()) {
            entry.granted &= rights.user.granted;
            entry.restricted |= rights.user.restricted;
        }
    }
    return rights;
}

std::string describe_rights(const user_rights& rights, std::string_view behind_code)
{
    std::string text =
        format_text(msg_user_name, rights.user.name) + describe_entry(rights.user, behind_code);
    for (const rights_entry& group : rights.groups)
        text += format_text(msg_group_name, group.name.size(), group.name) +
                describe_entry(group, behind_code);
    return text;
}

} // namespace vesk
