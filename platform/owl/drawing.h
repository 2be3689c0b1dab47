// Drawing inside one control.
#pragma once

#include "platform/owl/resource.h"

#include <cstdint>
#include <utility>

namespace vesk::owl {

// A solid fill, 0x00BBGGRR.
struct brush {
    std::uint32_t color;
};

struct paint_request {
    rectangle update; // what needs painting, in the control's own pixels
};

class device_context {
public:
    device_context(int origin_x, int origin_y) : origin_x_(origin_x), origin_y_(origin_y) {}

    // Returns the brush that was selected before.
    brush select(brush next) { return std::exchange(brush_, next); }

    // Fills with the brush and outlines with the pen, which is black.
    void draw_rectangle(const rectangle& area) const;

private:
    int origin_x_;
    int origin_y_;
    brush brush_{0xFFFFFF};
};

} // namespace vesk::owl
