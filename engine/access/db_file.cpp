#include "engine/access/db_file.h"

#include "engine/framework/abort.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/files/exclusion.h"
#include "engine/services/text/bytes.h"

#include <algorithm>
#include <array>

namespace vesk {
namespace {

constexpr message msg_checksum_error{262, "%s: access database checksum error.\n"};
constexpr message msg_cannot_write{467, "%s: cannot write \"%s\", v_errno=%d.\n"};

constexpr std::size_t length_offset = 1;
constexpr std::size_t payload_offset = 2;
constexpr std::size_t checksum_offset = 32;
constexpr std::size_t end_date_offset = 6;
constexpr int family_bits = 0xF0;

constexpr std::pair<db_type, std::string_view> type_names[] = {
    {db_type::encrypt_key, "ENCRYPT_KEY"},
    {db_type::privilege_name, "PRIVILEGE_NAME"},
    {db_type::privilege_mask, "PRIVILEGE_MASK"},
    {db_type::base_privilege, "BASE_PRIVILEGE"},
    {db_type::privilege_promo_group, "PRIVILEGE_PROMO_GROUP"},
    {db_type::privilege_gui_privilege, "PRIVILEGE_GUI_PRIVILEGE"},
    {db_type::user_name, "USER_NAME"},
    {db_type::user_password, "USER_PASSWORD"},
    {db_type::user_privilege, "USER_PRIVILEGE"},
    {db_type::user_expdate, "USER_EXPDATE"},
    {db_type::user_gui_privilege, "USER_GUI_PRIVILEGE"},
    {db_type::group_name, "GROUP_NAME"},
    {db_type::group_privilege, "GROUP_PRIVILEGE"},
    {db_type::group_user, "GROUP_USER"},
    {db_type::group_group, "GROUP_GROUP"},
    {db_type::group_gui_privilege, "GROUP_GUI_PRIVILEGE"},
};

// A base privilege has its id in front of its counted name.
std::size_t count_offset_in(db_type type)
{
    return type == db_type::base_privilege ? payload_offset : length_offset;
}

void append_record(std::string& file, const db_rec& record, std::string_view key)
{
    std::array<char, db_record_size> image{static_cast<char>(record.type),
                                           static_cast<char>(record.id)};
    if (record.type == db_type::privilege_mask) {
        for (std::size_t id = 0; id < base_privilege_count; ++id)
            image[length_offset + id] = record.mask[id];
    } else if (record.type == db_type::user_expdate) {
        put_le32(&image[payload_offset], record.window.start);
        put_le32(&image[end_date_offset], record.window.end);
    } else {
        const std::size_t at = count_offset_in(record.type);
        image[at] = static_cast<char>(record.name.copy(&image[at + 1], checksum_offset - at - 1));
    }
    db_crypt(image, key);
    put_le16(&image[checksum_offset], compute_checksum(image));
    file.append(image.data(), image.size());
}

outcome<std::vector<db_rec>> parse_records(std::span<char> bytes, short_tail tail)
{
    std::vector<db_rec> records;
    std::string key;
    for (; bytes.size() >= db_record_size; bytes = bytes.subspan(db_record_size)) {
        const bool is_key = static_cast<db_type>(bytes[0]) == db_type::encrypt_key;
        auto record =
            db_decode(bytes.first<db_record_size>(), is_key ? build_settings::access_key : key);
        if (!record || (records.empty() && !is_key))
            return failure{VESK_E_BAD_ACCESS_DB};
        if (is_key)
            key = record->name;
        records.push_back(std::move(*record));
    }
    if (!bytes.empty() && tail == short_tail::is_damage)
        return failure{VESK_E_BAD_ACCESS_DB};
    return records;
}

} // namespace

std::string_view db_type_name(db_type type)
{
    for (const auto& [each, name] : type_names)
        if (each == type)
            return name;
    return "";
}

bool is_valid_expiry(packed_datetime end)
{
    return std::abs(std::int64_t{static_cast<std::int32_t>(end)}) <= end_of_time;
}

std::string_view db_name(std::string_view name)
{
    return name.substr(0, longest_db_name);
}

std::uint16_t compute_checksum(db_image image)
{
    std::uint16_t sum = 0;
    for (std::size_t at = 0; at < checksum_offset; at += sizeof sum)
        sum += get_le16(&image[at]);
    return sum;
}

void db_crypt(db_image image, std::string_view key)
{
    xor_key(image.subspan(payload_offset), key);
}

std::optional<db_rec> db_decode(db_image image, std::string_view key)
{
    db_rec record{static_cast<db_type>(image[0])};
    if (compute_checksum(image) != get_le16(&image[checksum_offset]) ||
        (db_type_name(record.type).empty() && record.type != db_type::reserved))
        return std::nullopt;
    db_crypt(image, key);

    if (record.type == db_type::privilege_mask) {
        for (std::size_t id = 0; id < base_privilege_count; ++id)
            record.mask[id] = image[length_offset + id] != 0;
    } else if (record.type == db_type::user_expdate) {
        record.window = {get_le32(&image[payload_offset]), get_le32(&image[end_date_offset])};
    } else {
        const std::size_t at = count_offset_in(record.type);
        const std::size_t length = static_cast<unsigned char>(image[at]);
        if (record.type == db_type::base_privilege)
            record.id = static_cast<unsigned char>(image[length_offset]);
        if (at + length >= checksum_offset || base_priv_name(record.id).empty())
            return std::nullopt;
        record.name.assign(&image[at + 1], length);
    }
    return record;
}

outcome<std::vector<db_rec>> db_read_file(std::string_view path, short_tail tail)
{
    auto stored = db_read_stored(path);
    if (!stored)
        return failure{stored.error()};
    return db_parse(std::move(*stored), tail);
}

outcome<std::string> db_read_stored(std::string_view path)
{
    const block_file file = vcs_vsopen(path, 0);
    if (!file.is_open())
        return failure{platform::status_of(path) ? VESK_E_CANT_OPEN_ACCESSDB
                                                 : VESK_E_FILE_NOT_FOUND};
    return read_range(whole_file(file.get()));
}

outcome<std::vector<db_rec>> db_parse(std::string stored, short_tail tail)
{
    return parse_records(stored, tail);
}

outcome<std::vector<db_rec>> db_read_guarded(std::string_view path)
{
    exclusion excluded(path, open_mode::read, msg_access_db_label);
    auto records = db_read_file(path);
    excluded.release();
    if (records.error() == VESK_E_BAD_ACCESS_DB)
        vcs_abort(VESK_E_BAD_ACCESS_DB, msg_checksum_error, prog);
    return records;
}

void db_write_file(std::string_view path, db_records records)
{
    std::string bytes;
    for (const db_rec& record : records)
        append_record(bytes, record,
                      record.type == db_type::encrypt_key ? build_settings::access_key
                                                          : std::string_view(records.front().name));

    file_replacement next(path, {.keep_mode = true, .durable = true});
    if (!next)
        fail_to_create(msg_database_label, path);
    if (!xio_write(next.file(), bytes) || !next.commit({.read_only = !settings.writable_accessdb}))
        vcs_abort(VESK_E_ACCESS_DENIED, msg_cannot_write, prog, path, xio_error());
}

db_rec db_new_key()
{
    db_rec key{db_type::encrypt_key};
    append_le32(key.name, date_now());
    return key;
}

void db_append_base_privileges(std::vector<db_rec>& records)
{
    for (const auto& [id, name] : base_privilege_table())
        records.push_back({.type = db_type::base_privilege,
                           .name = std::string(name),
                           .id = static_cast<int>(id)});
}

db_records db_definition_at(db_records records, std::size_t index)
{
    const db_type opening = records[index].type;
    const auto belongs = [&](const db_rec& record) {
        return record.type != opening && record.type != db_type::base_privilege &&
               (static_cast<int>(record.type) & family_bits) == static_cast<int>(opening);
    };
    const db_records rest = records.subspan(index);
    return {rest.begin(), std::find_if_not(rest.begin() + 1, rest.end(), belongs)};
}

db_records db_find_definition(db_records records, db_type type, std::string_view name,
                              letter_case rule)
{
    for (std::size_t index = 0; index < records.size(); ++index)
        if (records[index].type == type && text_equal(records[index].name, name, rule))
            return db_definition_at(records, index);
    return {};
}

const db_rec* db_find_type(db_records records, db_type type)
{
    const auto found = std::find_if(records.begin(), records.end(),
                                    [&](const db_rec& record) { return record.type == type; });
    return found == records.end() ? nullptr : &*found;
}

bool db_has_expired(db_records user)
{
    const db_rec* expiry = db_find_type(user, db_type::user_expdate);
    return expiry && !expiry->window.covers(date_now());
}

} // namespace vesk
