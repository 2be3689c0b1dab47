// Break deferral: a break that arrives during a critical step is delivered when the step is over.
//
// The library installs no signal handler, so on this platform a break arrives only when someone
// calls `break_arrive`.
#pragma once

namespace vesk {

// Handles a break; it may end the running operation.
using break_callback = void (*)();

void break_install(break_callback callback);

// Both return whether breaks were enabled before the call.
bool break_hold();
bool break_release();

// Runs the callback now, or at the next `break_release` while breaks are held.
void break_arrive();

// Holds breaks for one scope. A break that arrived meanwhile waits for the next `break_release`,
// because a destructor must not end the operation.
class [[nodiscard]] breaks_held {
public:
    breaks_held() : were_enabled_(break_hold()) {}
    breaks_held(const breaks_held&) = delete;
    breaks_held& operator=(const breaks_held&) = delete;
    ~breaks_held();

private:
    bool were_enabled_;
};

} // namespace vesk
