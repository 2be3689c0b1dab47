// All that the framework needs of the layer above it. engine/archive/ defines these.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// An archive's first byte.
enum class archive_mark : unsigned char { plain = 0xE1, secure = 0xE2 };

// Nothing unless the file can be read and begins with an archive's signature.
std::optional<archive_mark> log_read_mark(std::string_view path);

// The workfile name that an archive holds; nothing when the file is no archive.
std::optional<std::string> log_read_workfile_name(std::string_view path);

} // namespace vesk
