// The post office that VIM.DLL, SMI.DLL and MAPI.DLL share: a Maildir for each name, mail/NAME/ in
// the home folder. It has no accounts and no passwords; only the file system guards a mailbox.
#pragma once

#include "standins/mail/letter.h"

#include <cstdint>

namespace vesk::standins {

// What the three libraries answer. The interfaces reserve the small numbers for themselves.
enum mail_status : std::uint32_t {
    done = 0,
    bad_name = 1001,
    bad_handle,
    not_found,
    not_stored,
    not_supported,
    no_memory,
};

std::string_view describe(std::uint32_t status);

// The name without the blanks around it; nothing when it could be a path or upset a header.
std::optional<std::string> mailbox_name(std::string_view name);

// The name of the account that the process runs under.
std::string default_user();

// The owner of a new session: the default user unless one is named.
std::optional<std::string> session_user(const char* name);

// Dates the message and delivers one copy to each name, or to the sender when there is none.
// Nobody gets it until every copy is written.
mail_status deliver(letter message);

struct stored_mail {
    std::string id; // stays the same when the file is moved
    std::string path;
};

// Oldest first.
std::vector<stored_mail> list_mailbox(const std::string& owner);

mail_status mark_as_seen(const stored_mail& mail);

} // namespace vesk::standins
