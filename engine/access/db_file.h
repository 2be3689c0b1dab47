// The file of the access database: a row of 34-byte records.
//
//     0      type          never scrambled
//     1      length        of a name; a mask has its first flag here, a base privilege its id
//     2-31   payload       XORed with the key
//     32-33  checksum      the sum of the 16 words in front of it, as they are stored
//
// Numbers have their low byte first. The first record carries the key of the others, and is itself
// scrambled with the built-in key. A privilege, a user and a group are each their name's record and
// the records that follow it.
#pragma once

#include "engine/access/privileges.h"
#include "engine/framework/messages.h"
#include "engine/services/dates/date.h"
#include "engine/services/result.h"
#include "engine/services/text/text.h"

#include <string>
#include <vector>

namespace vesk {

inline constexpr message msg_access_db_label{257, "access database "};
inline constexpr message msg_database_label{260, "database "};
inline constexpr message msg_bad_record_type{263, "%s: error: unknown record type \"%d\".\n"};
inline constexpr message msg_cannot_open_db{
    955, "%s: cannot open access database \"%s\" for reading.\n"};

inline constexpr std::size_t db_record_size = 34;
inline constexpr std::size_t longest_db_name = 30;

// The high four bits say what a record belongs to; the low ones are 0 in the record that opens it.
enum class db_type : std::uint8_t {
    encrypt_key = 0x01,
    privilege_name = 0x10,
    privilege_mask = 0x11,
    base_privilege = 0x12,
    privilege_promo_group = 0x13,
    privilege_gui_privilege = 0x15,
    user_name = 0x20,
    user_password = 0x21,
    user_privilege = 0x22,
    reserved = 0x23,
    user_expdate = 0x24,
    user_gui_privilege = 0x25,
    group_name = 0x30,
    group_privilege = 0x31,
    group_user = 0x32,
    group_group = 0x33,
    group_gui_privilege = 0x35,
};

// Empty for a value that is no type.
std::string_view db_type_name(db_type type);

// The time in which a user is valid.
struct validity {
    packed_datetime start = 0;
    packed_datetime end = end_of_time;

    bool covers(packed_datetime now) const
    {
        return now >= start && (now <= end || end == end_of_time);
    }
};

// Whether a date may be stored as the end of a validity.
bool is_valid_expiry(packed_datetime end);

struct db_rec {
    db_type type;
    std::string name; // also a password or a key; cut to its field when it is written
    base_flags mask;
    int id = 0; // of a base privilege
    validity window;
};

using db_records = std::span<const db_rec>;
using db_image = std::span<char, db_record_size>;

std::string_view db_name(std::string_view name);

std::uint16_t compute_checksum(db_image image);

// Scrambles or unscrambles.
void db_crypt(db_image image, std::string_view key);

// Checks a stored record and unscrambles it in place. Nothing when it is damaged.
std::optional<db_rec> db_decode(db_image image, std::string_view key);

// What a piece of a record at the end of a file means.
enum class short_tail { is_damage, is_the_end };

// Every record of a file. Fails with VESK_E_FILE_NOT_FOUND, VESK_E_CANT_OPEN_ACCESSDB or, for any
// damage, VESK_E_BAD_ACCESS_DB.
outcome<std::vector<db_rec>> db_read_file(std::string_view path,
                                          short_tail tail = short_tail::is_damage);

// The same in two steps: the file as it is stored, and the records that its bytes hold.
outcome<std::string> db_read_stored(std::string_view path);
outcome<std::vector<db_rec>> db_parse(std::string stored, short_tail tail = short_tail::is_damage);

// The same under the database's exclusion; damage ends the operation.
outcome<std::vector<db_rec>> db_read_guarded(std::string_view path);

// Replaces the file by these records, which begin with a key. The caller holds the exclusion and
// the replacement lock.
void db_write_file(std::string_view path, db_records records);

db_rec db_new_key();
void db_append_base_privileges(std::vector<db_rec>& records);

// A privilege, user or group: its name's record and those that belong to it.
db_records db_definition_at(db_records records, std::size_t index);

// The first definition of that type and name; empty when there is none.
db_records db_find_definition(db_records records, db_type type, std::string_view name,
                              letter_case rule);

// The first record of a type, or null.
const db_rec* db_find_type(db_records records, db_type type);

// Whether the present moment lies outside the validity of a user's definition.
bool db_has_expired(db_records user);

} // namespace vesk
