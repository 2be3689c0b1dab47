// What mapigate expects of the library MAPI.DLL.
#pragma once

#include <cstdint>

namespace vesk::mapi {

using status = std::uint32_t; // 0 for success
using handle = std::uint32_t; // of a session

enum role : std::uint32_t { originator = 0, main_recipient = 1 };

inline constexpr std::uint32_t logon_may_ask = 1;    // for MAPILogon
inline constexpr std::uint32_t send_with_dialog = 8; // for MAPISendMail
inline constexpr std::uint32_t message_unread = 1;   // for MapiMessage::flags

// Entries that must be there, but are never called.
inline constexpr const char* uncalled_entries[] = {
    "MAPISendDocuments", "MAPIFindNext", "MAPIReadMail", "MAPISaveMail",   "MAPIDeleteMail",
    "MAPIFreeBuffer",    "MAPIAddress",  "MAPIDetails",  "MAPIResolveName"};

} // namespace vesk::mapi

struct MapiRecipDesc {
    std::uint32_t reserved;
    vesk::mapi::role role;
    const char* name;
    const char* address;
};

// The link attaches no files.
struct MapiFileDesc;

struct MapiMessage {
    std::uint32_t reserved;
    const char* subject;
    const char* note_text;
    const char* type;
    const char* received_date;
    std::uint32_t flags;
    const MapiRecipDesc* originator;
    std::uint32_t recipient_count;
    const MapiRecipDesc* recipients;
    std::uint32_t file_count;
    const MapiFileDesc* files;
};

#pragma GCC visibility push(default)
namespace vesk::mapi {
extern "C" {

status MAPILogon(std::uint32_t window, const char* user, const char* password, std::uint32_t flags,
                 std::uint32_t reserved, handle* session);
status MAPILogoff(handle session, std::uint32_t window, std::uint32_t flags,
                  std::uint32_t reserved);
status MAPISendMail(handle session, std::uint32_t window, const MapiMessage* message,
                    std::uint32_t flags, std::uint32_t reserved);
}
} // namespace vesk::mapi
#pragma GCC visibility pop
