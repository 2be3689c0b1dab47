#include "engine/access/login.h"

#include "engine/access/db_file.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/identity.h"
#include "engine/framework/questions.h"
#include "engine/services/files/file_system.h"
#include "platform/paths.h"

namespace vesk {
namespace {

constexpr message msg_database_name{532, "%s: access database: \"%s\".\n"};
constexpr message msg_enter_new_password{536, "Enter new password: "};
constexpr message msg_enter_password{541, "Enter password: "};

// Takes as long for one wrong password as for another of the same length.
bool is_same_secret(std::string_view given, std::string_view stored)
{
    unsigned difference = given.size() != stored.size();
    for (std::size_t at = 0; at < std::min(given.size(), stored.size()); ++at)
        difference |= given[at] ^ stored[at];
    return difference == 0;
}

// Answers the user's name as the database spells it.
outcome<std::string> check_login(std::string_view user, std::optional<std::string_view> password,
                                 bool wants_change)
{
    if (access_db_path().empty())
        return failure{VESK_E_NO_ACCESS_DB};
    if (!file_exists(access_db_path()))
        return failure{VESK_E_CANT_OPEN_ACCESSDB};
    if (diag & VESK_DIAG_ACCESS_DETAILS)
        errmsg(msg_database_name, prog, platform::host_path(access_db_path()));
    const auto database = db_read_guarded(access_db_path());
    if (!database)
        return failure{VESK_E_CANT_OPEN_ACCESSDB};

    const db_records own =
        db_find_definition(*database, db_type::user_name, user, user_name_case());
    const db_rec* stored = db_find_type(own, db_type::user_password);
    // Every user has that record; a file that was cut off in front of it must not let anyone in.
    if (!own.empty() && !stored)
        return failure{VESK_E_BAD_ACCESS_DB};
    const bool has_password = stored && !stored->name.empty();
    if (wants_change && (own.empty() || (has_password && !password)))
        get_user_line(msg_enter_password);
    if (own.empty())
        return failure{VESK_E_UNKNOWN_USER};
    if (db_has_expired(own))
        return failure{VESK_E_USER_EXPIRED};
    if (has_password && !is_same_secret(password.value_or(""), stored->name))
        return failure{VESK_E_INVALID_PASSWORD};
    if (wants_change)
        get_user_line(msg_enter_new_password);
    return own.front().name;
}

} // namespace

void log_out()
{
    set_login_name(std::nullopt);
    get_user_id();
}

result log_in(std::string_view user, std::optional<std::string_view> password, bool wants_change)
{
    const auto name = check_login(user, password, wants_change);
    if (!name)
        return name.error();
    set_login_name(*name);
    get_user_id();
    return VESK_OK;
}

outcome<bool> is_user_in_database(std::string_view user)
{
    const auto database = db_read_file(access_db_path());
    if (!database)
        return failure{database.error() == VESK_E_FILE_NOT_FOUND ? VESK_E_CANT_OPEN_ACCESSDB
                                                                 : database.error()};
    return !db_find_definition(*database, db_type::user_name, db_name(user), user_name_case())
                .empty();
}

} // namespace vesk
