// Starting other programs. It changes nothing in the host: the child gets the given environment,
// the standard streams and default signal handling, and none of the other open files.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::platform {

struct program_start {
    std::vector<std::string> words;           // the program's native path, then its arguments
    std::span<const std::string> environment; // NAME=value
    std::string directory;                    // native; empty for the call's own
    std::vector<int> descriptors;             // the child finds them as 3, 4, ...
};

// A child process. One that nobody waited for is ended when its owner goes.
class child_program {
public:
    explicit child_program(const program_start& start);
    child_program(const child_program&) = delete;
    child_program& operator=(const child_program&) = delete;
    ~child_program();

    // The system's error number when the program could not be started, else 0.
    int start_error() const { return start_error_; }
    int id() const { return id_; }

    // The exit code; for a child that a signal ended, 128 plus the signal's number. Nothing when
    // the host has collected the child itself, or ignores the ends of its children.
    std::optional<int> wait();

private:
    int id_ = 0;
    int start_error_ = 0;
};

// The process's own id: the parent of every child that it starts.
int own_process_id();

// Whether a file that begins with these bytes is one that this system starts by itself.
bool is_native_program(const std::string& native_path, std::string_view first_bytes);

// The directories of a search path, which ";" separates or, when it has none, ":".
std::vector<std::string> search_path_directories(std::string_view path);

} // namespace vesk::platform
