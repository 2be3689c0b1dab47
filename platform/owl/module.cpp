#include "platform/owl/windows.h"

#include <FL/x.H>

#include <mutex>

namespace vesk::owl {
namespace {

// Left to itself, the toolkit would end the process when there is no display, and would change
// the host's locale and error handlers when there is one.
bool open_display()
{
    if (!fl_display)
        if (Display* display = XOpenDisplay(nullptr))
            fl_open_display(display);
    return fl_display != nullptr;
}

// X ends the process on a protocol error unless a handler takes it.
class tolerant_of_x_errors {
public:
    tolerant_of_x_errors() : host_handler_(XSetErrorHandler(ignore)) {}
    tolerant_of_x_errors(const tolerant_of_x_errors&) = delete;
    tolerant_of_x_errors& operator=(const tolerant_of_x_errors&) = delete;
    ~tolerant_of_x_errors() { XSetErrorHandler(host_handler_); }

private:
    static int ignore(Display* /*display*/, XErrorEvent* /*error*/) { return 0; }

    XErrorHandler host_handler_;
};

} // namespace

const dialog_resource* TModule::find_resource(int id) const
{
    for (const dialog_resource& resource : resources_)
        if (resource.id == id)
            return &resource;
    return nullptr;
}

std::optional<host_window> TModule::GetParentObject(std::uintptr_t window)
{
    return window != 0 ? std::optional(host_window{window}) : std::nullopt;
}

int TModule::ExecDialog(std::unique_ptr<TDialog> dialog)
{
    static std::mutex toolkit;
    const std::lock_guard turn(toolkit);
    const tolerant_of_x_errors tolerant;
    return open_display() ? dialog->Execute() : IDCANCEL;
}

} // namespace vesk::owl
