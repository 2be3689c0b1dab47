// Files and libraries that are found by name: beside the host program, then in the home folder,
// and never in the current directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vesk::platform {

// VESK_HOME, else vesk/ beside this library.
std::string home_folder();

// The home folder as a library that lives in it sees it: VESK_HOME, else the library's own folder.
std::string home_folder_from_inside();

std::string program_folder();

std::optional<std::string> find_by_name(std::string_view name);

// A value from vesk.ini in the home folder. The section is given with its brackets; case is
// ignored in sections and keys.
std::optional<std::string> profile_string(std::string_view section, std::string_view key);

class library {
public:
    library() = default;
    library(library&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    library& operator=(library&& other) noexcept
    {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ~library();

    static library load(std::string_view name);

    explicit operator bool() const { return handle_ != nullptr; }

    // Sets `entry` to the named function, or to null; true when it was found.
    template <class Function>
    bool bind(const char* name, Function*& entry) const
    {
        entry = reinterpret_cast<Function*>(find(name));
        return entry != nullptr;
    }

private:
    void* find(const char* name) const;

    void* handle_ = nullptr;
};

} // namespace vesk::platform
