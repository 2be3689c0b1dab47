#pragma once

#include "dialogs/huepick/color_control.h"

// Eight swatches, a bar for each of red, green and blue, and a sample of the colour they make.
// OK stores the sample's colour in `AColor`, which must outlive the dialog.
class TColorDialog : public vesk::owl::TDialog {
public:
    HUEPICK_EXPORT TColorDialog(std::optional<vesk::owl::host_window> AParent, int ResourceId,
                                COLORREF& AColor);
    HUEPICK_EXPORT ~TColorDialog() override;

    HUEPICK_EXPORT void TransferData(vesk::owl::transfer direction) override;
    HUEPICK_EXPORT void DefChildProc(vesk::owl::TMessage& Msg) override;
    HUEPICK_EXPORT void SetupWindow() override;
    HUEPICK_EXPORT virtual void UpdateBars(COLORREF color);

    HUEPICK_EXPORT void SetDefValue(vesk::owl::TMessage& Msg);

    vesk::owl::TScrollBar* ColorBar1;
    vesk::owl::TScrollBar* ColorBar2;
    vesk::owl::TScrollBar* ColorBar3;
    TColorControl* SelColor;
    COLORREF IncomingColor;
};
