// A named pipe for the engine to write into, and a thread of this process that takes what comes, or
// that leaves while the engine writes.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

namespace vesk::platform::testing {

// With a reader present, the thread waits for writers from the start. With the reader absent, it
// comes only each time that another thread of this process waits to open the pipe for writing after
// all: a test that expects that open to be refused thus fails, and does not wait for ever, when it
// waits. A reader that leaves is there for the open, reads nothing, and leaves as soon as this
// process holds the pipe open for writing; meanwhile the pipe holds no more than `capacity`, so a
// writer of more waits until the reader has left and is then refused.
class written_pipe {
public:
    enum class reader { present, absent, leaves };
    static constexpr std::size_t capacity = 4096;

    written_pipe(const std::string& path, reader kind);
    written_pipe(const written_pipe&) = delete;
    written_pipe& operator=(const written_pipe&) = delete;

    // Removes the pipe.
    ~written_pipe();

    // Once the writers have closed it: everything that was written, in order. A reader that leaves
    // has left when it returns.
    std::string received();

private:
    void read_to_the_end(int end);
    void watch();
    bool someone_waits_to_write() const;
    void leave_when_written(int end);
    bool held_for_writing(int reader_end) const;

    std::string path_;
    unsigned long device_ = 0;
    unsigned long inode_ = 0;
    std::atomic<bool> finishing_ = false;
    std::string received_;
    std::thread reader_;
};

} // namespace vesk::platform::testing
