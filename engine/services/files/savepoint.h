#pragma once

#include "engine/services/files/block_file.h"

#include <vector>

namespace vesk {

// Keeps what is needed to put a block file back as it was when the savepoint was made. Just before
// the file is changed at some position, its old bytes from there to the end go into the scratch
// file, so it suits files that are changed near their end. The savepoints of one file must end in
// the opposite order of their making.
class savepoint {
public:
    savepoint(xio_handle file, block_file scratch);
    savepoint(const savepoint&) = delete;
    savepoint& operator=(const savepoint&) = delete;
    ~savepoint();

    bool has_changes() const { return changed_; }

    // Restores the bytes and the size; the savepoint is spent afterwards.
    bool roll_back();

    // Called by the block layer before every change.
    bool preserve_from(file_offset position);

private:
    void stop_watching() noexcept;

    xio_handle file_;
    block_file scratch_;
    file_offset original_size_;
    file_offset preserved_from_;
    std::vector<text_range> stretches_; // of the file, in the order of their copies in the scratch
    savepoint* outer_ = nullptr;
    bool changed_ = false;
};

} // namespace vesk
