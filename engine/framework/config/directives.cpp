#include "engine/framework/config/directives.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/config/config_files.h"
#include "engine/framework/config/directive_line.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/messages.h"
#include "engine/framework/text/scanning.h"
#include "platform/paths.h"

#include <algorithm>
#include <bitset>
#include <limits>

namespace vesk {
namespace {

constexpr message msg_unknown_disallow{
    171, "%s: warning, unknown DISALLOW parameter \"%.*s\" ignored.\n"};
constexpr message msg_disallowed{182, "%s: warning, the %s directive is disallowed.\n"};
constexpr message msg_abort{183, "%s: received ABORT configuration command.\n"};
constexpr message msg_no_mapdrive{950, "cannot process the MAPDRIVE directive.\n"};

using setting = running_settings;
using line_ref = const directive_line&;

// A bit pattern, which may be written as a negative number. One that `Pattern` cannot hold is an
// unknown parameter, and gives nothing.
template <std::unsigned_integral Pattern>
std::optional<Pattern> hexadecimal(line_ref line)
{
    constexpr Pattern lowest = Pattern{1} << (std::numeric_limits<Pattern>::digits - 1);
    std::string_view text = line.argument;
    const bool below_zero = take_if(text, '-');
    take_bytes(text, abbreviates("0x", text) ? 2 : 0);
    const auto magnitude = parse_hex<Pattern>(text);
    if (!magnitude || (below_zero && *magnitude > lowest)) {
        line.unknown_parameter(line.argument);
        return std::nullopt;
    }
    return below_zero ? static_cast<Pattern>(0 - *magnitude) : *magnitude;
}

// The kinds of directive that differ only in the setting that they change.

template <std::int16_t setting::*Target>
void set_switch(line_ref line)
{
    settings.*Target = line.on;
}

template <std::int16_t setting::*Target>
void set_number(line_ref line)
{
    if (const auto number = line.number<std::int16_t>(line.argument))
        settings.*Target = *number;
}

// The layer keeps each of its sizes in 16 bits, without a sign, and a size that makes a cache it
// does not take is an unknown parameter too.
template <int block_cache_settings::*Target>
void set_cache_size(line_ref line)
{
    const auto number = line.number<std::uint16_t>(line.argument);
    if (number && !change_cache_size(Target, *number))
        line.unknown_parameter(line.argument);
}

template <std::string setting::*Target>
void set_text(line_ref line)
{
    settings.*Target = line.argument;
}

template <std::string setting::*Target>
void set_version(line_ref line)
{
    settings.*Target = scan_unquote(line.argument, unquoted_end::white_space);
}

template <std::string setting::*Target>
void set_suffix(line_ref line)
{
    settings.*Target = get_suffix_template(line.argument);
}

template <std::string setting::*Target>
void set_directory(line_ref line)
{
    std::string_view rest = line.argument;
    settings.*Target = line.directory(take_word(rest));
}

void set_quiet(line_ref line)
{
    quiet = line.on;
}

void set_diagnostics(line_ref line)
{
    if (const auto bits = hexadecimal<std::uint32_t>(line))
        diag = *bits;
}

void set_login_interrupt(line_ref line)
{
    if (const auto number = hexadecimal<std::uint16_t>(line))
        vlogin_int = static_cast<std::int16_t>(*number);
}

void echo(line_ref line)
{
    Report(standard_stream::error, "%s\n", line.argument);
}

void abort_reading(line_ref line)
{
    // Without a number of its own, or with one too large for a result code, the abort must still
    // not look like success.
    const auto number = leading_number<std::int16_t>(line.argument).value_or(0);
    const result code = number != 0 ? result{number} : VESK_E_PROCESS_ABORTED;
    cfg_notify_error(code);
    vcs_abort(code, msg_abort, prog);
}

void end_master(line_ref /*line*/)
{
    cfg_end_master_mode();
}

void refuse_drive_mapping(line_ref /*line*/)
{
    Report(standard_stream::output, msg_no_mapdrive);
}

void do_nothing(line_ref /*line*/) {}

directive_handler disallow;

struct directive_row {
    std::string_view keyword;
    directive_handler* handler;
    int item = 0;
    bool on = true;
};

constexpr bool off = false;

constexpr directive_row directive_table[] = {
    {"QUIET", set_quiet, VESK_CFG_QUIET},
    {"VERBOSE", set_quiet, VESK_CFG_QUIET, off},
    {"CTRLZ", set_switch<&setting::ctrlz>, VESK_CFG_CTRLZ},
    {"NOCTRLZ", set_switch<&setting::ctrlz>, VESK_CFG_CTRLZ, off},
    {"DELETEWORK", set_switch<&setting::delWork>, VESK_CFG_DELETEWORK},
    {"NODELETEWORK", keep_workfile, VESK_CFG_DELETEWORK},
    {"WRITEPROTECT", set_switch<&setting::wrtProtArchive>, VESK_CFG_WRITEPROTECT},
    {"NOWRITEPROTECT", set_switch<&setting::wrtProtArchive>, VESK_CFG_WRITEPROTECT, off},
    {"CHECKLOCK", set_switch<&setting::checkLock>, VESK_CFG_CHECKLOCK},
    {"NOCHECKLOCK", set_switch<&setting::checkLock>, VESK_CFG_CHECKLOCK, off},
    {"SCREEN", set_screen, VESK_CFG_SCREEN},
    {"NOSCREEN", set_switch<&setting::screen>, VESK_CFG_SCREEN, off},
    {"BRANCHWARN", set_switch<&setting::branchWarn>, VESK_CFG_BRANCHWARN},
    {"NOBRANCHWARN", set_switch<&setting::branchWarn>, VESK_CFG_BRANCHWARN, off},
    {"IGNOREPATH", set_switch<&setting::ignorePath>, VESK_CFG_IGNOREPATH},
    {"NOIGNOREPATH", set_switch<&setting::ignorePath>, VESK_CFG_IGNOREPATH, off},
    {"FORCEUNLOCK", set_switch<&setting::forceUnlock>, VESK_CFG_FORCEUNLOCK},
    {"NOFORCEUNLOCK", set_switch<&setting::forceUnlock>, VESK_CFG_FORCEUNLOCK, off},
    {"MULTILOCK", set_multilock},
    {"NOMULTILOCK", set_multilock, 0, off},
    {"EXCLUSIVELOCK", set_exclusive_lock, VESK_CFG_EXCLUSIVELOCK},
    {"NOEXCLUSIVELOCK", set_switch<&setting::exclusiveLock>, VESK_CFG_EXCLUSIVELOCK, off},
    {"AUTOCREATE", set_switch<&setting::autoCreate>, VESK_CFG_AUTOCREATE},
    {"NOAUTOCREATE", set_switch<&setting::autoCreate>, VESK_CFG_AUTOCREATE, off},
    {"FIRSTMATCH", set_switch<&setting::firstMatch>, VESK_CFG_FIRSTMATCH},
    {"DELETEMESSAGEFILE", set_switch<&setting::delMsgFile>, VESK_CFG_DELETEMESSAGEFILE},
    {"NODELETEMESSAGEFILE", set_switch<&setting::delMsgFile>, VESK_CFG_DELETEMESSAGEFILE, off},
    {"EXPANDKEYWORDS", set_expand_keywords},
    {"NOEXPANDKEYWORDS", set_expand_keywords, VESK_CFG_NOEXPANDKEYWORDS, off},
    {"TRANSLATE", set_translate, VESK_CFG_TRANSLATE},
    {"NOTRANSLATE", set_translate, VESK_CFG_NOTRANSLATE, off},
    {"LOGSUFFIX", set_archive_suffix, VESK_CFG_ARCHIVESUFFIX},
    {"ARCHIVESUFFIX", set_archive_suffix, VESK_CFG_ARCHIVESUFFIX},
    {"MESSAGESUFFIX", set_suffix<&setting::msgsuf>, VESK_CFG_MESSAGESUFFIX},
    {"SEMSUFFIX", set_suffix<&setting::semsuf>, VESK_CFG_SEMSUFFIX},
    {"SEMAPHORE", set_semaphore},
    {"NOSEMAPHORE", set_semaphore, 0, off},
    {"SEMAPHORERETRY", set_number<&setting::semRetry>, VESK_CFG_SEMAPHORERETRY},
    {"SEMAPHOREDELAY", set_number<&setting::semDelay>, VESK_CFG_SEMAPHOREDELAY},
    {"SEMAPHOREDIR", set_directory<&setting::semDir>, VESK_CFG_SEMAPHOREDIR},
    {"VCSDIR", set_archive_directories, VESK_CFG_VCSDIR},
    {"REFERENCEDIR", set_reference_directory, VESK_CFG_REFERENCEDIR},
    {"WORKDIR", set_directory<&setting::workDir>, VESK_CFG_WORKDIR},
    {"LOGWORK", set_archive_work, VESK_CFG_ARCHIVEWORK},
    {"ARCHIVEWORK", set_archive_work, VESK_CFG_ARCHIVEWORK},
    {"NOLOGWORK", set_archive_work, VESK_CFG_NOARCHIVEWORK, off},
    {"NOARCHIVEWORK", set_archive_work, VESK_CFG_NOARCHIVEWORK, off},
    {"VCSEDIT", set_text<&setting::vcsEdit>, VESK_CFG_VCSEDIT},
    {"VCSID", set_vcsid, VESK_CFG_VCSID},
    {"ACCESSLIST", set_access_list, VESK_CFG_ACCESSLIST},
    {"OWNER", set_text<&setting::owner>, VESK_CFG_OWNER},
    {"COMMENTPREFIX", set_comment_prefix, VESK_CFG_COMMENTPREFIX},
    {"PATHSEPARATOR", set_path_separator, VESK_CFG_PATHSEPARATOR},
    {"JOURNAL", set_journal, VESK_CFG_JOURNAL},
    {"NOJOURNAL", set_journal, VESK_CFG_JOURNAL, off},
    {"NEWLINE", set_newline, VESK_CFG_NEWLINE},
    {"DIAGNOSTIC", set_diagnostics, VESK_CFG_DIAGNOSTIC},
    {"VMINBLOCKS", set_cache_size<&block_cache_settings::min_blocks>},
    {"VMAXBLOCKS", set_cache_size<&block_cache_settings::max_blocks>},
    {"VBLOCKSIZE", set_cache_size<&block_cache_settings::block_size>},
    {"ALIAS", define_alias, VESK_CFG_ALIAS},
    {"DEFAULTVERSION", set_version<&setting::defVers>, VESK_CFG_DEFAULTVERSION},
    {"BASEVERSION", set_version<&setting::baseVers>, VESK_CFG_BASEVERSION},
    {"BRANCHVERSION", set_version<&setting::branchVers>, VESK_CFG_BRANCHVERSION},
    {"ENDMASTER", end_master},
    {"DISALLOW", disallow, VESK_CFG_DISALLOW},
    {"ACCESSDB", set_access_database, VESK_CFG_ACCESSDB},
    {"CASE", set_name_case, VESK_CFG_NOCASE_VCSID},
    {"NOCASE", set_name_case, VESK_CFG_NOCASE_VCSID, off},
    {"LOGIN", set_login_sources, VESK_CFG_LOGIN},
    {"NETWORK", set_network},
    {"VLOGIN", set_login_interrupt, VESK_CFG_VLOGIN},
    {"ECHO", echo},
    {"COMPRESS", set_compress},
    {"NOCOMPRESS", set_compress, 0, off},
    {"COMPRESSDELTA", set_compress_delta, VESK_CFG_COMPRESSDELTA},
    {"NOCOMPRESSDELTA", set_compress_delta, VESK_CFG_COMPRESSDELTA, off},
    {"COMPRESSWORKIMAGE", set_compress_work_image, VESK_CFG_COMPRESSWORKIMAGE},
    {"NOCOMPRESSWORKIMAGE", set_compress_work_image, VESK_CFG_COMPRESSWORKIMAGE, off},
    {"RECORDLENGTH", set_record_length, VESK_CFG_RECORDLENGTH},
    {"COLUMNMASK", set_column_mask, VESK_CFG_COLUMNMASK},
    {"RENUMBER", set_renumber, VESK_CFG_RENUMBER},
    {"NOGENERATEDELTA", set_generate_delta, VESK_CFG_NOGENERATEDELTA, off},
    {"GENERATEDELTA", set_generate_delta, VESK_CFG_GENERATEDELTA},
    {"END", do_nothing},
    {"ABORT", abort_reading},
    {"PROMOTE", add_promotion, VESK_CFG_PROMOTE},
    {"SHARE", set_share},
    {"NOSHARE", set_share, 0, off},
    {"DELTA", set_deck_format},
    {"MEMSWAP", set_switch<&setting::memswap>, VESK_CFG_MEMSWAP},
    {"NOMEMSWAP", set_switch<&setting::memswap>, VESK_CFG_MEMSWAP, off},
    {"INCLUDE", do_nothing},
    {"MONTHNAMES", set_date_words},
    {"DATEFORMAT", set_date_format},
    {"MAPDRIVE", refuse_drive_mapping},
    {"LANGUAGE", set_locale_variable},
    {"MESSAGEPATH", set_locale_variable},
    {"LOCALEPATH", set_locale_variable},
    {"LOCALE", do_nothing},
    {"EVENTTRIGGER", set_trigger, VESK_CFG_EVENTTRIGGER},
};

std::bitset<std::size(directive_table)> disallowed;

std::optional<std::size_t> cfg_directive_lookup(std::string_view keyword)
{
    for (std::size_t row = 0; row < std::size(directive_table); ++row)
        if (same_word(directive_table[row].keyword, keyword))
            return row;
    return std::nullopt;
}

void disallow(line_ref line)
{
    std::string_view rest = cfg_in_master_mode() ? line.argument : "";
    while (const auto word = mbs_tok(rest, " ,\t")) {
        if (const auto row = cfg_directive_lookup(*word)) {
            disallowed.set(*row);
            continue;
        }
        cfg_notify_error(VESK_E_INVALID_CONFIG_PARM);
        errmsg(msg_unknown_disallow, prog, word->size(), *word);
    }
}

} // namespace

bool cfg_directive(std::string_view line, function_ref<void(std::string_view)> include)
{
    yield_to_host();
    std::string_view rest = line;
    const auto found = cfg_directive_lookup(take_bytes(rest, scan_token_len(rest)));
    if (!found) {
        cfg_notify_error(VESK_E_INVALID_CONFIG_PARM);
        warn(gen_err::unknown_directive, platform::host_path(cfg_last_position().file), line);
        return true;
    }

    const directive_row& row = directive_table[*found];
    const directive_line parsed{row.keyword, scan_skip_equals(rest), std::string(line), row.item,
                                row.on};
    if (row.item != 0)
        parsed.announce(row.item);
    if (disallowed[*found] && !cfg_in_master_mode()) {
        cfg_notify_error(VESK_E_DIRECTIVE_DISALLOWED);
        errmsg(msg_disallowed, prog, row.keyword);
        return true;
    }
    row.handler(parsed);
    if (row.keyword == "INCLUDE")
        include(parsed.argument);
    return row.keyword != "END";
}

std::vector<std::string> disallow_list()
{
    std::vector<std::string> keywords;
    for (std::size_t row = 0; row < disallowed.size(); ++row)
        if (disallowed[row])
            keywords.emplace_back(directive_table[row].keyword);
    return keywords;
}

void disallow_clear()
{
    disallowed.reset();
}

} // namespace vesk
