// The clock, and the host's time zone as it stands.
#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace vesk::platform {

// A test may put a clock of its own here.
extern std::int64_t (*calendar_seconds)();

std::int64_t calendar_milliseconds();

// Counts from some moment in the past, and never backwards.
std::int64_t tick_milliseconds();

void sleep_milliseconds(int milliseconds);

std::optional<std::tm> to_local_time(std::int64_t seconds);

// Summer time applies when the zone has it at that local time.
std::optional<std::int64_t> from_local_time(std::tm local);

std::string time_zone_name(bool summer);

} // namespace vesk::platform
