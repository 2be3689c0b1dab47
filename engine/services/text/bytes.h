// Little-endian numbers in byte buffers, and the two scramblings of stored records.
#pragma once

#include "vesk_build_settings.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vesk {

inline std::uint16_t get_le16(const char* bytes)
{
    return static_cast<std::uint8_t>(bytes[0]) | static_cast<std::uint8_t>(bytes[1]) << 8;
}

inline std::uint32_t get_le32(const char* bytes)
{
    return get_le16(bytes) | static_cast<std::uint32_t>(get_le16(bytes + 2)) << 16;
}

inline void put_le16(char* bytes, std::uint16_t value)
{
    bytes[0] = static_cast<char>(value);
    bytes[1] = static_cast<char>(value >> 8);
}

inline void put_le32(char* bytes, std::uint32_t value)
{
    put_le16(bytes, static_cast<std::uint16_t>(value));
    put_le16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
}

inline void append_le16(std::string& bytes, std::uint16_t value)
{
    bytes += {static_cast<char>(value), static_cast<char>(value >> 8)};
}

inline void append_le32(std::string& bytes, std::uint32_t value)
{
    append_le16(bytes, static_cast<std::uint16_t>(value));
    append_le16(bytes, static_cast<std::uint16_t>(value >> 16));
}

// XORs with the key repeated; its own inverse.
inline void xor_key(std::span<char> bytes, std::string_view key)
{
    for (std::size_t at = 0; at < bytes.size() && !key.empty(); ++at)
        bytes[at] ^= key[at % key.size()];
}

// XORs each byte with the plain byte in front of it.
inline void xor_chain_encode(std::span<char> bytes)
{
    auto running = static_cast<char>(build_settings::xor_chain_start);
    for (char& byte : bytes) {
        byte ^= running;
        running ^= byte;
    }
}

inline void xor_chain_decode(std::span<char> bytes)
{
    auto running = static_cast<char>(build_settings::xor_chain_start);
    for (char& byte : bytes)
        byte = running ^= byte;
}

} // namespace vesk
