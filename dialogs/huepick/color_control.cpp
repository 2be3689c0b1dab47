/*
 * Paints a field in one colour and reports mouse clicks on it to the dialog that owns it. The
 * constructor ties the two mouse messages to their handlers, which send the parent a WM_COMMAND;
 * the control does not act on a click itself. Painting and data transfer both use `Color`.
 */
#include "dialogs/huepick/color_control.h"

#include "dialogs/huepick/resource.h"

#include <cstring>

using namespace vesk::owl;

namespace {

void notify_parent(const TControl& control, std::uint32_t notification)
{
    // The high half holds the notification and the low half the window handle, so a double click
    // arrives as 0x10000 combined with the handle.
    control.parent()->send({WM_COMMAND, static_cast<std::uint16_t>(control.id()),
                            notification << TColorControl::notification_shift | control.handle()});
}

} // namespace

TColorControl::TColorControl(TDialog* AParent, int ResourceId, COLORREF AColor,
                             const TModule* AModule)
    : TControl(AParent, ResourceId, AModule), Color(AColor)
{
    DisableTransfer();
    respond_to(WM_LBUTTONDOWN, [this](TMessage& message) { WMLButtonDown(message); });
    respond_to(WM_LBUTTONDBLCLK, [this](TMessage& message) { WMLButtonDblClk(message); });
}

TColorControl::~TColorControl() = default;

std::uint16_t TColorControl::Transfer(void* DataPtr, transfer TransferFlag)
{
    // For any other flag nothing is moved, and the caller just learns the size.
    if (TransferFlag == transfer::get_data)
        std::memcpy(DataPtr, &Color, sizeof Color);
    else if (TransferFlag == transfer::set_data)
        std::memcpy(&Color, DataPtr, sizeof Color);
    return sizeof Color;
}

void TColorControl::GetWindowClass(window_class& description)
{
    TControl::GetWindowClass(description);
    // Without this style Windows sends a second button press in place of WM_LBUTTONDBLCLK.
    description.style |= CS_DBLCLKS;
}

const char* TColorControl::GetClassName()
{
    return vesk::huepick::color_control_class;
}

void TColorControl::Paint(device_context& DC, const paint_request& PS)
{
    // The former brush is put back, so the device context does not keep the one made here.
    const brush previous = DC.select({Color});
    DC.draw_rectangle(PS.update);
    DC.select(previous);
}

void TColorControl::SetColor(COLORREF color)
{
    Color = color;
    invalidate();
}

void TColorControl::WMLButtonDown(TMessage& /*message*/)
{
    notify_parent(*this, CN_CLICKED);
}

void TColorControl::WMLButtonDblClk(TMessage& /*message*/)
{
    notify_parent(*this, CN_DBLCLICKED);
}
