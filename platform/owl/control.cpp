#include "platform/owl/windows.h"

#include <FL/Fl_Valuator.H>

namespace vesk::owl {

TControl::TControl(TDialog* parent, int resource_id, const TModule* /*module*/)
    : parent_(parent), id_(resource_id)
{}

TControl::~TControl() = default;

std::uint16_t TControl::Transfer(void* /*data*/, transfer /*direction*/)
{
    return 0;
}

void TControl::GetWindowClass(window_class& description)
{
    description = {GetClassName(), 0};
}

const char* TControl::GetClassName()
{
    return "";
}

void TControl::Paint(device_context& /*context*/, const paint_request& /*request*/) {}

void TControl::invalidate()
{
    if (widget_)
        widget_->redraw();
}

void TControl::dispatch(TMessage message)
{
    if (const auto response = responses_.find(message.id); response != responses_.end())
        response->second(message);
}

void TControl::respond_to(std::uint16_t message, std::function<void(TMessage&)> response)
{
    responses_[message] = std::move(response);
}

void TScrollBar::SetRange(int low, int high)
{
    if (auto* bar = static_cast<Fl_Valuator*>(widget()))
        bar->bounds(low, high);
}

void TScrollBar::SetPosition(int position)
{
    if (auto* bar = static_cast<Fl_Valuator*>(widget()))
        bar->value(position);
}

int TScrollBar::GetPosition() const
{
    const auto* bar = static_cast<const Fl_Valuator*>(widget());
    return bar ? static_cast<int>(bar->value()) : 0;
}

} // namespace vesk::owl
