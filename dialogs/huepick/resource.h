// The library's module, and the ids in its one dialog resource.
#pragma once

#include "platform/owl/windows.h"

namespace vesk::huepick {

inline constexpr int color_dialog_id = 100;

inline constexpr int red_bar_id = 101;
inline constexpr int green_bar_id = 102;
inline constexpr int blue_bar_id = 103;
inline constexpr int sample_id = 104;
inline constexpr int first_swatch_id = 108;
inline constexpr int default_button_id = 118;

inline constexpr const char* color_control_class = "ColorControl";

extern const owl::TModule library_module;

} // namespace vesk::huepick
