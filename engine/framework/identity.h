// Who is acting: the first of the user-ID sources that has an answer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vesk {

inline constexpr std::string_view unknown_user = "unknown";

// Sets `uid`, unless an operation has set a user for its call. No text that `uid` has pointed to is
// ever freed.
void get_user_id();

// Gives an empty stamped list of sources the default ones.
void apply_default_id_sources();

// The VESK_ID_ source that gave the current user; 0 for none.
int login_source();

// Empty, or 0, for what is no source. Case is ignored.
std::string_view id_source_name(int source);
int id_source_lookup(std::string_view keyword);

// From names that commas or blanks separate; nothing when one is unknown.
std::optional<std::vector<std::int16_t>> bld_id_list(std::string_view names);

// The network that HOST asks, as its VESK_ID_ source; 0 while none is known.
int network_type();
void set_network_type(int source);

// The name that the VLOGIN source answers with, or none.
void set_login_name(std::optional<std::string> name);

// Copies and unscrambles the record of a resident login program; false when there is none.
bool is_logged(int interrupt, std::string_view signature, std::span<char> record);

// Makes someone the acting user for one scope; null leaves the user as it is.
class [[nodiscard]] acting_user {
public:
    explicit acting_user(const char* user);
    acting_user(const acting_user&) = delete;
    acting_user& operator=(const acting_user&) = delete;
    ~acting_user();

private:
    bool replaced_;
    const char* previous_;
};

} // namespace vesk
