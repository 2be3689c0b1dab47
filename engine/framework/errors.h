// General errors: the engine's own error codes, each a 12-bit number under a category, with one
// text and one result code for the host.
#pragma once

#include "engine/framework/abort.h"
#include "engine/services/result.h"
#include "engine/services/text/format.h"

namespace vesk {

// The comments name the arguments of each text. A label is a word such as "temp " that precedes
// "file".
namespace gen_err {
inline constexpr result file_exists = 0x1001;           // label, file
inline constexpr result cant_create = 0x1002;           // label, file
inline constexpr result cant_open = 0x1003;             // label, file, purpose
inline constexpr result unexpected_eof = 0xA004;        // label, file
inline constexpr result cant_seek = 0xA005;             // label, file, position, origin
inline constexpr result archive_corrupted = 0x1006;     // archive
inline constexpr result not_an_archive = 0x1007;        // file
inline constexpr result unknown_directive = 0x1008;     // file, line
inline constexpr result not_a_directory = 0x1009;       // path
inline constexpr result nesting_exceeded = 0x200A;      // limit
inline constexpr result no_revision_number = 0x100B;    // archive, revision
inline constexpr result no_archive = 0x100C;            // archive
inline constexpr result same_name = 0x100D;             // workfile
inline constexpr result no_memory = 0x200E;             //
inline constexpr result no_files_match = 0x100F;        // pattern
inline constexpr result no_revision = 0x2011;           // revision, archive
inline constexpr result unknown_delta_code = 0xA012;    // code, offset, file
inline constexpr result bad_revision = 0x2013;          // revision
inline constexpr result in_use = 0x2015;                // label, file
inline constexpr result cant_read = 0x2016;             // label, file
inline constexpr result cant_write = 0x2017;            // label, file
inline constexpr result unexpected_code = 0xA018;       // code, function
inline constexpr result cant_delete = 0x2019;           // file
inline constexpr result block_layer_init = 0xA01A;      // error number
inline constexpr result lock_checking_off = 0x101B;     // archive
inline constexpr result cant_set_attributes = 0x201C;   // file, attributes
inline constexpr result no_workfile = 0x201D;           // workfile
inline constexpr result no_archive_for_work = 0x201E;   // workfile
inline constexpr result no_version = 0x101F;            // label, archive
inline constexpr result archive_empty = 0x2020;         // archive
inline constexpr result cant_close = 0x2021;            // label, file
inline constexpr result block_file_error = 0xA022;      // error number, file, handle
inline constexpr result swap_failed = 0x2023;           //
inline constexpr result same_destination = 0x1024;      // files, destination
inline constexpr result is_a_directory = 0x1025;        // path
inline constexpr result branch_too_deep = 0x2026;       //
inline constexpr result out_of_handles = 0x2027;        // label, file
inline constexpr result attribute_too_long = 0x2029;    // attribute
inline constexpr result unknown_modifier = 0x102A;      // directive, file, line
inline constexpr result too_long = 0x202B;              // what
inline constexpr result no_group = 0x2032;              // group, archive
inline constexpr result input_required = 0x2034;        // file
inline constexpr result two_promotion_parents = 0x2035; // group

// These have no text: they are returned or aborted with, never reported.
inline constexpr result invalid_parameter = 0x2010;
inline constexpr result access_violation = 0x202C;
inline constexpr result locked_revision = 0x202D;
inline constexpr result not_locked = 0x202E;
inline constexpr result cant_lock = 0x202F;
inline constexpr result user_aborted = 0x2030;
} // namespace gen_err

enum class error_category { of_code = 0, warning = 0x1000, error = 0x2000 };

// The result code for a general error; a result code passes unchanged.
result err_result_code(result code);

// The format of a general error, from the catalog; a null view for a code that has none.
std::string_view gen_err_text(result code);

// Writes a general error to the error stream. Answers the result code with which the operation
// has to end, or 0 after a warning.
result write_gen_err(error_category category, result code, format_args args);

// Reports a general error, and ends the operation when its category is that of an error.
void rpt_gen_err(error_category category, result code, format_args args);

// Reports a general error as a warning and returns its code: `return warn(gen_err::..., name);`.
template <class... Values>
result warn(result code, const Values&... values)
{
    rpt_gen_err(error_category::warning, code, make_format_args(values...));
    return code;
}

// Reports a general error and ends the operation.
template <class... Values>
[[noreturn]] void fail(result code, const Values&... values)
{
    vcs_abort(write_gen_err(error_category::error, code, make_format_args(values...)));
}

} // namespace vesk
