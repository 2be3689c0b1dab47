// Applying many scripts in a row while copying the text only once.
//
// A script is kept as the list of its pieces, and two lists in a row combine into one. Lists of
// about the same size are combined, as in a merge sort, so the work grows with the length of the
// scripts and hardly with their number. When a list would take too much memory, the text so far is
// written out and becomes the new start.
#pragma once

#include "engine/archive/storage/delta_script.h"
#include "engine/archive/storage/regen.h"

#include <vector>

namespace vesk {

class delta_chain {
public:
    static constexpr std::size_t default_max_pieces = 256 * 1024;

    explicit delta_chain(revision_text start, std::size_t max_pieces = default_max_pieces);

    // The script's file must stay open and unchanged for as long as the chain is used.
    void apply(const log_cursor& script);

    // Writes the last text at the position of `output`.
    void write(xio_handle output);

private:
    using piece_list = std::vector<text_piece>;

    std::optional<piece_list> combined(const piece_list& earlier, const piece_list& later) const;
    bool combine_last_two();
    void reduce_to_one_list();
    void write_first_list(xio_handle output) const;
    void restart_from(function_ref<void(xio_handle)> write_text);
    void restart_behind_first_list();

    revision_text start_;
    std::size_t max_pieces_;
    std::vector<piece_list> lists_; // each refers to the text that the one before it makes
    file_offset length_;            // of the last text
    int restarts_ = 0;
};

} // namespace vesk
