#pragma once

#include "platform/files.h"

namespace vesk::standins {

// Different at every call in every process, and sorted by the time of the call.
std::string unique_name();

// A file that is written and synced under one name, and then appears whole under another. The
// folder of the first name is made if need be; a file that is never published is removed.
class staged_file {
public:
    staged_file(std::string native_path, std::string_view content,
                std::optional<std::uint32_t> mode = {});
    staged_file(const staged_file&) = delete;
    staged_file& operator=(const staged_file&) = delete;
    ~staged_file();

    explicit operator bool() const { return whole_; }

    bool publish(const std::string& target, platform::if_exists existing) const;

private:
    std::string path_;
    bool whole_ = false;
};

} // namespace vesk::standins
