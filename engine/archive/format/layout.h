// The vocabulary of archive files; docs/archive-format.md tells the whole story.
//
//     archive  = format section, revision sections (the trunk head last), header section
//     section  = records, the end record '@' 00 00, trailer
//     record   = tag (1) | length (2, or 4 with the top bit set) | body
//     trailer  = type (1) | previous trailer (4) | section start (4), both relative to the trailer
//
// Numbers are big-endian. A counted string is its length with the NUL, the characters and the NUL.
#pragma once

#include "engine/archive/revisions/rev_num.h"
#include "engine/framework/text/columns.h"
#include "engine/services/files/block_file.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vesk {

namespace tag {
inline constexpr char end = '@';

// The format section.
inline constexpr char signature = '\xE1';
inline constexpr char secure_signature = '\xE2';
inline constexpr char format = 'A';

// The header section.
inline constexpr char revision_count = 'J';
inline constexpr char owner = 'U';
inline constexpr char access_list = 'V';
inline constexpr char attributes = 'P';
inline constexpr char record_length = 'Z';
inline constexpr char column_mask = '[';
inline constexpr char renumber = '\\';
inline constexpr char comment_prefix = 'T';
inline constexpr char newline = 'W';
inline constexpr char workfile = 'H';
inline constexpr char workfile_description = 'I';
inline constexpr char created = 'X';
inline constexpr char lock = 'R';
inline constexpr char lock_detail = ']';
inline constexpr char version = 'S';
inline constexpr char group = '^';

// A revision section.
inline constexpr char number = 'B';
inline constexpr char author = 'O';
inline constexpr char workfile_time = 'C';
inline constexpr char checkin_time = 'D';
inline constexpr char change_description = 'E';
inline constexpr char extended_attributes = 'p';
inline constexpr char line_counts = 'M';
inline constexpr char whole_text = 'G';
inline constexpr char delta = 'F';
inline constexpr char compressed_text = '`';
inline constexpr char compressed_delta = 'a';
} // namespace tag

// The items of a lock's detail record.
namespace lock_item {
inline constexpr std::uint8_t stand_alone = 0; // begins a record that has the whole lock
inline constexpr std::uint8_t revision = 1;
inline constexpr std::uint8_t target = 2;
inline constexpr std::uint8_t group = 3;
inline constexpr std::uint8_t end = 255;
} // namespace lock_item

// The commands of a delta script.
namespace delta_command {
inline constexpr char seek = 's';
inline constexpr char copy = 'c';
inline constexpr char insert = 'i';
inline constexpr char end = 'e';
} // namespace delta_command

using arc_flags = std::uint16_t;

namespace arc_flag {
inline constexpr arc_flags check_lock = 0x01;
inline constexpr arc_flags write_protect = 0x02;
inline constexpr arc_flags exclusive_lock = 0x04;
inline constexpr arc_flags no_expand_keywords = 0x08;
inline constexpr arc_flags no_translate = 0x10;
inline constexpr arc_flags compress_delta = 0x20;
inline constexpr arc_flags compress_work_image = 0x40;
inline constexpr arc_flags no_generate_delta = 0x80;
} // namespace arc_flag

enum class section_type : std::uint8_t { format = 1, delta = 2, whole_text = 3, header = 4 };

inline constexpr file_offset signature_size = 25;
inline constexpr file_offset end_record_size = 3;
inline constexpr file_offset trailer_size = 9;

inline constexpr std::size_t max_counted_string = 254;
inline constexpr file_offset max_short_length = 0x7FFF;
inline constexpr file_offset max_length = 0x7FFFFFFF;
inline constexpr int max_revisions = 0xFFFF;

// In force where the header has no record for it.
inline constexpr std::string_view default_newline = "\r\n";

// What follows the tag of the signature record, the final NUL included.
inline constexpr std::string_view signature_tail{"\x00\x16\x15Quillbar VCS logfile\x00",
                                                 signature_size - 1};

// Whether these are the 25 bytes of a signature record, plain or secure.
constexpr bool is_archive_signature(std::string_view bytes)
{
    return (bytes.starts_with(tag::signature) || bytes.starts_with(tag::secure_signature)) &&
           bytes.substr(1) == signature_tail;
}

// A length is written in four bytes when it needs them, or always.
enum class length_form { by_value, always_long };

// A version label or a promotion group, with the revision or the branch that it names.
struct named_revision {
    std::string name;
    rev_num revision;
};
using version_label = named_revision;
using group_assign = named_revision;

struct lock_rec {
    std::string user;
    rev_num revision;
    rev_num target;       // the number reserved for the check-in; empty when there is none
    std::string group;    // empty for none
    bool dropped = false; // `log_rewrite_header` leaves the lock out
};

// How a text differs from the one before it.
struct line_counts {
    std::int32_t deleted = 0;
    std::int32_t added = 0;
    std::int32_t moved = 0;

    // The same change, seen from the other text.
    line_counts reversed() const { return {added, deleted, moved}; }
};

} // namespace vesk
