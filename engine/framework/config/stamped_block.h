// The block of site-wide settings inside veskcfg.dll. All numbers are 16 bits, low byte first.
//
//     "Error in configuration database CRC" | NUL | item | item | ... | FFFF
//
//     FFFE  code (always first)          FFF8  default language: text
//     FFFD  access database: text        FFF7  message path: text
//     FFFC  master configuration: text   FFF6  locale path: text
//     FFFB  n, and n user-ID sources     FFF5  a word
//     FFFA  an unused text               FFF4  n, and n bytes
//     FFF9  reserved                     FFF3, FFF2  texts
//
// A text is n, and a field of n bytes that holds the text and its NUL under the chained XOR. Items
// are rewritten in place, so every field keeps the size that it was made with.
#pragma once

#include <cstdint>
#include <string_view>

namespace vesk {

inline constexpr std::string_view stamp_marker = "Error in configuration database CRC";

enum class stamp_tag : std::uint16_t {
    last_text = 0xFFF2,
    further_text,
    raw_field,
    further_word,
    locale_path,
    message_path,
    language,
    reserved,
    unused_text,
    id_sources,
    master_config,
    access_db,
    code,
    end,
};

} // namespace vesk
