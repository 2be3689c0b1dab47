#include "standins/common/staged_file.h"

#include <chrono>
#include <filesystem>

#include <unistd.h>

namespace vesk::standins {
namespace {

std::filesystem::path folder_of(const std::string& path)
{
    return std::filesystem::path(path).parent_path();
}

} // namespace

std::string unique_name()
{
    using namespace std::chrono;
    constexpr std::size_t fraction_digits = 9;
    const nanoseconds now = system_clock::now().time_since_epoch();
    std::string name = std::to_string(now.count());
    return name.insert(name.size() - fraction_digits, ".") + '.' + std::to_string(gettid());
}

staged_file::staged_file(std::string native_path, std::string_view content,
                         std::optional<std::uint32_t> mode)
    : path_(std::move(native_path))
{
    std::error_code shows_at_open;
    std::filesystem::create_directories(folder_of(path_), shows_at_open);
    auto file = platform::file::open(
        path_, {.access = platform::access_mode::write, .how = platform::creation::create_new});
    whole_ = file && (!mode || file.set_mode(*mode)) && file.write(content) && file.sync() &&
             file.close();
}

staged_file::~staged_file()
{
    platform::discard_native_file(path_);
}

bool staged_file::publish(const std::string& target, platform::if_exists existing) const
{
    return whole_ && platform::rename_file(path_, target, existing) &&
           platform::sync_directory(folder_of(target).native());
}

} // namespace vesk::standins
