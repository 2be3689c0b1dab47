// From the engine's paths to this system's.
//
// The engine's paths use either separator and may begin with a drive letter, which VESK_DRIVES maps
// to a directory ("C=/srv/c;N=/mnt/share"). There is no current drive until one is chosen.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vesk::platform {

// The most bytes that a path takes, with its NUL.
inline constexpr std::size_t path_limit = 4096;

// What the system opens. A path on an unmapped drive becomes the empty path, which names nothing.
// While a call runs, a relative path is made full against the call's directory.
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

// One lives for each call of the engine. It learns the host's current directory as the call begins,
// and this thread then names every relative path against that directory until it ends, whatever
// the host does in a callback or another thread does meanwhile; the library itself never changes
// it. A call that the host makes from a callback learns the directory of that moment, and the outer
// call has its own again when the inner one ends.
class current_directory_kept {
public:
    current_directory_kept() noexcept;
    current_directory_kept(const current_directory_kept&) = delete;
    current_directory_kept& operator=(const current_directory_kept&) = delete;
    ~current_directory_kept();

private:
    bool outer_keeps_;
    bool outer_known_;
    std::array<char, path_limit> outer_directory_;
};

// The host's current directory as the running call found it; outside a call, as it is now.
std::optional<std::string> call_directory();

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
