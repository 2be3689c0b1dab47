// The network's user names, groups and semaphores, through the first driver that loads. Without a
// driver, or without the entry in it, an operation answers `ns::not_available`.
#pragma once

#include "engine/services/system/network_driver.h"

#include <optional>
#include <string>
#include <string_view>

namespace vesk {

// Where a user's identity may come from.
namespace ns_source {
inline constexpr unsigned any = 0x00;
inline constexpr unsigned environment = 0x01;
inline constexpr unsigned host = 0x02;
inline constexpr unsigned three_plus = 0x04;
inline constexpr unsigned lan_manager = 0x08;
inline constexpr unsigned netware = 0x10;
inline constexpr unsigned vines = 0x20;
inline constexpr unsigned lantastic = 0x40;
inline constexpr unsigned wnet = 0x80;
} // namespace ns_source

// Tries the drivers of the network types in the mask, lowest bit first. DEBUG_NS may set the trace
// level and leave types out.
ns::status NsInitialize(unsigned types, int trace_level);
ns::status NsDeinitialize();

// Starts the layer for the networks of some `ns_source` bits, unless it has been started.
ns::status ns_start(unsigned sources);

ns::status NsUserNameGet(std::string& name);
ns::status NsUserInGroup(const std::string& user, const std::string& group, bool& is_member);
ns::status NsDriveMap(char drive, std::uint16_t first, std::uint16_t second);
ns::status NsDriveUnmap(char drive);
ns::status NsSemaphoreOpen(const std::string& name, int type, std::uint32_t& handle);
ns::status NsSemaphoreClose(std::uint32_t handle);

inline constexpr std::size_t longest_user_name = 255;

// From the network, or with `ns_source::environment` from the variable.
std::optional<std::string> user_get_name(unsigned sources, std::string_view variable = "");

bool user_in_group(const std::string& user, const std::string& group, unsigned sources);

} // namespace vesk
