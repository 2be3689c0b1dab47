// Window classes for modal dialogs. An object is made first and gets its widget when the dialog
// runs; a dialog owns its controls.
#pragma once

#include "platform/owl/drawing.h"
#include "platform/owl/resource.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class Fl_Widget;

namespace vesk::owl {

inline constexpr std::uint16_t WM_COMMAND = 0x0111;
inline constexpr std::uint16_t WM_LBUTTONDOWN = 0x0201;
inline constexpr std::uint16_t WM_LBUTTONDBLCLK = 0x0203;

// In WM_COMMAND, `word` is the child's id, and `value` holds the child's handle in its low half
// and the notification in its high half.
struct TMessage {
    std::uint16_t id;
    std::uint16_t word = 0;
    std::uint32_t value = 0;
};

inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;

struct window_class {
    const char* name;
    std::uint32_t style;
};

enum class transfer { size_data, get_data, set_data };

class TDialog;

// A window of the host's.
struct host_window {
    std::uintptr_t id;
};

// Owns a library's resources and runs its dialogs.
class TModule {
public:
    constexpr TModule(const char* name, std::span<const dialog_resource> resources)
        : name_(name), resources_(resources)
    {}

    const char* name() const { return name_; }
    const dialog_resource* find_resource(int id) const;

    // Nothing for window 0.
    static std::optional<host_window> GetParentObject(std::uintptr_t window);

    // Runs the dialog modally and destroys it. Answers its closing value, or IDCANCEL when there
    // is no display.
    static int ExecDialog(std::unique_ptr<TDialog> dialog);

private:
    const char* name_;
    std::span<const dialog_resource> resources_;
};

class TControl {
public:
    TControl(TDialog* parent, int resource_id, const TModule* module = nullptr);
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;
    virtual ~TControl();

    // Copies the control's data to or from `data`, and answers its size.
    virtual std::uint16_t Transfer(void* data, transfer direction);
    virtual void GetWindowClass(window_class& description);
    virtual const char* GetClassName();
    virtual void Paint(device_context& context, const paint_request& request);

    int id() const { return id_; }
    std::uint16_t handle() const { return static_cast<std::uint16_t>(id_); }
    TDialog* parent() const { return parent_; }

    void EnableTransfer() { transfers_ = true; }
    void DisableTransfer() { transfers_ = false; }
    bool transfers() const { return transfers_; }

    void attach(Fl_Widget* widget) { widget_ = widget; }
    void invalidate();

    // Calls the response to a message, if the control has one.
    void dispatch(TMessage message);

protected:
    void respond_to(std::uint16_t message, std::function<void(TMessage&)> response);
    Fl_Widget* widget() const { return widget_; }

private:
    TDialog* parent_;
    int id_;
    bool transfers_ = true;
    Fl_Widget* widget_ = nullptr;
    std::map<std::uint16_t, std::function<void(TMessage&)>> responses_;
};

class TScrollBar : public TControl {
public:
    using TControl::TControl;

    void SetRange(int low, int high);
    void SetPosition(int position);
    int GetPosition() const;
};

class TDialog {
public:
    TDialog(std::optional<host_window> parent, int resource_id, const TModule* module);
    TDialog(const TDialog&) = delete;
    TDialog& operator=(const TDialog&) = delete;
    virtual ~TDialog();

    // Moves the data of the children that take part, one after the other, to or from the buffer.
    virtual void TransferData(transfer direction);

    // Receives every notification of a child for which there is no response.
    virtual void DefChildProc(TMessage& message);

    // Called once the widgets exist and before they are shown.
    virtual void SetupWindow();

    // Takes a child's WM_COMMAND.
    void send(TMessage message);

    // Ends the dialog; IDOK first transfers the children's data into the buffer.
    void CloseWindow(int value);

    // Shows the dialog and waits for its closing value. The display must be open.
    int Execute();

    TControl* ChildWithId(int id) const;

protected:
    // Makes a control that the dialog owns.
    template <class Control, class... Args>
    Control* make_child(int id, Args... args)
    {
        children_.push_back(std::make_unique<Control>(this, id, args...));
        return static_cast<Control*>(children_.back().get());
    }

    void respond_to_child(int id, std::function<void(TMessage&)> response);
    const std::vector<std::unique_ptr<TControl>>& children() const { return children_; }

    void* TransferBuffer = nullptr;

private:
    std::optional<host_window> parent_;
    int resource_id_;
    const TModule* module_;
    std::vector<std::unique_ptr<TControl>> children_;
    std::map<int, std::function<void(TMessage&)>> responses_;
    std::optional<int> closing_value_;
};

} // namespace vesk::owl
