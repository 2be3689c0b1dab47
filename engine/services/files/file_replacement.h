// The one way in which the engine replaces a file.
//
// The new content is written under another name. Only when every write and the close have succeeded
// is it renamed over the target, in one step, so the target's name always has a whole file: the old
// or the new. A replacement that is dropped unfinished removes what it wrote. A target that is a
// device or a pipe stays, and is written to when the new content is sealed, since what it has taken
// cannot be taken back: a caller that seals before it changes anything else changes nothing when
// the device refuses the text. The device is opened at once, so that a pipe that nobody reads is
// refused before anything else is done.
#pragma once

#include "engine/services/dates/date.h"
#include "engine/services/files/block_file.h"

#include <optional>
#include <string>

namespace vesk {

inline constexpr std::string_view temporary_name_format = "vesk%04x.tmp";

struct replacement_options {
    // The new file takes the group and mode of the old, and a link leads to the file to replace.
    bool keep_mode = false;

    // The file is synced before the rename, and its directory after it.
    bool durable = false;

    // Where the new content is written, when not beside the target.
    std::optional<std::string> directory;
    std::string_view name_format = temporary_name_format; // a fixed name is used while it is free
};

struct commit_options {
    std::optional<bool> read_only;
    packed_datetime modified = 0; // 0 leaves the time of writing
    platform::if_exists existing = platform::if_exists::replace;
};

class file_replacement {
public:
    explicit file_replacement(std::string_view target, const replacement_options& options = {});
    file_replacement(const file_replacement&) = delete;
    file_replacement& operator=(const file_replacement&) = delete;
    ~file_replacement();

    // False when the new file could not be made, or the device not opened; `xio_error` or
    // `platform::last_error` says why.
    explicit operator bool() const { return file_.is_open(); }

    // The new content, open for reading and writing until it is sealed.
    xio_handle file() const { return file_.get(); }

    // Finishes and closes the new file, so that only the rename is left; a device is written to
    // here, and has nothing left. `commit` does this when it has not been done.
    bool seal(const commit_options& options);

    // After a failure `platform::last_error` says why, and the target is as it was unless
    // `took_place` says otherwise: then only the sync of the directory failed.
    bool commit(const commit_options& options = {});
    bool took_place() const { return took_place_; }

    // Leaves the unfinished file on the disk.
    void keep_unfinished();

private:
    bool examine_target(bool keep_mode);
    bool give_attributes(const commit_options& options) const;
    bool copy_beside_target(const commit_options& options);
    bool copy_into_device();

    std::string target_;
    bool durable_;
    bool target_is_device_ = false;
    std::optional<platform::file_status> replaced_;
    platform::file device_;
    block_file file_;
    std::string path_;
    std::string native_to_remove_;
    bool sealed_ = false;
    bool took_place_ = false;
};

} // namespace vesk
