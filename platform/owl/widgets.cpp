#include "platform/owl/widgets.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Double_Window.H>
#include <FL/Fl_Scrollbar.H>

#include <string_view>

namespace vesk::owl {
namespace {

constexpr int pixels_per_unit = 2;
constexpr int label_size = 13;
constexpr float thumb_share = 0.07F;

rectangle in_pixels(const rectangle& units)
{
    return {units.x * pixels_per_unit, units.y * pixels_per_unit, units.width * pixels_per_unit,
            units.height * pixels_per_unit};
}

void send_command(TDialog& dialog, int id)
{
    const auto child = static_cast<std::uint16_t>(id);
    dialog.send({WM_COMMAND, child, child});
}

// Enter confirms, whichever control has the focus; Escape and the close box cancel.
class dialog_window : public Fl_Double_Window {
public:
    dialog_window(const rectangle& place, const char* caption, TDialog& dialog)
        : Fl_Double_Window(place.x, place.y, place.width, place.height, caption), dialog_(dialog)
    {
        callback([](Fl_Widget* window, void*) {
            send_command(static_cast<dialog_window*>(window)->dialog_, IDCANCEL);
        });
    }

    int handle(int event) override
    {
        const bool is_key = event == FL_KEYBOARD || event == FL_SHORTCUT;
        if (!is_key || (Fl::event_key() != FL_Enter && Fl::event_key() != FL_KP_Enter))
            return Fl_Double_Window::handle(event);
        send_command(dialog_, IDOK);
        return 1;
    }

    TDialog& dialog() const { return dialog_; }

private:
    TDialog& dialog_;
};

// A control that paints itself and hears the mouse.
class custom_widget : public Fl_Widget {
public:
    custom_widget(const rectangle& place, TControl& control)
        : Fl_Widget(place.x, place.y, place.width, place.height), control_(control)
    {
        control.GetWindowClass(class_);
    }

    void draw() override
    {
        device_context context(x(), y());
        control_.Paint(context, {{0, 0, w(), h()}});
    }

    int handle(int event) override
    {
        if (event != FL_PUSH || Fl::event_button() != FL_LEFT_MOUSE)
            return Fl_Widget::handle(event);
        const bool twice = Fl::event_clicks() > 0 && (class_.style & CS_DBLCLKS);
        control_.dispatch({twice ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN});
        return 1;
    }

private:
    TControl& control_;
    window_class class_{};
};

void notify_dialog(Fl_Widget* widget, long id)
{
    send_command(static_cast<dialog_window*>(widget->window())->dialog(), static_cast<int>(id));
}

Fl_Widget* make_scroll_bar(const rectangle& place)
{
    auto* bar = new Fl_Scrollbar(place.x, place.y, place.width, place.height);
    bar->type(FL_HORIZONTAL);
    bar->linesize(1);
    bar->slider_size(thumb_share);
    return bar;
}

// A label stands at the top of its place, level with the middle of the control beside it.
Fl_Widget* make_label(const rectangle& place, const char* text)
{
    auto* label = new Fl_Box(place.x, place.y + 1, place.width, place.height, text);
    label->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_RIGHT);
    return label;
}

// The window under construction takes the widget and owns it.
Fl_Widget* make_widget(const dialog_item& item, TControl* control)
{
    const rectangle at = in_pixels(item.place);
    switch (item.kind) {
    case item_kind::group_box:
        return new Fl_Box(FL_ENGRAVED_FRAME, at.x, at.y, at.width, at.height, item.text);
    case item_kind::right_aligned_text:
        return make_label(at, item.text);
    case item_kind::scroll_bar:
        return make_scroll_bar(at);
    case item_kind::push_button:
        return new Fl_Button(at.x, at.y, at.width, at.height, item.text);
    case item_kind::custom:
        break;
    }
    if (control && std::string_view(control->GetClassName()) == item.text)
        return new custom_widget(at, *control);
    return new Fl_Box(at.x, at.y, at.width, at.height);
}

} // namespace

std::unique_ptr<Fl_Window> build_window(const dialog_resource& resource, TDialog& dialog)
{
    Fl_Group::current(nullptr);
    auto window =
        std::make_unique<dialog_window>(in_pixels(resource.place), resource.caption, dialog);
    Fl_Widget* first_focus = nullptr;
    for (const dialog_item& item : resource.items) {
        TControl* control = dialog.ChildWithId(item.id);
        Fl_Widget* widget = make_widget(item, control);
        window->add(widget); // which owns it
        widget->labelsize(label_size);
        widget->callback(notify_dialog, item.id);
        if (control)
            control->attach(widget);
        if (item.id == IDOK)
            first_focus = widget;
    }
    window->end();
    if (first_focus)
        first_focus->take_focus();
    return window;
}

} // namespace vesk::owl
