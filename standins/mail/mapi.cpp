// MAPI.DLL: sends through the post office, in the name of the session's user. There is nobody to
// ask for an address, so a message without one is kept for its sender.
#include "links/entry.h"
#include "links/mail/mapi_interface.h"
#include "platform/global_memory.h"
#include "standins/mail/post_office.h"

#include <span>

namespace vesk::mapi {
namespace {

using namespace standins;
using links::entry;

platform::global_memory<std::string> session_users;

} // namespace

status MAPILogon(std::uint32_t, const char* user, const char*, std::uint32_t, std::uint32_t,
                 handle* session)
{
    return entry(no_memory, [&] {
        const auto name = session_user(user);
        if (!name)
            return bad_name;
        *session = session_users.allocate(*name);
        return *session ? done : no_memory;
    });
}

status MAPILogoff(handle session, std::uint32_t, std::uint32_t, std::uint32_t)
{
    return entry(no_memory, [&] {
        const bool open = session_users.find(session) != nullptr;
        session_users.free(session);
        return open ? done : bad_handle;
    });
}

status MAPISendMail(handle session, std::uint32_t, const MapiMessage* message, std::uint32_t,
                    std::uint32_t)
{
    return entry(no_memory, [&] {
        const std::string* user = session_users.find(session);
        if (!user)
            return bad_handle;
        letter mail{.sender = *user, .subject = message->subject, .text = message->note_text};
        for (const auto& recipient : std::span(message->recipients, message->recipient_count)) {
            const auto name = mailbox_name(recipient.name);
            if (!name)
                return bad_name;
            mail.recipients.push_back(*name);
        }
        return deliver(std::move(mail));
    });
}

// The link wants these to be there, and never calls them.
#define NOT_OFFERED(name)                                                                          \
    extern "C" __attribute__((visibility("default"))) status name()                                \
    {                                                                                              \
        return not_supported;                                                                      \
    }

NOT_OFFERED(MAPISendDocuments)
NOT_OFFERED(MAPIFindNext)
NOT_OFFERED(MAPIReadMail)
NOT_OFFERED(MAPISaveMail)
NOT_OFFERED(MAPIDeleteMail)
NOT_OFFERED(MAPIFreeBuffer)
NOT_OFFERED(MAPIAddress)
NOT_OFFERED(MAPIDetails)
NOT_OFFERED(MAPIResolveName)

} // namespace vesk::mapi
