#include "platform/owl/widgets.h"
#include "platform/owl/windows.h"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>

namespace vesk::owl {

TDialog::TDialog(std::optional<host_window> parent, int resource_id, const TModule* module)
    : parent_(parent), resource_id_(resource_id), module_(module)
{
    respond_to_child(IDOK, [this](TMessage&) { CloseWindow(IDOK); });
    respond_to_child(IDCANCEL, [this](TMessage&) { CloseWindow(IDCANCEL); });
}

TDialog::~TDialog() = default;

void TDialog::TransferData(transfer direction)
{
    auto* data = static_cast<std::byte*>(TransferBuffer);
    for (const auto& child : children_)
        if (data && child->transfers())
            data += child->Transfer(data, direction);
}

void TDialog::DefChildProc(TMessage& /*message*/) {}

void TDialog::SetupWindow()
{
    TransferData(transfer::set_data);
}

void TDialog::send(TMessage message)
{
    if (closing_value_)
        return;
    if (const auto response = responses_.find(message.word); response != responses_.end())
        response->second(message);
    else
        DefChildProc(message);
}

void TDialog::CloseWindow(int value)
{
    if (value == IDOK)
        TransferData(transfer::get_data);
    closing_value_ = value;
}

int TDialog::Execute()
{
    const dialog_resource* resource = module_->find_resource(resource_id_);
    if (!resource)
        return IDCANCEL;

    auto window = build_window(*resource, *this);
    SetupWindow();
    window->xclass(module_->name());
    window->set_modal();
    window->show();
    if (parent_)
        XSetTransientForHint(fl_display, fl_xid(window.get()), parent_->id);

    closing_value_.reset();
    while (!closing_value_ && window->shown())
        Fl::wait();

    for (const auto& child : children_)
        child->attach(nullptr);
    window.reset();
    XSync(fl_display, False);
    return closing_value_.value_or(IDCANCEL);
}

TControl* TDialog::ChildWithId(int id) const
{
    for (const auto& child : children_)
        if (child->id() == id)
            return child.get();
    return nullptr;
}

void TDialog::respond_to_child(int id, std::function<void(TMessage&)> response)
{
    responses_[id] = std::move(response);
}

} // namespace vesk::owl
