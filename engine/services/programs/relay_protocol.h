// What a task and its relay say to each other. Every message of the task gets one reply.
#pragma once

#include <string_view>

namespace vesk::relay_protocol {

// From the task.
inline constexpr std::string_view group = "%CmdGroup"; // a separator, and messages joined by it
inline constexpr std::string_view wipe_environment = "%WipeEnvironment";
inline constexpr std::string_view set_variable = "%setenv "; // NAME=value
inline constexpr std::string_view change_directory = "%cd "; // a directory
inline constexpr std::string_view run = ":";                 // a command line

// From the relay, each followed by a decimal number.
inline constexpr std::string_view return_code = "return code is ";
inline constexpr std::string_view exec_error = "exec error is ";

} // namespace vesk::relay_protocol
