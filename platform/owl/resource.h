// Dialog resources: tables of controls, measured in dialog units.
#pragma once

#include <cstdint>
#include <span>

namespace vesk::owl {

struct rectangle {
    int x;
    int y;
    int width;
    int height;
};

enum class item_kind { group_box, right_aligned_text, scroll_bar, push_button, custom };

struct dialog_item {
    int id;
    item_kind kind;
    const char* text; // "&" marks the Alt key; for a custom item, the name of its window class
    rectangle place;
};

struct dialog_resource {
    int id;
    const char* caption;
    rectangle place;
    std::span<const dialog_item> items;
};

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

} // namespace vesk::owl
