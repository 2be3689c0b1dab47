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

    // Ends the child at once, and waits for it.
    void stop();

    // After the wait: the most memory that the child, or one of its own children, ever held.
    long peak_kilobytes() const { return peak_kilobytes_; }

private:
    int id_;
    long peak_kilobytes_ = 0;
};

// A named pipe that hands `content`, and then the end of the file, to the first reader that opens
// it. A test that expects the pipe to be refused thus fails, and does not wait for ever, when it
// is read after all.
class served_pipe {
public:
    served_pipe(const std::string& path, const std::string& content);
    served_pipe(const served_pipe&) = delete;
    served_pipe& operator=(const served_pipe&) = delete;

    // Stops the writer and removes the pipe.
    ~served_pipe();

private:
    std::string path_;
    child_process writer_;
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
