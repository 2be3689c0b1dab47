// The device that joins a task to the relay in its DOS box: one mailbox in shared memory, and a
// signal in each direction. Either side sees the other one go.
#pragma once

#include "platform/programs.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace vesk::platform {

#pragma pack(push, 1)
struct mailbox {
    static constexpr std::uint8_t is_open = 0x01;
    static constexpr std::uint8_t task_attached = 0x02;
    static constexpr std::uint8_t holds_message = 0x04;
    static constexpr std::uint8_t from_task = 0x08;
    static constexpr std::uint16_t longest_text = 32000;

    std::uint8_t flags;
    std::uint16_t capacity; // set by the relay when it attaches
    char text[longest_text + 1];
};
#pragma pack(pop)
static_assert(offsetof(mailbox, capacity) == 1 && offsetof(mailbox, text) == 3);

// One side's end of the device.
class mailbox_end {
public:
    // Takes over both descriptors.
    mailbox_end(int memory, int signals);
    mailbox_end(const mailbox_end&) = delete;
    mailbox_end& operator=(const mailbox_end&) = delete;
    ~mailbox_end();

    // The end that a relay was started with.
    static std::unique_ptr<mailbox_end> inherited();

    // Null when the device could not be set up.
    mailbox* box() const { return box_; }

    void signal() const;

    // Waits for the other side's signal; false when that side has gone or the time is up.
    static constexpr int no_time_limit = -1;
    bool await_signal(int milliseconds) const;

private:
    mailbox* box_ = nullptr;
    int signals_;
};

// A running relay, and the task's end of its device.
struct dos_box {
    std::unique_ptr<child_program> relay;
    std::unique_ptr<mailbox_end> end;
};

dos_box open_dos_box(program_start relay);

// Windows belong to the host, and this platform has no way to reach them: a posted message goes to
// the procedure installed here, and without one nowhere.
using window_message_sink = void (*)(std::uint16_t window, std::uint16_t message,
                                     std::uint16_t word, std::uint32_t value);
void set_window_message_sink(window_message_sink sink);
void post_window_message(std::uint16_t window, std::uint16_t message, std::uint16_t word,
                         std::uint32_t value);

} // namespace vesk::platform
