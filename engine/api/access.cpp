// Logging in, asking about rights, and compiling and dumping the access database.
#include "engine/access/db_file.h"
#include "engine/access/decision.h"
#include "engine/access/language/compiler.h"
#include "engine/access/language/dumper.h"
#include "engine/access/login.h"
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/framework/abort.h"

#include <utility>

using namespace vesk;

static_assert(VESK_DB_RECORD_SIZE == db_record_size);

namespace {

result query_access(const arc_context* archive, const char* user, const char* name,
                    int16_t* allowed)
{
    const auto base = base_priv_lookup(name);
    if (base && base->single && base->single != privilege::unlimited)
        *allowed = vesk::check_access(archive, user, *base->single);
    else if (const auto command = gui_priv_lookup(name))
        *allowed = check_interface_access(archive, user, command->id);
    else
        return VESK_E_UNKNOWN_PRIVILEGE;
    return VESK_OK;
}

std::string_view key_of(const char* key, int16_t length)
{
    return key && length > 0 ? std::string_view(key, length) : "";
}

db_image image_of(void* record)
{
    return db_image(static_cast<char*>(record), db_record_size);
}

} // namespace

int16_t VeskLogin(const char* user, const char* password, void* change_password)
{
    return api_frame(
        "VeskLogin",
        {traced::text(user), traced::secret(password), traced::address(change_password)}, [&] {
            log_out();
            return user ? log_in(user, optional_text(password), change_password != nullptr)
                        : VESK_E_INVALID_PARAMETER;
        });
}

int16_t VeskIsUserInDatabase(const char* user, int16_t* found)
{
    return entry_frame([&]() -> result {
        if (!user || !found)
            return VESK_E_INVALID_PARAMETER;
        *found = 0;
        const auto defined = is_user_in_database(user);
        *found = defined && *defined;
        return defined.error();
    });
}

int16_t VeskQueryUserAccess(const char* user, const char* privilege, int16_t* allowed,
                            void* reserved)
{
    const traced_arguments arguments = {traced::text(user), traced::text(privilege),
                                        traced::address(allowed), traced::address(reserved)};
    return api_frame("VeskQueryUserAccess", arguments, [&]() -> result {
        if (!user || !privilege || !allowed)
            return VESK_E_INVALID_PARAMETER;
        *allowed = 0;
        return query_access(nullptr, user, privilege, allowed);
    });
}

int16_t VeskQueryArchiveAccess(const char* archive, const char* user, const char* privilege,
                               int16_t* allowed, void* reserved)
{
    const traced_arguments arguments = {traced::text(archive), traced::text(user),
                                        traced::text(privilege), traced::address(allowed),
                                        traced::address(reserved)};
    return api_frame("VeskQueryArchiveAccess", arguments, [&]() -> result {
        if (!archive || !user || !privilege || !allowed)
            return VESK_E_INVALID_PARAMETER;
        *allowed = 0;
        return with_archive(
            VESK_NO_HANDLE, archive, {.scope = read_scope::header},
            [&](arc_context& opened) { return query_access(&opened, user, privilege, allowed); });
    });
}

int16_t VeskMakeDB(const char* database, const char* source, void* reserved)
{
    return api_frame("VeskMakeDB",
                     {traced::text(database), traced::text(source), traced::address(reserved)},
                     [&] {
                         quiet = 1;
                         return ::make_db(source, database, 0);
                     });
}

int16_t VeskReadDB(const char* database, const char* output, void* reserved, VESK_FLAGS flags)
{
    const traced_arguments arguments = {traced::text(database), traced::text(output),
                                        traced::address(reserved), traced::flags(flags)};
    return api_frame("VeskReadDB", arguments,
                     [&] { return ::read_db(database, output, 0, 0, 0, 0); });
}

int16_t make_db(const char* source, const char* database, int16_t verbose)
{
    return entry_frame([&] {
        vesk::make_db(optional_text(source), optional_text(database), verbose);
        return VESK_OK;
    });
}

int16_t read_db(const char* database, const char* output, int16_t /*passwords*/,
                int16_t /*reserved*/, int16_t raw, int16_t force)
{
    return entry_frame([&] {
        return database ? vesk::read_db(database, text_or_empty(output), {raw != 0, force != 0})
                        : VESK_E_INVALID_PARAMETER;
    });
}

int16_t check_access(ARCHIVEHANDLE archive, const char* user, int16_t privilege,
                     const unsigned char* revision, const char* group, int16_t is_interface,
                     int16_t reset)
{
    bool allowed = reset;
    const auto decide = [&](const arc_context* opened) {
        const auto number =
            revision ? rev_num::from_bytes({reinterpret_cast<const char*>(revision) + 1, *revision})
                     : std::nullopt;
        allowed = is_interface
                      ? check_interface_access(opened, text_or_empty(user), privilege)
                      : vesk::check_access(opened, text_or_empty(user),
                                           static_cast<vesk::privilege>(privilege),
                                           number.value_or(rev_num()), text_or_empty(group));
        return VESK_OK;
    };
    entry_frame([&]() -> result {
        if (reset)
            return attempt(reset_access_rights);
        if (privilege < 0 || std::cmp_greater_equal(privilege, is_interface ? interface_count
                                                                            : base_privilege_count))
            return VESK_E_INVALID_PARAMETER;
        if (archive == VESK_NO_HANDLE)
            return decide(nullptr);
        return with_handle(archive, {.scope = read_scope::header},
                           [&](arc_context& opened) { return decide(&opened); });
    });
    return allowed;
}

uint16_t compute_checksum(const void* record)
{
    return vesk::compute_checksum(image_of(const_cast<void*>(record)));
}

void db_crypt(void* record, const char* key, int16_t key_length)
{
    vesk::db_crypt(image_of(record), key_of(key, key_length));
}

int16_t db_read(int16_t file, void* record, const char* key, int16_t key_length)
{
    return entry_frame([&]() -> result {
        const auto count = static_cast<result>(xio_read(file, record, db_record_size));
        if (count <= 0)
            return count;
        const auto decoded = count == db_record_size
                                 ? db_decode(image_of(record), key_of(key, key_length))
                                 : std::nullopt;
        if (decoded && decoded->type == db_type::user_password)
            ::db_crypt(record, key, key_length);
        return decoded ? count : VESK_E_BAD_ACCESS_DB;
    });
}
