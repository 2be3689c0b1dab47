// The host's callbacks, one function for each. Nothing happens when the host registered none.
// A reply other than 0 ends the operation with VESK_E_USER_ABORTED, and the host may call any
// operation before it replies. Paths are given in the engine's form and reach the host in its own.
#pragma once

#include "engine/services/function_ref.h"
#include "engine/services/result.h"
#include "veskapi.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// A null procedure removes the entry; false for a number that names no callback.
bool callback_register(int number, VESK_CALLBACK procedure);
VESK_CALLBACK callback_procedure(int number);
bool callback_registered(int number);

// Lets the host work, and cancel. Every long loop calls it, once for each 8,192 lines or 64 KB.
void yield_to_host();

// How many times the host's procedures have been called: when this has not changed, the host has
// done nothing meanwhile on this operation's behalf.
std::uint64_t host_turns();

// For clean-up, which a host that is already cancelling would otherwise cancel too.
void without_yielding(function_ref<void()> work);

// Answers a VESK_REPLY_ value, which here never ends the operation.
int call_question(const std::string& question, int kind);

// Asks for a description through VESK_CB_CHANGE_DESCRIPTION or VESK_CB_WORKFILE_DESCRIPTION, copies
// it and lets the host release its own. Nothing when the host gave none.
std::optional<std::string> call_description(int number, std::string_view workfile,
                                            std::string_view archive);

// `number` is VESK_CB_MERGE_PROGRESS or VESK_CB_DIFF_PROGRESS.
void notify_progress(int number, int percent, const char* stage);
void notify_semaphore_wait(std::string_view file, int tries_left);
void notify_project_semaphore(std::string_view directory, const std::string& semaphore, int mode);
void notify_archive_changed(std::string_view archive, std::string_view workfile,
                            std::uint32_t changes, int own_locks);

void notify_trigger(bool ended, const char* event, std::string_view archive,
                    std::string_view workfile, const std::string& command, int exit_status);
void notify_trigger_failed(result code);

void notify_cfg_directive(int item, const std::string& line, std::string_view file,
                          int line_number);
void notify_cfg_error(result code, const std::string& line, std::string_view file, int line_number);
void notify_cfg_missing_dir(int item, std::string_view directory);
void notify_cfg_include(std::string_view file, std::string_view included_file, int depth);

// `number` is VESK_CB_CFG_CONDITIONAL, VESK_CB_CFG_ALIAS or VESK_CB_CFG_DIR_APPEND.
void notify_cfg_file(int number, std::string_view file);

// For an abort that the host raises inside a callback: no exception may cross the host's frames,
// so the operation ends with `code` as soon as the callback returns.
void abort_after_callback(result code);

} // namespace vesk
