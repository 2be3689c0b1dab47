// From the names and revisions that a comparison or a merge is given to the texts behind them.
#pragma once

#include "engine/archive/open_archive.h"
#include "engine/archive/storage/regen.h"
#include "engine/archive/storage/text_out.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/framework/naming/naming.h"

#include <memory>

namespace vesk {

struct operand {
    std::string name; // empty for none
    rev_argument revision;
    file_info file; // see `operand_reader::classify`

    bool has_revision() const { return revision.text && !revision.text->empty(); }
    bool is_missing() const { return file.found == file_info::kind::not_found; }
    bool is_revision() const { return file.found == file_info::kind::revision; }
};

// Makes "archive(workfile)" name the archive when the operand has a revision, else the workfile.
result resolve_paren_name(operand& text);

struct operand_text {
    text_range range;
    std::string revision; // its number; empty for a plain file
    packed_datetime modified = 0;

    // One of these holds the range.
    block_file file;
    std::unique_ptr<kept_file> kept;
};

// What becomes of the file into which a revision is extracted.
enum class extraction { scratch, kept };

// Opens the archives of one operation as they are needed, and each only once in a row.
class operand_reader {
public:
    // The archive of the host's handle, if there is one, is read through that handle.
    explicit operand_reader(arc_context* of_handle) : of_handle_(of_handle) {}

    void classify(operand& text) const;

    // For an operand that is a revision; good until another archive is asked for.
    arc_context& archive_of(const operand& text);

    // The text of a revision, if the user may see it. It does not depend on the archive.
    outcome<operand_text> extract(const operand& text, std::string_view descriptive_name,
                                  extraction kind = extraction::scratch);

    void close();

private:
    arc_context* of_handle_;
    std::optional<open_archive> opened_;
};

} // namespace vesk
