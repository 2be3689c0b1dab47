// Filling in keywords such as $Revision$, and translating line ends, while a text is copied.
// Failures end the operation.
#pragma once

#include "engine/archive/arc_context.h"
#include "engine/services/dates/date.h"

namespace vesk {

// What the keywords of one text stand for. Paths are written as they are given.
struct kw_info {
    bool strip = false; // keywords lose their values

    // `kw_expand_revision` fills in those that are missing.
    std::optional<std::string> archive;
    std::optional<std::string> workfile;
    std::optional<std::string> revision;
    std::optional<std::string> author;

    packed_datetime checkin_time = 0;
    packed_datetime workfile_time = 0;

    // For the history under $Log$. The description is the body of its record, in any file.
    text_range description;
    std::string comment_prefix;
    std::string newline = "\r\n";

    std::string column_mask; // a template, through which everything is written; empty for none
    std::uint16_t record_length = 0;
};

struct expansion_options {
    bool translate = false; // every line end becomes CR LF
    bool expand = false;
};

// Copies a text to the position of `output`, and leaves that behind the copy. Answers whether any
// keyword was expanded. A failed read is reported as one of a scratch file, or of the workfile.
bool key_expand_handle(const text_range& text, xio_handle output, const kw_info& keywords,
                       expansion_options options);
bool key_expand_file(xio_handle workfile, xio_handle output, const kw_info& keywords,
                     expansion_options options);

// A new scratch file that holds the text of a revision with its keywords expanded, and translated
// unless the archive forbids that. Of the request it uses `strip`, the four optional texts and the
// comment prefix; everything else comes from the archive and the revision.
block_file kw_expand_revision(const arc_context& archive, rev_node& node, const text_range& text,
                              const kw_info& request);

} // namespace vesk
