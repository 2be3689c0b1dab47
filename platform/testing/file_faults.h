// Puts itself between the engine and the file system, to see every call and to fail any of them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform::testing {

struct file_call {
    std::string_view name;   // the entry of the file table: "open", "write", "rename", ...
    std::string_view path;   // also for a call on a descriptor, as it was opened
    std::string_view target; // of a rename
};

// Answers 0 to let a call through, or the error number with which it is to fail. A close that
// fails has closed the file all the same, as the system's does.
using file_call_hook = std::function<int(const file_call&)>;

class [[nodiscard]] intercepted_files {
public:
    explicit intercepted_files(file_call_hook hook);
    intercepted_files(const intercepted_files&) = delete;
    intercepted_files& operator=(const intercepted_files&) = delete;
    ~intercepted_files();
};

// Fails every call of one kind.
file_call_hook failing(std::string_view name, int error);

// Counts the calls and fails the one with this number; the first is 1.
file_call_hook failing_call(int number, int error, int& calls);

// Notes the name of each call.
file_call_hook recording(std::vector<std::string>& names);

// How many descriptors the process has open.
int open_descriptor_count();

} // namespace vesk::platform::testing
