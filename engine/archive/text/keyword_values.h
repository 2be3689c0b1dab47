// What a keyword is replaced with.
#pragma once

#include "engine/archive/text/keywords.h"
#include "engine/framework/files/checked.h"

namespace vesk {

// Writes the value character and the value of a VESK_KEY_ keyword. A width other than 0 is kept
// exactly, by cutting or with blanks.
void kw_write_value(int keyword, const kw_info& info, text_sink output, std::size_t width);

// Writes the lines that follow the line of $Log$: the revision, and its description.
void kw_write_history(const kw_info& info, text_sink output);

} // namespace vesk
