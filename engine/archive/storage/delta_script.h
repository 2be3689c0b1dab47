// Delta scripts, which make one text from another. Operands are lengths in either form.
//
//     's' offset line      the place in the reference text from which the next copy starts
//     'c' bytes lines      copy from there; the place does not move
//     'i' bytes lines ...  insert the bytes that follow
//     'e'                  the end
#pragma once

#include "engine/archive/format/log_reader.h"

#include <memory>

namespace vesk {

// One stretch of the new text: bytes of the script's own file, or, with `no_file`, of the
// reference.
using text_piece = text_range;

// Reads a script as the pieces of the text that it makes. A damaged script ends the operation.
class delta_reader {
public:
    delta_reader(const log_cursor& script, file_offset reference_length);

    // Never an empty piece; nothing at the end of the script.
    std::optional<text_piece> next();

private:
    file_offset read_operands();
    text_piece read_piece(char command, file_offset length);

    log_cursor script_;
    file_offset reference_length_;
    file_offset reference_position_ = 0;
    file_offset produced_ = 0;
};

// Writes pieces, however small, at the position of `output` in large steps.
class piece_writer {
public:
    piece_writer(const text_range& reference, xio_handle output);

    void write(text_piece piece);
    void flush();

private:
    text_range reference_;
    xio_handle output_;
    std::unique_ptr<char[]> buffer_;
    file_offset used_ = 0;
};

// Writes the new text at the position of `output`.
void delta_apply(const text_range& reference, const log_cursor& script, xio_handle output);

} // namespace vesk
