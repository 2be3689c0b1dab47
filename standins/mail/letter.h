// A message, and its form as Internet mail.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::standins {

struct attachment {
    std::string name;
    std::string content;
};

struct letter {
    std::string sender;
    std::vector<std::string> recipients;
    std::vector<std::string> copy_recipients;
    std::string subject;
    std::string text;
    std::vector<attachment> attachments;
    std::optional<std::tm> date; // in the sender's local time
    std::string type;            // empty for ordinary mail
    std::string own_headers;     // whole lines
};

// The names must be those of mailboxes. No other text can break out of its place, whatever it
// holds.
std::string to_internet_mail(const letter& message);

// Reads the sender, subject, date, type and text. It undoes the one encoding that is written here,
// base64; anything else is handed over as it stands.
letter from_internet_mail(std::string_view mail);

} // namespace vesk::standins
