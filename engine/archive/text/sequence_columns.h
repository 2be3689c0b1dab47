// Sources with sequence numbers in fixed columns: blanking those columns, and numbering them.
#pragma once

#include "engine/archive/format/layout.h"

namespace vesk {

// Blanks the masked columns of a text that arrives in pieces of any size. A numeric field is
// blanked only when it begins with a digit.
class column_masker {
public:
    // The template is not copied. With a record length, line ends are bytes like any other.
    column_masker(std::string_view column_mask, std::uint16_t record_length)
        : columns_(column_mask), record_length_(record_length)
    {}

    // The masked bytes, valid until the next call.
    std::string_view colmask_apply(std::string_view bytes);

    // The next byte is in the first column.
    void colmask_reset();

private:
    std::string_view columns_;
    std::size_t record_length_;
    std::size_t column_ = 0;
    bool blanking_ = true;
    std::string masked_;
};

// Copies a text to the position of `destination`, writing numbers into sequence columns that are
// blank. Every line uses up a number. Failures end the operation.
void renumber_text(const text_range& text, xio_handle destination, const renumber_rec& rule,
                   std::uint16_t record_length);

} // namespace vesk
