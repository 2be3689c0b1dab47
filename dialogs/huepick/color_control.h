#pragma once

#include "huepick.h"
#include "platform/owl/windows.h"

// The library exports the members that are marked with this.
#define HUEPICK_EXPORT __attribute__((visibility("default")))

// A field of one colour that tells its dialog of clicks.
class TColorControl : public vesk::owl::TControl {
public:
    static constexpr std::uint16_t CN_CLICKED = 0;
    static constexpr std::uint16_t CN_DBLCLICKED = 1;
    static constexpr int notification_shift = 16; // within the value of a WM_COMMAND

    HUEPICK_EXPORT TColorControl(vesk::owl::TDialog* AParent, int ResourceId, COLORREF AColor,
                                 const vesk::owl::TModule* AModule = nullptr);
    HUEPICK_EXPORT ~TColorControl() override;

    HUEPICK_EXPORT std::uint16_t Transfer(void* DataPtr, vesk::owl::transfer TransferFlag) override;
    HUEPICK_EXPORT void GetWindowClass(vesk::owl::window_class& description) override;
    HUEPICK_EXPORT const char* GetClassName() override;
    HUEPICK_EXPORT void Paint(vesk::owl::device_context& DC,
                              const vesk::owl::paint_request& PS) override;
    HUEPICK_EXPORT virtual void SetColor(COLORREF color);

    HUEPICK_EXPORT void WMLButtonDown(vesk::owl::TMessage& message);
    HUEPICK_EXPORT void WMLButtonDblClk(vesk::owl::TMessage& message);

    COLORREF Color;
};
