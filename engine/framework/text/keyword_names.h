// Recognising keywords such as $Revision$ in a text.
#pragma once

#include "veskapi.h"

#include <optional>
#include <string_view>

namespace vesk {

// The keyword whose name, followed by the value character or the end character, begins the text.
const VESK_KEYWORD* key_match(std::string_view text);

// Finds where a keyword's old value ends, over as many pieces of text as that takes.
class key_field {
public:
    // The length of the field: with the end character, which counts only after something other
    // than blanks, or without the line end that comes first. Nothing when it goes on beyond the
    // text.
    std::optional<std::size_t> key_end(std::string_view text);

private:
    bool has_content_ = false;
};

} // namespace vesk
