#include "engine/framework/config/items.h"

#include "engine/framework/config/aliases.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/config/directives.h"
#include "engine/framework/config/file_types.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/config/stamped.h"
#include "engine/framework/identity.h"
#include "engine/framework/promotion.h"
#include "engine/framework/triggers.h"
#include "engine/services/dates/date_settings.h"
#include "engine/services/text/bytes.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vesk {
namespace {

using platform::host_path;

constexpr std::size_t not_in_record = -1;

struct number_item {
    int item;
    std::int16_t* value;
    std::size_t record_offset = not_in_record;
};

// clang-format off
#define IN_RECORD(name) &settings.name, offsetof(CONFIG, name)
// clang-format on

const number_item number_items[] = {
    {VESK_CFG_QUIET, &quiet, offsetof(CONFIG, quiet)},
    {VESK_CFG_WRITEPROTECT, IN_RECORD(wrtProtArchive)},
    {VESK_CFG_CHECKLOCK, IN_RECORD(checkLock)},
    {VESK_CFG_BRANCHWARN, IN_RECORD(branchWarn)},
    {VESK_CFG_IGNOREPATH, IN_RECORD(ignorePath)},
    {VESK_CFG_FORCEUNLOCK, IN_RECORD(forceUnlock)},
    {VESK_CFG_AUTOCREATE, IN_RECORD(autoCreate)},
    {VESK_CFG_FIRSTMATCH, IN_RECORD(firstMatch)},
    {VESK_CFG_DELETEMESSAGEFILE, IN_RECORD(delMsgFile)},
    {VESK_CFG_SEMAPHORE_LOCAL, IN_RECORD(semaphoreLocal)},
    {VESK_CFG_SEMAPHORE_NETWORK, IN_RECORD(semaphoreNetwork)},
    {VESK_CFG_NOCASE_VCSID, IN_RECORD(ignIDCase)},
    {VESK_CFG_SHARE_LOCAL, IN_RECORD(shareLocal)},
    {VESK_CFG_SHARE_NETWORK, IN_RECORD(shareNet)},
    {VESK_CFG_MEMSWAP, IN_RECORD(memswap)},
    {VESK_CFG_CTRLZ, IN_RECORD(ctrlz)},
    {VESK_CFG_WRITABLE_WORKFILE, IN_RECORD(writable_workfile)},
    {VESK_CFG_WRITABLE_ACCESSDB, IN_RECORD(writable_accessdb)},
    {VESK_CFG_NOARCHIVEWORK, &settings.updateInPlace},
    {VESK_CFG_SEMAPHORERETRY, IN_RECORD(semRetry)},
    {VESK_CFG_SEMAPHOREDELAY, IN_RECORD(semDelay)},
    {VESK_CFG_DELETEWORK, IN_RECORD(delWork)},
    {VESK_CFG_MULTILOCK_USER, IN_RECORD(multiLockUser)},
    {VESK_CFG_MULTILOCK_REVISION, IN_RECORD(multiLockRev)},
    {VESK_CFG_EXCLUSIVELOCK, IN_RECORD(exclusiveLock)},
    {VESK_CFG_VLOGIN, &vlogin_int, offsetof(CONFIG, vloginInt)},
    {VESK_CFG_PATHSEPARATOR, &settings.pathSep},
    {VESK_CFG_SCREEN, &settings.screen},
    {VESK_CFG_SCREEN_HERCULES, &settings.hercules},
    {VESK_CFG_TOUCH, &settings.touch},
    {VESK_CFG_REFERENCEDIR_TRUNKONLY, &settings.referenceTrunkOnly},
    {VESK_CFG_REFERENCEDIR_WRITEPROTECT, &settings.referenceWriteProtect},
};

std::string reference_text(const refdir_spec& reference)
{
    const std::string separator(1, static_cast<char>(settings.pathSep));
    return (reference.relative ? '*' + separator : "") + host_path(reference.directory) +
           (reference.mirror ? separator + '*' : "");
}

std::string archive_dirs_text(bool with_references)
{
    std::vector<std::string> texts;
    for (const logdir_entry& entry : settings.archiveDirs) {
        std::string& text = texts.emplace_back(host_path(entry.directory));
        if (entry.recursive)
            text += {static_cast<char>(settings.pathSep), '*'};
        if (with_references && (!entry.reference.set || !entry.reference.directory.empty()))
            text += '(' + reference_text(entry.reference) + ')';
    }
    return join(texts, ";");
}

std::string login_sources_text()
{
    const auto& list = settings.id_list;
    return id_source_names({list.begin(), std::find(list.begin(), list.end(), 0)}, ",");
}

std::optional<std::string> text_item(int item)
{
    const deck_syntax deck = settings.deck.value_or(deck_syntax{});
    // clang-format off
    switch (item) {
    case VESK_CFG_ARCHIVESUFFIX: return ftype_default().archive_suffix;
    case VESK_CFG_MESSAGESUFFIX: return settings.msgsuf;
    case VESK_CFG_SEMSUFFIX: return settings.semsuf;
    case VESK_CFG_DEFAULTVERSION: return settings.defVers;
    case VESK_CFG_BASEVERSION: return settings.baseVers;
    case VESK_CFG_BRANCHVERSION: return settings.branchVers;
    case VESK_CFG_SEMAPHOREDIR: return host_path(settings.semDir);
    case VESK_CFG_WORKDIR: return host_path(settings.workDir);
    case VESK_CFG_ARCHIVEWORK: return host_path(settings.archiveWorkDir);
    case VESK_CFG_VCSEDIT: return settings.vcsEdit;
    case VESK_CFG_VCSID: return settings.vcsid.value_or("");
    case VESK_CFG_OWNER: return settings.owner;
    case VESK_CFG_ACCESSLIST: return settings.accessList;
    case VESK_CFG_JOURNAL: return settings.journal == "" ? " " : host_path(settings.journal.value_or(""));
    case VESK_CFG_ACCESSDB: return host_path(access_db_path());
    case VESK_CFG_VCSDIR: return archive_dirs_text(false);
    case VESK_CFG_VCSDIR_REFERENCES: return archive_dirs_text(true);
    case VESK_CFG_LOGIN: return login_sources_text();
    case VESK_CFG_MASTER_FILE: return host_path(stamped().master_config);
    case VESK_CFG_DELTA_INSERT: return deck.insert.written;
    case VESK_CFG_DELTA_DELETE: return deck.remove.written;
    case VESK_CFG_DELTA_REPLACE: return deck.replace.written;
    case VESK_CFG_DELTA_SEQ: return settings.deckSequence;
    case VESK_CFG_REFERENCEDIR: return reference_text(settings.referenceDir);
    case VESK_CFG_MONTHNAMES: return date_get_month_words();
    case VESK_CFG_DATEFORMAT: return date_get_format();
    default: return std::nullopt;
    }
    // clang-format on
}

std::vector<std::string> extensions_where(file_attribute<bool> attribute, bool value)
{
    std::vector<std::string> list;
    for (const filetype_attr& entry : ftype_entries())
        if (entry.*attribute == value)
            list.push_back('.' + entry.extension);
    return list;
}

template <class Value>
std::vector<std::string> extensions_with(file_attribute<Value> attribute)
{
    std::vector<std::string> list;
    for (const filetype_attr& entry : ftype_entries()) {
        const std::optional<Value>& value = entry.*attribute;
        if (!value)
            continue;
        if constexpr (std::is_same_v<Value, renumber_rec>)
            list.insert(list.end(), {'.' + entry.extension, renumber_describe(*value)});
        else if constexpr (std::is_integral_v<Value>)
            list.insert(list.end(), {'.' + entry.extension, std::to_string(*value)});
        else if (!value->empty())
            list.insert(list.end(), {'.' + entry.extension, *value});
    }
    return list;
}

std::optional<std::vector<std::string>> list_item(int item)
{
    using type = filetype_attr;
    // clang-format off
    switch (item) {
    case VESK_CFG_TRANSLATE: return extensions_where(&type::translate, true);
    case VESK_CFG_NOTRANSLATE: return extensions_where(&type::translate, false);
    case VESK_CFG_COMPRESSWORKIMAGE: return extensions_where(&type::compress_work_image, true);
    case VESK_CFG_NOCOMPRESSWORKIMAGE: return extensions_where(&type::compress_work_image, false);
    case VESK_CFG_COMPRESSDELTA: return extensions_where(&type::compress_delta, true);
    case VESK_CFG_NOCOMPRESSDELTA: return extensions_where(&type::compress_delta, false);
    case VESK_CFG_EXPANDKEYWORDS: return extensions_where(&type::expand_keywords, true);
    case VESK_CFG_NOEXPANDKEYWORDS: return extensions_where(&type::expand_keywords, false);
    case VESK_CFG_GENERATEDELTA: return extensions_where(&type::generate_delta, true);
    case VESK_CFG_NOGENERATEDELTA: return extensions_where(&type::generate_delta, false);
    case VESK_CFG_NEWLINE: return extensions_with(&type::newline);
    case VESK_CFG_COLUMNMASK: return extensions_with(&type::column_mask);
    case VESK_CFG_RENUMBER: return extensions_with(&type::renumber);
    case VESK_CFG_RECORDLENGTH: return extensions_with(&type::record_length);
    case VESK_CFG_COMMENTPREFIX: return extensions_with(&type::comment_prefix);
    case VESK_CFG_ARCHIVESUFFIXES: return extensions_with(&type::archive_suffix);
    case VESK_CFG_PROMOTE: return promo_list_pairs();
    case VESK_CFG_DISALLOW: return disallow_list();
    case VESK_CFG_ALIAS: return alias_list();
    case VESK_CFG_EVENTTRIGGER: return event_list_triggers();
    default: return std::nullopt;
    }
    // clang-format on
}

} // namespace

void cfg_reset_defaults()
{
    set_archive_dirs({});
    settings = {.id_list = stamped().id_sources};
    apply_default_id_sources();
    set_access_db(stamped().access_db);
    quiet = 0;
    diag = 0;
    vlogin_int = VESK_DEFAULT_VLOGIN;
    logsuf = nullptr;
    disallow_clear();
    cfg_master_lapsed();
    ftype_reset();
    alias_clear();
    promo_clear();
    event_unregister_all();
}

std::optional<std::string> cfg_item_query(int item)
{
    std::string bytes;
    for (const number_item& each : number_items)
        if (each.item == item)
            append_le16(bytes, *each.value);
    if (item == VESK_CFG_DIAGNOSTIC)
        append_le32(bytes, diag);
    else if (const auto text = text_item(item))
        bytes = *text + '\0';
    else if (const auto list = list_item(item))
        bytes = multistr(*list) + '\0';
    return bytes.empty() ? std::nullopt : std::optional(bytes);
}

result cfg_fill_record(CONFIG* record, std::size_t size)
{
    if (size < sizeof(CONFIG))
        return VESK_E_BUFFER_OVERFLOW;
    *record = {.useArchiveWork = !settings.updateInPlace,
               .diag = diag,
               .pathSep = static_cast<char>(settings.pathSep)};
    auto* const bytes = reinterpret_cast<char*>(record);
    for (const number_item& each : number_items)
        if (each.record_offset != not_in_record)
            std::memcpy(bytes + each.record_offset, each.value, sizeof *each.value);

    // The pointers stand in the order of their items.
    char* pointer_field = bytes + offsetof(CONFIG, translate);
    char* free_room = bytes + sizeof(CONFIG);
    for (int item = VESK_CFG_TRANSLATE; item <= VESK_CFG_LOGIN; ++item) {
        if (item == VESK_CFG_ACCESSLIST)
            continue;
        const std::string text = cfg_item_query(item).value();
        if (std::ssize(text) > bytes + size - free_room)
            return VESK_E_BUFFER_OVERFLOW;
        std::memcpy(pointer_field, &free_room, sizeof free_room);
        pointer_field += sizeof free_room;
        free_room += text.copy(free_room, text.size());
    }
    return VESK_OK;
}

void cfg_take_record(const CONFIG& record)
{
    for (const number_item& each : number_items)
        if (each.record_offset != not_in_record)
            std::memcpy(each.value, reinterpret_cast<const char*>(&record) + each.record_offset,
                        sizeof *each.value);
    settings.updateInPlace = !record.useArchiveWork;
    settings.pathSep = static_cast<unsigned char>(record.pathSep);
    diag = record.diag;
}

} // namespace vesk
