#include "platform/mailbox.h"

#include <array>
#include <cerrno>

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

namespace vesk::platform {
namespace {

// Where the relay finds the two descriptors that `open_dos_box` passes.
constexpr int inherited_memory = 3;
constexpr int inherited_signals = 4;

window_message_sink installed_sink = nullptr;

int make_shared_memory()
{
    const int memory = memfd_create("vesk-mailbox", MFD_CLOEXEC);
    if (memory >= 0 && ftruncate(memory, sizeof(mailbox)) != 0) {
        close(memory);
        return -1;
    }
    return memory;
}

} // namespace

mailbox_end::mailbox_end(int memory, int signals) : signals_(signals)
{
    void* mapped = mmap(nullptr, sizeof(mailbox), PROT_READ | PROT_WRITE, MAP_SHARED, memory, 0);
    if (mapped != MAP_FAILED)
        box_ = static_cast<mailbox*>(mapped);
    close(memory);
}

mailbox_end::~mailbox_end()
{
    if (box_)
        munmap(box_, sizeof(mailbox));
    close(signals_);
}

std::unique_ptr<mailbox_end> mailbox_end::inherited()
{
    return std::make_unique<mailbox_end>(inherited_memory, inherited_signals);
}

void mailbox_end::signal() const
{
    const char signal = 0;
    while (send(signals_, &signal, 1, MSG_NOSIGNAL) < 0 && errno == EINTR)
        continue;
}

bool mailbox_end::await_signal(int milliseconds) const
{
    pollfd waiting{signals_, POLLIN, 0};
    int ready = 0;
    while ((ready = poll(&waiting, 1, milliseconds)) < 0 && errno == EINTR)
        continue;
    char signal = 0;
    return ready > 0 && recv(signals_, &signal, 1, MSG_DONTWAIT) == 1;
}

dos_box open_dos_box(program_start relay)
{
    std::array<int, 2> signals{-1, -1};
    socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signals.data());
    const int memory = make_shared_memory();
    const int relay_memory = fcntl(memory, F_DUPFD_CLOEXEC, 0);

    dos_box box;
    box.end = std::make_unique<mailbox_end>(memory, signals[0]);
    relay.descriptors = {relay_memory, signals[1]};
    box.relay = std::make_unique<child_program>(relay);
    close(relay_memory);
    close(signals[1]);
    return box;
}

void set_window_message_sink(window_message_sink sink)
{
    installed_sink = sink;
}

void post_window_message(std::uint16_t window, std::uint16_t message, std::uint16_t word,
                         std::uint32_t value)
{
    if (installed_sink)
        installed_sink(window, message, word, value);
}

} // namespace vesk::platform
