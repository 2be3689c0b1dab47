// Compressed sections.
//
//     format (1): 0 for codes, 1 for plain bytes | 9001 (2) | plain length (2 or 4) | data
//
// Codes are 9 to 14 bits wide and packed from the lowest bit up. 0 to 255 are single bytes, 256
// empties the dictionary, and 257 to 8191 are its entries.
//
// Both functions write at the position of `destination`, leave it behind their output and answer
// that output's length. Failures end the operation.
#pragma once

#include "engine/services/files/block_file.h"

namespace vesk {

file_offset lzw_compress(const text_range& text, xio_handle destination);

// A damaged section gives VESK_E_BAD_ARCHIVE, as does one that yields less than it announces.
file_offset lzw_expand(const text_range& section, xio_handle destination);

} // namespace vesk
