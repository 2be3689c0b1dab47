// The toolkit's side of a dialog.
#pragma once

#include "platform/owl/windows.h"

#include <memory>

class Fl_Window;

namespace vesk::owl {

// Builds the window of a resource, and attaches each of the dialog's controls to its widget.
std::unique_ptr<Fl_Window> build_window(const dialog_resource& resource, TDialog& dialog);

} // namespace vesk::owl
