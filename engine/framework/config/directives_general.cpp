// The directives that take modifiers, lists or words of their own.
#include "engine/framework/callbacks.h"
#include "engine/framework/config/aliases.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/config/directive_line.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/identity.h"
#include "engine/framework/messages.h"
#include "engine/framework/promotion.h"
#include "engine/framework/text/scanning.h"
#include "engine/framework/triggers.h"
#include "engine/services/dates/date_settings.h"
#include "engine/services/files/path.h"
#include "engine/services/system/environment.h"

namespace vesk {
namespace {

constexpr message msg_bad_separator{172,
                                    "%s: warning, illegal path separator character - ignored.\n"};
constexpr message msg_unknown_event{966, "%s: unrecognized Event Name \"%s\" in %s directive\n"};

constexpr std::string_view word_separators = " \t,=";
constexpr std::size_t longest_access_list = 254;

// A word that sets a switch.
struct modifier {
    std::string_view word;
    std::int16_t& target;
    int value;
    int item = 0;
};

using modifiers = std::initializer_list<modifier>;

void apply(const modifier& chosen, const directive_line& line)
{
    if (chosen.item != 0)
        line.announce(chosen.item);
    chosen.target = static_cast<std::int16_t>(chosen.value);
}

bool apply_if_known(modifiers known, std::string_view word, const directive_line& line)
{
    for (const modifier& each : known)
        if (same_word(each.word, word)) {
            apply(each, line);
            return true;
        }
    return false;
}

void apply_modifiers(const directive_line& line, modifiers known)
{
    for (std::string_view rest = line.argument; const auto word = mbs_tok(rest, word_separators);)
        if (!apply_if_known(known, *word, line))
            line.unknown_modifier();
}

// A line without modifiers means them all.
void apply_named_or_all(const directive_line& line, modifiers known)
{
    apply_modifiers(line, known);
    if (line.argument.empty())
        for (const modifier& each : known)
            apply(each, line);
}

std::string_view without_trailing_blanks(std::string_view text)
{
    return text_strip_trailing(text, " \t");
}

std::string_view first_word(std::string_view text)
{
    return take_word(text);
}

std::optional<int> semaphore_kind(std::string_view word)
{
    if (same_word(word, "FILE"))
        return VESK_SEMAPHORE_FILE;
    if (same_word(word, "NETWARE"))
        return VESK_SEMAPHORE_NETWARE;
    return same_word(word, "OS/2") ? std::optional<int>(VESK_SEMAPHORE_OS2) : std::nullopt;
}

// "*" in front makes the directory relative, and "*" behind it asks for mirroring.
refdir_spec parse_reference(std::string_view text, const directive_line& line)
{
    refdir_spec reference{.set = true, .relative = take_if(text, '*')};
    if (reference.relative)
        text.remove_prefix(mbs_spn(text, "\\/"));
    reference.mirror = mbs_chr(text, '*') != npos;
    const std::string_view path = take_field(text, '*');
    reference.directory =
        reference.relative ? std::string(text_strip_trailing(path, "\\/")) : line.directory(path);
    return reference;
}

// directory [*] [(reference)]
logdir_entry parse_archive_directory(std::string_view text, const directive_line& line)
{
    const bool has_reference = mbs_chr(text, '(') != npos;
    std::string_view path = without_trailing_blanks(take_field(text, '('));
    logdir_entry entry{.recursive = mbs_chr(path, '*') != npos};
    entry.directory = line.directory(take_field(path, '*'));
    const std::string_view reference = without_trailing_blanks(skip_white(take_field(text, ')')));
    if (!reference.empty())
        entry.reference = parse_reference(reference, line);
    entry.reference.set = !has_reference || !reference.empty();
    return entry;
}

} // namespace

void keep_workfile(const directive_line& line)
{
    settings.delWork = 0;
    apply_modifiers(line, {{"WRITEPROTECT", settings.writable_workfile, 0},
                           {"NOWRITEPROTECT", settings.writable_workfile, 1}});
}

void set_screen(const directive_line& line)
{
    settings.screen = 1;
    apply_modifiers(line, {{"HERCULES", settings.hercules, 1}});
}

void set_touch(const directive_line& line)
{
    apply_modifiers(line, {{"TOUCH", settings.touch, 1, VESK_CFG_TOUCH},
                           {"NOTOUCH", settings.touch, 0, VESK_CFG_TOUCH}});
}

void set_multilock(const directive_line& line)
{
    if (line.on)
        settings.exclusiveLock = 0;
    apply_named_or_all(line,
                       {{"USER", settings.multiLockUser, line.on, VESK_CFG_MULTILOCK_USER},
                        {"REVISION", settings.multiLockRev, line.on, VESK_CFG_MULTILOCK_REVISION}});
}

void set_exclusive_lock(const directive_line& /*line*/)
{
    settings.exclusiveLock = 1;
    settings.multiLockUser = settings.multiLockRev = 0;
}

void set_share(const directive_line& line)
{
    apply_named_or_all(line, {{"LOCAL", settings.shareLocal, line.on, VESK_CFG_SHARE_LOCAL},
                              {"NETWORK", settings.shareNet, line.on, VESK_CFG_SHARE_NETWORK}});
}

void set_semaphore(const directive_line& line)
{
    std::int16_t local = 0;
    std::int16_t network = 0;
    const modifiers drives = {{"LOCAL", local, 1, VESK_CFG_SEMAPHORE_LOCAL},
                              {"NETWORK", network, 1, VESK_CFG_SEMAPHORE_NETWORK}};
    std::optional<int> kind;
    bool understood = !without_trailing_blanks(line.text).ends_with('=');
    for (std::string_view rest = line.argument; const auto word = mbs_tok(rest, word_separators);)
        if (!apply_if_known(drives, *word, line) && !kind)
            understood &= (kind = semaphore_kind(*word)).has_value();
    if (!understood)
        line.unknown_modifier();
    if (!local && !network)
        for (const modifier& each : drives)
            apply(each, line);

    const auto chosen = static_cast<std::int16_t>(line.on ? kind.value_or(VESK_SEMAPHORE_FILE) : 0);
    settings.semaphoreLocal = local ? chosen : settings.semaphoreLocal;
    settings.semaphoreNetwork = network ? chosen : settings.semaphoreNetwork;
}

void set_name_case(const directive_line& line)
{
    if (same_word(first_word(line.argument), "VCSID"))
        settings.ignIDCase = !line.on;
    else
        line.unknown_parameter(line.argument);
}

void set_access_database(const directive_line& line)
{
    for (std::string_view rest = line.argument; const auto word = mbs_tok(rest, word_separators);)
        if (!apply_if_known({{"WRITEPROTECT", settings.writable_accessdb, 0},
                             {"NOWRITEPROTECT", settings.writable_accessdb, 1}},
                            *word, line))
            set_access_db(*word);
}

void set_login_sources(const directive_line& line)
{
    for (std::string_view rest = line.argument; const auto word = mbs_tok(rest, ", \t");)
        if (id_source_lookup(*word) == 0)
            return line.unknown_parameter(*word);
    settings.id_list = bld_id_list(line.argument).value();
    get_user_id();
}

void set_network(const directive_line& line)
{
    const int source = id_source_lookup(first_word(line.argument));
    if (source == 0)
        line.unknown_modifier();
    set_network_type(source);
    get_user_id();
}

void set_vcsid(const directive_line& line)
{
    settings.vcsid = without_trailing_blanks(line.argument);
    get_user_id();
}

void set_access_list(const directive_line& line)
{
    const std::string_view list = without_trailing_blanks(line.argument);
    if (list.size() > longest_access_list) {
        cfg_notify_error(VESK_E_INVALID_PARAMETER);
        fail(gen_err::attribute_too_long, line.keyword);
    }
    settings.accessList = list;
}

void set_path_separator(const directive_line& line)
{
    if (!line.argument.empty() && is_separator(line.argument[0]))
        settings.pathSep = static_cast<unsigned char>(line.argument[0]);
    else
        errmsg(msg_bad_separator, prog);
}

void set_journal(const directive_line& line)
{
    settings.journal =
        line.on ? std::optional<std::string>(without_trailing_blanks(line.argument)) : std::nullopt;
}

void set_archive_work(const directive_line& line)
{
    settings.updateInPlace = !line.on;
    settings.archiveWorkDir = line.on ? line.directory(first_word(line.argument)) : "";
}

void set_archive_directories(const directive_line& line)
{
    std::vector<logdir_entry> entries;
    if (line.argument.starts_with(';')) {
        entries = settings.archiveDirs;
        notify_cfg_file(VESK_CB_CFG_DIR_APPEND, cfg_last_position().file);
    }
    for (std::string_view rest = line.argument; const auto text = mbs_tok(rest, ";,");)
        if (!skip_white(*text).empty())
            entries.push_back(parse_archive_directory(skip_white(*text), line));
    set_archive_dirs(std::move(entries));
}

void set_reference_directory(const directive_line& line)
{
    const modifiers known = {{"TRUNKONLY", settings.referenceTrunkOnly, 1},
                             {"ALL", settings.referenceTrunkOnly, 0},
                             {"WRITEPROTECT", settings.referenceWriteProtect, 1},
                             {"NOWRITEPROTECT", settings.referenceWriteProtect, 0}};
    settings.referenceDir.set = true;
    for (std::string_view rest = line.argument; const auto word = mbs_tok(rest, word_separators);)
        if (!apply_if_known(known, *word, line))
            settings.referenceDir = parse_reference(*word, line);
}

void define_alias(const directive_line& line)
{
    std::string_view rest = line.argument;
    const std::string_view name = take_bytes(rest, scan_token_len(rest));
    if (name.empty())
        line.missing_argument();
    else
        alias_add(name, without_trailing_blanks(scan_skip_equals(rest)));
}

void add_promotion(const directive_line& line)
{
    std::string_view rest = line.argument;
    const auto group = mbs_tok(rest, word_separators);
    const auto parent = mbs_tok(rest, word_separators);
    if (!parent)
        return line.unknown_modifier();
    if (promo_add_node(*group, *parent) != VESK_OK) {
        cfg_notify_error(VESK_E_BAD_PROMO_TREE);
        fail(gen_err::two_promotion_parents, *group);
    }
}

void set_date_words(const directive_line& line)
{
    line.announce(VESK_CFG_MONTHNAMES);
    if (!date_set_month_words(line.argument))
        line.unknown_parameter(line.argument);
}

void set_date_format(const directive_line& line)
{
    line.announce(VESK_CFG_DATEFORMAT);
    if (!date_set_order(without_trailing_blanks(line.argument)))
        line.unknown_parameter(line.argument);
}

void set_locale_variable(const directive_line& line)
{
    const std::string_view value = first_word(line.argument);
    if (value.empty())
        return line.missing_argument();
    if (line.keyword != "MESSAGEPATH") {
        env_put(line.keyword == "LANGUAGE" ? "LANG" : "LOCPATH", value);
        return;
    }
    env_put("NLSPATH", value);
    open_engine_catalog();
}

void set_trigger(const directive_line& line)
{
    std::string_view rest = line.argument;
    const std::string_view name = take_bytes(rest, scan_token_len(rest));
    const int id = event_id_of_name(name);
    if (id == 0 && !name.empty()) {
        cfg_notify_error(VESK_E_INVALID_CONFIG_PARM);
        errmsg(msg_unknown_event, prog, name, line.keyword);
    } else if (event_register(id, 0, scan_skip_equals(rest)) != VESK_OK) {
        line.missing_argument();
    }
}

} // namespace vesk
