#include "engine/framework/identity.h"

#include "engine/framework/config/aliases.h"
#include "engine/framework/config/settings.h"
#include "engine/services/system/machine.h"
#include "engine/services/system/network.h"
#include "engine/services/text/bytes.h"

#include <set>

namespace vesk {
namespace {

struct id_source {
    std::string_view keyword;
    std::int16_t number;
    unsigned network; // its `ns_source`, or 0
};

constexpr id_source id_sources[] = {
    {"HOST", VESK_ID_HOST},
    {"NETWARE", VESK_ID_NETWARE, ns_source::netware},
    {"NOVELL", VESK_ID_NETWARE, ns_source::netware},
    {"3PLUS", VESK_ID_3PLUS, ns_source::three_plus},
    {"WNET", VESK_ID_WNET, ns_source::wnet},
    {"LANMAN", VESK_ID_LANMAN, ns_source::lan_manager},
    {"VLOGIN", VESK_ID_VLOGIN},
    {"VCSID", VESK_ID_VCSID},
    {"UNKNOWN", VESK_ID_UNKNOWN},
};

struct identity_state {
    std::set<std::string, std::less<>> names; // all that `uid` has pointed to
    const char* identified = nullptr;
    bool identified_meanwhile = false; // while a user was set for a call
    int calls_with_own_user = 0;
    int source = 0;
    int network_type = 0;
    std::optional<std::string> login_name;
};

identity_state state;

struct identity {
    std::string name;
    int source;
};

const id_source* find_source(int number)
{
    for (const id_source& each : id_sources)
        if (each.number == number)
            return &each;
    return nullptr;
}

bool is_network(int source)
{
    return find_source(source) && find_source(source)->network != 0;
}

const char* kept_for_good(std::string_view name)
{
    return state.names.emplace(name).first->c_str();
}

std::optional<std::string> resident_login()
{
    std::string record(longest_user_name + 1, '\0');
    if (!is_logged(vlogin_int, build_settings::login_signature, record))
        return std::nullopt;
    return std::string(up_to_nul(record));
}

std::optional<identity> ask_source(int source)
{
    std::optional<std::string> name;
    if (source == VESK_ID_VCSID)
        name = settings.vcsid ? settings.vcsid : user_get_name(ns_source::environment, "VCSID");
    else if (source == VESK_ID_VLOGIN)
        name = state.login_name ? state.login_name : resident_login();
    else if (is_network(source))
        name = user_get_name(find_source(source)->network);
    return name ? std::optional(identity{*name, source}) : std::nullopt;
}

std::optional<identity> ask_host_network()
{
    if (state.network_type != 0)
        return ask_source(state.network_type);
    for (const int source : {VESK_ID_NETWARE, VESK_ID_LANMAN, VESK_ID_3PLUS})
        if (auto found = ask_source(source))
            return found;
    return std::nullopt;
}

// UNKNOWN is the last resort, wherever it stands.
identity identify()
{
    identity last_resort{"", 0};
    for (const int source : settings.id_list) {
        if (source == VESK_ID_UNKNOWN)
            last_resort = {std::string(unknown_user), source};
        else if (auto found = source == VESK_ID_HOST ? ask_host_network() : ask_source(source))
            return *found;
    }
    return last_resort;
}

// "CN=ann.OU=sales" becomes "ann".
std::string_view nds_common_name(std::string_view name)
{
    for (const std::string_view mark : {"cn=", "Cn=", "cN=", "CN="})
        if (const std::size_t at = mbs_str(name, mark); at != npos) {
            name.remove_prefix(at + mark.size());
            break;
        }
    return take_field(name, '.');
}

} // namespace

void get_user_id()
{
    const identity found = identify();
    std::string_view name = text_cut(found.name, longest_user_name);
    if (alias_query("VESK_NETWARE4_FILTER"))
        name = nds_common_name(name);

    state.identified = kept_for_good(name);
    state.source = found.source;
    if (is_network(found.source))
        state.network_type = found.source;
    state.identified_meanwhile = state.calls_with_own_user > 0;
    if (!state.identified_meanwhile)
        uid = state.identified;
}

void apply_default_id_sources()
{
    constexpr std::size_t default_slots = 5;
    std::vector<std::int16_t>& list = settings.id_list;
    if (list.empty() || list.front() != 0)
        return;
    const std::size_t slots = std::min(list.size(), default_slots);
    if (configuration & VESK_CODE_SECURE)
        list = {VESK_ID_VLOGIN};
    else
        list = {VESK_ID_VCSID, VESK_ID_UNKNOWN};
    list.resize(slots);
}

int login_source()
{
    return state.source;
}

std::string_view id_source_name(int source)
{
    return find_source(source) ? find_source(source)->keyword : "";
}

int id_source_lookup(std::string_view keyword)
{
    for (const id_source& each : id_sources)
        if (same_word(each.keyword, keyword))
            return each.number;
    return 0;
}

std::optional<std::vector<std::int16_t>> bld_id_list(std::string_view names)
{
    std::vector<std::int16_t> list;
    while (const auto name = mbs_tok(names, ", \t")) {
        list.push_back(static_cast<std::int16_t>(id_source_lookup(*name)));
        if (list.back() == 0)
            return std::nullopt;
    }
    return list;
}

int network_type()
{
    return state.network_type;
}

void set_network_type(int source)
{
    if (is_network(source))
        state.network_type = source;
}

void set_login_name(std::optional<std::string> name)
{
    state.login_name = std::move(name);
}

bool is_logged(int interrupt, std::string_view signature, std::span<char> record)
{
    std::string memory(signature.size() + record.size(), '\0');
    if (!read_vector_mem(interrupt, memory) || !memory.starts_with(signature))
        return false;
    memory.copy(record.data(), record.size(), signature.size());
    xor_key(record, signature);
    return true;
}

acting_user::acting_user(const char* user) : replaced_(user != nullptr), previous_(uid)
{
    if (!replaced_)
        return;
    uid = kept_for_good(user);
    ++state.calls_with_own_user;
}

acting_user::~acting_user()
{
    if (!replaced_)
        return;
    const bool outermost = --state.calls_with_own_user == 0;
    uid = outermost && std::exchange(state.identified_meanwhile, false) ? state.identified
                                                                        : previous_;
}

} // namespace vesk
