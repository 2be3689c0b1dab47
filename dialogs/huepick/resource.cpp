#include "dialogs/huepick/resource.h"

namespace vesk::huepick {
namespace {

using enum owl::item_kind;

constexpr owl::dialog_item swatch(int index)
{
    return {first_swatch_id + index, custom, color_control_class, {21 + 18 * index, 15, 10, 10}};
}

constexpr owl::dialog_item color_dialog_items[] = {
    {116, group_box, "", {8, 5, 161, 29}},
    swatch(0),
    swatch(1),
    swatch(2),
    swatch(3),
    swatch(4),
    swatch(5),
    swatch(6),
    swatch(7),
    {117, group_box, "", {8, 36, 161, 56}},
    {105, right_aligned_text, "Red", {6, 46, 27, 12}},
    {red_bar_id, scroll_bar, "", {38, 46, 124, 9}},
    {106, right_aligned_text, "Green", {6, 62, 27, 12}},
    {green_bar_id, scroll_bar, "", {38, 62, 124, 9}},
    {107, right_aligned_text, "Blue", {6, 78, 27, 12}},
    {blue_bar_id, scroll_bar, "", {38, 78, 124, 9}},
    {sample_id, custom, color_control_class, {183, 25, 24, 16}},
    {default_button_id, push_button, "&Default", {180, 48, 30, 12}},
    {owl::IDOK, push_button, "&OK", {180, 64, 30, 12}},
    {owl::IDCANCEL, push_button, "&Cancel", {180, 80, 30, 12}},
};

constexpr owl::dialog_resource resources[] = {
    {color_dialog_id, "Color Dialog", {18, 30, 223, 100}, color_dialog_items},
};

} // namespace

constinit const owl::TModule library_module("huepick", resources);

} // namespace vesk::huepick
