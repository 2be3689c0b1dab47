#include "engine/framework/errors.h"

#include "engine/framework/messages.h"
#include "veskapi.h"

#include <algorithm>
#include <array>

namespace vesk {
namespace {

constexpr result number_bits = 0x0FFF;
constexpr result category_bits = 0xF000;
constexpr result warning_bit = 0x1000;
constexpr result error_bit = 0x2000;
constexpr result internal_bit = 0x8000;

constexpr message msg_unknown_code{201, "Unknown error code %d\n"};
constexpr message msg_warning{202, "warning,"};
constexpr message msg_error{203, "error,"};
constexpr message msg_internal_briefly{
    204, "%s: internal %s  %x\n\t[actual error code passed = %x (hex)]\n"};
constexpr message msg_internal{205, "internal "};

struct general_error {
    result code;
    message text;
};

constexpr general_error gen_err_table[] = {
    {gen_err::file_exists, {127, "%sfile \"%s\" already exists.\n"}},
    {gen_err::cant_create, {128, "can't create %sfile \"%s\".\n"}},
    {gen_err::cant_open, {129, "can't open %sfile \"%s\"%s.\n"}},
    {gen_err::cant_delete, {130, "can't delete file \"%s\".\n"}},
    {gen_err::cant_read, {131, "unable to read %sfile \"%s\".\n"}},
    {gen_err::cant_write, {133, "unable to write %sfile \"%s\" (disk full?).\n"}},
    {gen_err::unexpected_eof, {134, "unexpected EOF encountered on %sfile \"%s\".\n"}},
    {gen_err::cant_seek, {135, "can't seek %sfile \"%s\" to 0x%lx (%d).\n"}},
    {gen_err::not_an_archive, {136, "\"%s\" is not a Vesk archive.\n"}},
    {gen_err::archive_corrupted, {137, "Vesk archive \"%s\" is corrupted.\n"}},
    {gen_err::unknown_directive, {138, "unknown directive in file \"%s\" - ignored.\n-->%s\n"}},
    {gen_err::not_a_directory, {139, "\"%s\" is not a directory.\n"}},
    {gen_err::nesting_exceeded, {140, "configuration file nesting exceeded %d.\n"}},
    {gen_err::no_revision_number, {141, "no revision number available in \"%s\" beyond %s.\n"}},
    {gen_err::no_archive, {142, "can't locate archive \"%s\".\n"}},
    {gen_err::same_name, {143, "workfile and archive cannot be the same (\"%s\").\n"}},
    {gen_err::no_memory, {144, "Insufficient memory to continue processing.\n"}},
    {gen_err::no_files_match, {145, "no files match \"%s\".\n"}},
    {gen_err::no_revision, {146, "can't find revision %s in archive \"%s\".\n"}},
    {gen_err::unknown_delta_code,
     {147, "unknown delta code (0x%x) at offset 0x%lx in file \"%s\".\n"}},
    {gen_err::bad_revision, {148, "badly formed revision \"%s\".\n"}},
    {gen_err::in_use, {149, "%s\"%s\" is in use.\n"}},
    {gen_err::unexpected_code, {150, "unexpected error code (%d) returned from %s.\n"}},
    {gen_err::block_layer_init, {151, "virtual file system initialization error %d.\n"}},
    {gen_err::lock_checking_off,
     {152, "lock checking not enabled on archive \"%s\" -\n   proceeding as if it were.\n"}},
    {gen_err::cant_set_attributes, {153, "can't change attributes of file \"%s\" to 0x%02x.\n"}},
    {gen_err::no_workfile, {154, "can't locate workfile \"%s\".\n"}},
    {gen_err::no_archive_for_work, {155, "can't locate archive for workfile \"%s\".\n"}},
    {gen_err::no_version, {156, "version \"%s\" not found in archive \"%s\".\n"}},
    {gen_err::archive_empty, {157, "archive \"%s\" contains no revisions.\n"}},
    {gen_err::cant_close, {158, "error on closing %sfile \"%s\".\n"}},
    {gen_err::block_file_error, {159, "virtual file error (%d) on file \"%s\" (%02x).\n"}},
    {gen_err::swap_failed, {160, "virtual file swap (write) error (disk full?).\n"}},
    {gen_err::same_destination, {161, "cannot check out files \"%s\" to same file \"%s\".\n"}},
    {gen_err::is_a_directory, {162, "file must not be a directory (%s).\n"}},
    {gen_err::branch_too_deep, {163, "only one level of branching allowed.\n"}},
    {gen_err::out_of_handles, {164, "can't open %sfile \"%s\", out of file handles.\n"}},
    {gen_err::attribute_too_long, {166, "attribute \"%s\" exceeds maximum length.\n"}},
    {gen_err::unknown_modifier, {167, "unknown %s modifier in file \"%s\" - ignored.\n-->%s\n"}},
    {gen_err::too_long, {168, "%s exceeds maximum length.\n"}},
    {gen_err::input_required, {124, "required user input on file \"%s\".\n"}},
    {gen_err::two_promotion_parents,
     {125, "group \"%s\" in config file attempts to promote to two groups.\n"}},
    {gen_err::no_group, {952, "can't find group %s in archive \"%s\".\n"}},
};

// The result code of each general error, by its number. Higher numbers are internal errors.
constexpr std::array<result, 55> gen_err_result_map = {
    VESK_OK,                    // 0x00
    VESK_E_ALREADY_EXISTS,      // 0x01
    VESK_E_ACCESS_DENIED,       // 0x02
    VESK_E_ACCESS_DENIED,       // 0x03
    VESK_E_INTERNAL,            // 0x04
    VESK_E_INTERNAL,            // 0x05
    VESK_E_BAD_ARCHIVE,         // 0x06
    VESK_E_BAD_ARCHIVE,         // 0x07
    VESK_E_INVALID_CONFIG_PARM, // 0x08
    VESK_E_NOT_DIR,             // 0x09
    VESK_E_EXCESS_CFG_NESTING,  // 0x0A
    VESK_E_INTERNAL,            // 0x0B
    VESK_E_ARCHIVE_NOT_FOUND,   // 0x0C
    VESK_E_SAME_NAME,           // 0x0D
    VESK_E_NO_MEMORY,           // 0x0E
    VESK_E_ARCHIVE_NOT_FOUND,   // 0x0F
    VESK_E_INVALID_PARAMETER,   // 0x10
    VESK_E_NO_REVISION,         // 0x11
    VESK_E_BAD_ARCHIVE,         // 0x12
    VESK_E_BAD_REVISION,        // 0x13
    VESK_E_INTERNAL,            // 0x14
    VESK_E_FILE_BUSY,           // 0x15
    VESK_E_INTERNAL,            // 0x16
    VESK_E_WRITE_FAILED,        // 0x17
    VESK_E_INTERNAL,            // 0x18
    VESK_E_CANT_DELETE,         // 0x19
    VESK_E_INTERNAL,            // 0x1A
    VESK_E_CANT_LOCK,           // 0x1B
    VESK_E_ACCESS_DENIED,       // 0x1C
    VESK_E_WORK_NOT_FOUND,      // 0x1D
    VESK_E_ARCHIVE_NOT_FOUND,   // 0x1E
    VESK_E_NO_VERSION,          // 0x1F
    VESK_E_ARCHIVE_EMPTY,       // 0x20
    VESK_E_INTERNAL,            // 0x21
    VESK_E_INTERNAL,            // 0x22
    VESK_E_INTERNAL,            // 0x23
    VESK_E_OVERWRITE,           // 0x24
    VESK_E_BAD_FILENAME,        // 0x25
    VESK_E_INTERNAL,            // 0x26
    VESK_E_NO_HANDLES,          // 0x27
    VESK_E_NET_NOT_ALLOWED,     // 0x28
    VESK_E_INVALID_PARAMETER,   // 0x29
    VESK_E_INVALID_CONFIG_PARM, // 0x2A
    VESK_E_INVALID_PARAMETER,   // 0x2B
    VESK_E_ACCESS_VIOLATION,    // 0x2C
    VESK_E_LOCKED_REVISION,     // 0x2D
    VESK_E_NOT_LOCKED,          // 0x2E
    VESK_E_CANT_LOCK,           // 0x2F
    VESK_E_USER_ABORTED,        // 0x30
    VESK_E_INVALID_PROMO,       // 0x31
    VESK_E_NO_GROUP,            // 0x32
    VESK_E_VERSION_EXISTS,      // 0x33
    VESK_E_PROMPT,              // 0x34
    VESK_E_BAD_PROMO_TREE,      // 0x35
    VESK_E_GROUP_EXISTS,        // 0x36
};

std::string_view label_of(result category)
{
    switch (category & ~internal_bit) {
    case warning_bit:
        return msg_warning;
    case error_bit:
        return msg_error;
    default:
        return "????";
    }
}

void write_error_text(result category, std::string_view text, format_args args)
{
    if (category == warning_bit && quiet)
        return;
    const std::string_view prefix = category & internal_bit ? msg_internal.text() : "";
    errmsg("%s: %s%s ", prog, prefix, label_of(category));
    write_message(standard_stream::error, text, args);
}

// Internal errors are spelled out only when the diagnostic bit asks for it.
void write_error(result category, result code, result result_code, std::string_view text,
                 format_args args)
{
    if ((category & internal_bit) && !(diag & VESK_DIAG_ERROR_DETAILS))
        errmsg(msg_internal_briefly, prog, label_of(category), result_code, code);
    else
        write_error_text(category, text, args);
}

} // namespace

result err_result_code(result code)
{
    const auto number = static_cast<std::size_t>(code & number_bits);
    if ((code & number_bits) == code)
        return code;
    return number < gen_err_result_map.size() ? gen_err_result_map[number] : VESK_E_INTERNAL;
}

std::string_view gen_err_text(result code)
{
    const auto* row = std::find_if(std::begin(gen_err_table), std::end(gen_err_table),
                                   [&](const general_error& each) { return each.code == code; });
    return row == std::end(gen_err_table) ? std::string_view() : row->text;
}

result write_gen_err(error_category category, result code, format_args args)
{
    const std::string_view text = gen_err_text(code);
    if (text.data() == nullptr) {
        write_error(internal_bit | error_bit, code, VESK_E_UNKNOWN_ERROR, msg_unknown_code,
                    make_format_args(code));
        return VESK_E_UNKNOWN_ERROR;
    }

    auto bits = static_cast<result>(category);
    if ((bits & ~internal_bit) == 0)
        bits = code & category_bits;
    const result result_code = err_result_code(code);
    write_error(bits, code, result_code, text, args);
    return (bits & ~internal_bit) == error_bit ? result_code : VESK_OK;
}

void rpt_gen_err(error_category category, result code, format_args args)
{
    if (const result fatal = write_gen_err(category, code, args))
        vcs_abort(fatal);
}

} // namespace vesk
