// What tests and benchmarks need of the operating system beyond the engine's own layer.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vesk::platform::testing {

// A copy of this process that runs `work` and exits with its result, without unwinding.
class child_process {
public:
    explicit child_process(const std::function<int()>& work);
    child_process(child_process&& other) noexcept;
    ~child_process();

    // The exit code, or 128 plus the number of the signal that ended the child.
    int wait();

    // After the wait: the most memory that the child, or one of its own children, ever held.
    long peak_kilobytes() const { return peak_kilobytes_; }

private:
    int id_;
    long peak_kilobytes_ = 0;
};

struct program_result {
    int exit_code;
    std::string output; // standard output
};

// Runs a program, found along PATH, and waits for it.
program_result run_program(const std::vector<std::string>& arguments);

// Makes a new directory whose name begins with `prefix`, and returns its path.
std::string make_unique_directory(const std::string& prefix);

// A null value removes the variable.
void set_environment(const char* name, const char* value);

} // namespace vesk::platform::testing
