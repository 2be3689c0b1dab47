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

// One command as it is written.
struct delta_step {
    char command = 0;
    file_offset bytes = 0;
    file_offset lines = 0;
    text_range inserted;
};

// Passes over a command and the text that it inserts. An unknown command, like the 0 that stands
// for a missing one, has no operands.
delta_step read_delta_step(log_cursor& script);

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
    text_piece piece_of(const delta_step& step);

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
