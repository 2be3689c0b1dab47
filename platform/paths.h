// From the engine's paths to this system's.
//
// The engine's paths use either separator and may begin with a drive letter, which VESK_DRIVES maps
// to a directory ("C=/srv/c;N=/mnt/share"). There is no current drive until one is chosen.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::platform {

// The most bytes that a path takes, with its NUL.
inline constexpr std::size_t path_limit = 4096;

// What the system opens. A path on an unmapped drive becomes the empty path, which names nothing.
std::string native_path(std::string_view path);

// What leaves the library: a path without a drive is written with "/", ready to open.
std::string host_path(std::string_view path);

// The same file by a path that still names it after the host has changed its directory.
std::string anchored_path(std::string_view path);

// The native path with every link resolved; nothing when it does not exist.
std::optional<std::string> resolved_path(std::string_view path);

// Tells the layer which bytes begin a double-byte character, whose second byte is no separator.
void set_lead_byte_test(bool (*is_lead_byte)(char));

// How many leading bytes of an absolute path spell a part of the host's current directory in
// which a name ends in a dot or, in a native path, holds a backslash; 0 when there is none. Those
// names are the system's, and stay as they are where the engine's rules would change them.
std::size_t spelled_by_host(std::string_view path);

// While one lives, this thread asks the system for the host's current directory only once until the
// host has had a turn, for the library never changes it. Each starts and ends unknowing.
class current_directory_kept {
public:
    current_directory_kept();
    current_directory_kept(const current_directory_kept&) = delete;
    current_directory_kept& operator=(const current_directory_kept&) = delete;
    ~current_directory_kept();

private:
    bool outer_keeps_;
};

// After the host has run, which may have changed its directory.
void forget_current_directory();

// A drive is its letter, and 0 is the current one.
char current_drive();
bool change_drive(char drive);
std::optional<std::string> current_directory(char drive);

// Names on a mapped drive ignore case.
bool names_ignore_case(std::string_view path);

// Whether the file, or else its directory, lies on a network file system.
bool is_remote(std::string_view path);

bool matches_dos_pattern(std::string_view pattern, std::string_view name, bool ignore_case);

} // namespace vesk::platform
