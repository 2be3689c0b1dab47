// Having a description written in the editor that the VCSEDIT setting names, as in "vi $note.txt$".
#pragma once

#include "engine/commands/checkin/description.h"

namespace vesk {

// What the user left in the edit file below its header and prompt. Nothing, after saying so, when
// there is no such editor. An editor that fails ends the operation.
std::optional<std::string> edit_description(const description_request& request);

} // namespace vesk
