/*
 * Lets the user choose a colour by clicking a swatch or moving three scroll bars, and shows the
 * choice in a sample field. Every way of choosing ends in the sample's `Color`, the only value
 * exchanged with the caller's variable. Bars and sample have to agree, so a change to one is
 * carried over to the other.
 */
#include "dialogs/huepick/color_dialog.h"

#include "dialogs/huepick/resource.h"

using namespace vesk::huepick;
using namespace vesk::owl;

namespace {

constexpr COLORREF swatch_colors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00,
                                      0xFF0000, 0xFFFF00, 0xFF00FF, 0x00FFFF};
constexpr COLORREF default_color = 0xC0C0C0;

constexpr int brightest = 0xFF;
// A COLORREF keeps red in its lowest byte, then green, then blue, so 0x0000FF is pure red.
constexpr int green_shift = 8;
constexpr int blue_shift = 16;

void show_color(TColorDialog& dialog, COLORREF color)
{
    dialog.UpdateBars(color);
    dialog.SelColor->SetColor(color);
}

} // namespace

TColorDialog::TColorDialog(std::optional<host_window> AParent, int ResourceId, COLORREF& AColor)
    : TDialog(AParent, ResourceId, &library_module), IncomingColor(AColor)
{
    int swatch_id = first_swatch_id;
    for (const COLORREF color : swatch_colors)
        make_child<TColorControl>(swatch_id++, color);
    ColorBar1 = make_child<TScrollBar>(red_bar_id);
    ColorBar2 = make_child<TScrollBar>(green_bar_id);
    ColorBar3 = make_child<TScrollBar>(blue_bar_id);
    // The loop has to run before the sample is made. The transfer buffer has room for one colour
    // only, so no other child may take part. It is the caller's own variable, which must outlive
    // the dialog.
    for (const auto& child : children())
        child->DisableTransfer();

    SelColor = make_child<TColorControl>(sample_id, AColor);
    SelColor->EnableTransfer();
    TransferBuffer = &AColor;
    respond_to_child(default_button_id, [this](TMessage& message) { SetDefValue(message); });
}

TColorDialog::~TColorDialog() = default;

void TColorDialog::TransferData(transfer direction)
{
    // The base class fills the sample first; the bars are then set from its new colour.
    TDialog::TransferData(direction);
    if (direction == transfer::set_data)
        UpdateBars(SelColor->Color);
}

void TColorDialog::DefChildProc(TMessage& Msg)
{
    const auto* field = dynamic_cast<const TColorControl*>(ChildWithId(Msg.word));
    if (!field) {
        // Anything but a colour field leads here. Bars at 0x12, 0x34 and 0x56 give 0x563412;
        // UpdateBars takes it apart the same way.
        SelColor->SetColor(ColorBar1->GetPosition() | ColorBar2->GetPosition() << green_shift |
                           ColorBar3->GetPosition() << blue_shift);
        return;
    }
    show_color(*this, field->Color);
    if (Msg.value >> TColorControl::notification_shift == TColorControl::CN_DBLCLICKED)
        CloseWindow(IDOK);
}

void TColorDialog::SetupWindow()
{
    TDialog::SetupWindow();
    // The ranges come before the positions, because a scroll bar keeps its position within its
    // range.
    for (TScrollBar* bar : {ColorBar1, ColorBar2, ColorBar3})
        bar->SetRange(0, brightest);
    show_color(*this, IncomingColor);
}

void TColorDialog::UpdateBars(COLORREF color)
{
    ColorBar1->SetPosition(color & brightest);
    ColorBar2->SetPosition(color >> green_shift & brightest);
    ColorBar3->SetPosition(color >> blue_shift & brightest);
}

void TColorDialog::SetDefValue(TMessage& /*Msg*/)
{
    show_color(*this, default_color);
}

COLORREF CallColorDlg(uintptr_t parent, COLORREF* color)
{
    if (!color)
        return 0;
    try {
        // The dialog gets the caller's variable by reference, so the value returned below is
        // whatever it holds once the dialog has ended.
        TModule::ExecDialog(std::make_unique<TColorDialog>(TModule::GetParentObject(parent),
                                                           color_dialog_id, *color));
    } catch (const std::exception&) {
        // Without the memory for a dialog, the colour stays as it is.
    }
    return *color;
}
