#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace vesk::platform {

using namespace std::chrono;

std::int64_t (*calendar_seconds)() = []() -> std::int64_t {
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
};

std::int64_t calendar_milliseconds()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
}

std::int64_t tick_milliseconds()
{
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void sleep_milliseconds(int milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

std::optional<std::tm> to_local_time(std::int64_t seconds)
{
    const std::time_t instant = seconds;
    std::tm local{};
    return localtime_r(&instant, &local) ? std::optional(local) : std::nullopt;
}

// mktime looks at the zone's file at every call. Guessing the offset and checking the guess needs
// no file, and leaves to mktime only the local times that the change to summer time skips.
std::optional<std::int64_t> from_local_time(std::tm local)
{
    std::tm fields = local;
    const std::int64_t as_universal = timegm(&fields);
    std::int64_t guess = as_universal;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const auto seen = to_local_time(guess);
        if (!seen)
            break;
        if (guess + seen->tm_gmtoff == as_universal)
            return guess;
        guess = as_universal - seen->tm_gmtoff;
    }
    local.tm_isdst = -1;
    const std::time_t instant = std::mktime(&local);
    return instant == -1 ? std::nullopt : std::optional<std::int64_t>(instant);
}

std::string time_zone_name(bool summer)
{
    tzset();
    return tzname[summer ? 1 : 0];
}

} // namespace vesk::platform
