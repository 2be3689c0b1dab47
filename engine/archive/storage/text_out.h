// Texts on their way out of an archive: into workfiles, temporary files and the standard output.
// A file that exists is replaced only by a complete new one. Failures end the operation.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/services/files/file_replacement.h"

#include <memory>

namespace vesk {

struct kw_info;

// The next content of a workfile, or of a copy of one. Dropped unfinished, it leaves no trace.
class text_destination {
public:
    explicit text_destination(std::string_view path);

    xio_handle file() const { return replacement_.file(); }

    // Appends a text. Under CTRLZ it ends with its first Ctrl-Z.
    void write(const text_range& text);

    // Finishes the new file with its time and attributes, and gives up its block-file handle.
    void seal(const commit_options& options);

    // Puts the sealed file in place.
    void commit();

private:
    std::string path_;
    file_replacement replacement_;
};

// A new file in the work directory that is to outlast the operation. Until it is released, it goes
// with its owner.
class kept_file {
public:
    explicit kept_file(std::string_view descriptive_name);
    kept_file(const kept_file&) = delete;
    kept_file& operator=(const kept_file&) = delete;
    ~kept_file();

    xio_handle file() const { return file_.get(); }

    // Closes the file, and gives it that time unless it is 0.
    void finish(packed_datetime modified = 0);

    // Both answer the finished file's path, as the host opens it.
    const std::string& path() const { return path_; }
    std::string release() noexcept;

private:
    block_file file_;
    std::string native_to_remove_;
    std::string path_;
};

struct workfile_options {
    bool set_time = true; // to the revision's workfile time
    bool read_only = false;
    const kw_info* keywords = nullptr; // null for no expansion
};

// Checks a revision out, renumbered and with its keywords expanded as the archive allows: into a
// workfile that is sealed but not yet in place, or onto the engine's standard output.
[[nodiscard]] std::unique_ptr<text_destination> regen_to_workfile(const arc_context& archive,
                                                                  rev_node& node,
                                                                  std::string_view path,
                                                                  const workfile_options& options);
void regen_to_output(const arc_context& archive, rev_node& node, const kw_info* keywords);

} // namespace vesk
