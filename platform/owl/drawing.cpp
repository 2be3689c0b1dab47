#include "platform/owl/drawing.h"

#include <FL/fl_draw.H>

namespace vesk::owl {

void device_context::draw_rectangle(const rectangle& area) const
{
    const auto part = [&](int index) { return static_cast<uchar>(brush_.color >> (8 * index)); };
    const int x = origin_x_ + area.x;
    const int y = origin_y_ + area.y;
    fl_rectf(x, y, area.width, area.height, part(0), part(1), part(2));
    fl_rect(x, y, area.width, area.height, FL_BLACK);
}

} // namespace vesk::owl
