// File operations as the engine does them: with the share mode that the SHARE setting asks for,
// waiting while another process holds the file, and ending the operation with a general error that
// names the file when they fail. A label is the word, such as "temp ", in front of "file" there.
#pragma once

#include "engine/services/files/file_replacement.h"
#include "engine/services/function_ref.h"
#include "engine/services/system/exclusive_lock.h"

namespace vesk {

inline constexpr std::string_view work_label = "work";
inline constexpr std::string_view log_label = "log";

// Whether files at this path are opened with share modes.
bool vcs_share_flags(std::string_view path);

// Nothing when there is no such file to be seen. A disk that fails to answer has not said so, and
// ends the operation: for wherever a missing file means that the way is free.
std::optional<platform::file_status> status_checked(std::string_view label, std::string_view path);

// These two answer a closed file for any failure but a sharing violation.
block_file vcs_vsopen(std::string_view path, unsigned flags);
platform::file vcs_sopen(std::string_view path, platform::open_options options);

// For reading; failure ends the operation.
block_file open_checked(std::string_view label, std::string_view path);

// A file that does not exist counts as deleted.
bool vcs_force_delete(std::string_view path);

void vcs_set_attributes(std::string_view path, std::string_view label, bool read_only);

block_file vcs_create_checked(std::string_view label, std::string_view path, unsigned flags);

// A scratch file, which is gone once it is closed. Diagnostic bits give it its descriptive name,
// such as "__delta_._v_", and keep it.
block_file vcs_create_temp(std::string_view directory, std::string_view label,
                           std::string_view descriptive_name, unsigned flags);
block_file vcs_make_temp_file(std::string_view descriptive_name);

// Moves a file to a free temporary name in its own directory, and answers that name.
std::optional<std::string> vcs_rename_to_temp(std::string_view path);

void vcs_fcopy(std::string_view source, std::string_view source_label, std::string_view destination,
               std::string_view destination_label);
void vcs_fmove(std::string_view source, std::string_view source_label, std::string_view destination,
               std::string_view destination_label);

// Ends the operation with the block layer's last error.
[[noreturn]] void rpt_verr(xio_handle file, std::string_view label);

// The same for a file that could not be opened or created.
[[noreturn]] void fail_to_create(std::string_view label, std::string_view path);

// Reads exactly `size` bytes.
void read_checked(xio_handle file, file_offset position, void* data, std::size_t size,
                  std::string_view label = "");
std::string read_range(const text_range& range);

// At the file's position.
void write_checked(xio_handle file, std::string_view data, std::string_view label = "");
void truncate_checked(xio_handle file, file_offset size);
void vcs_copy_range_checked(const text_range& source, xio_handle destination,
                            file_offset position = at_current);

// Receives a text piece by piece.
using text_sink = function_ref<void(std::string_view)>;

// The sink may read and write any file meanwhile; the host is yielded to between pieces.
void for_each_chunk(const text_range& range, text_sink sink);

// The two ends of a replacement. The first ends the operation with VESK_E_WRITE_FAILED for a full
// disk or a pipe that nobody reads, the second unless the target's name or rights are what is
// wrong.
void require_created(const file_replacement& replacement, std::string_view label,
                     std::string_view target);
[[noreturn]] void fail_to_commit(std::string_view label, std::string_view target);

// Tells the host of a file or semaphore that is not to be had yet, and waits; or, when `status`
// says that it is not to be had at all, ends the operation. `kind` says what the file is.
void exclude_wait_notify(std::string_view kind, std::string_view name, std::string_view lock_name,
                         lock_status status, int tries);

// Repeats an operation for as long as a sharing violation is what makes it fail, waiting between
// its tries as `exclude_wait_notify` does; false when it failed for another reason.
bool despite_sharing(std::string_view kind, std::string_view name, std::string_view lock_name,
                     function_ref<bool()> succeeds);

} // namespace vesk
