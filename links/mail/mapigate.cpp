#include "mapigate.h"

#include "links/entry.h"
#include "links/fields.h"
#include "links/mail/mapi_interface.h"
#include "platform/console.h"
#include "platform/global_memory.h"
#include "platform/libraries.h"

using namespace vesk;
using namespace vesk::links;

namespace {

constexpr char nameless_originator[] = "ONE";
constexpr char fixed_received_date[] = "1994/03/01 10:00";

// Either all entries are bound, or `library` is empty.
struct mapi_library {
    platform::library library;
    decltype(&mapi::MAPILogon) log_on;
    decltype(&mapi::MAPILogoff) log_off;
    decltype(&mapi::MAPISendMail) send_mail;
};

// One session.
struct MailData {
    uint16_t hWnd;
    char OrigName[MAPIGATE_NAME_LIMIT + 1];
    mapi::handle hMAPIHandle;
};

struct link_state {
    mapi_library mapi;
    platform::global_memory<MailData> sessions;
};

link_state state;

bool bind_entries(mapi_library& bound)
{
    const auto is_there = [&](const char* name) {
        void (*uncalled)() = nullptr;
        return bound.library.bind(name, uncalled);
    };
    return bound.library.bind("MAPILogon", bound.log_on) &&
           bound.library.bind("MAPILogoff", bound.log_off) &&
           bound.library.bind("MAPISendMail", bound.send_mail) &&
           std::all_of(std::begin(mapi::uncalled_entries), std::end(mapi::uncalled_entries),
                       is_there);
}

int16_t load_library()
{
    // What was loaded before is let go only now, so that loading again keeps its sessions.
    state.mapi.library = platform::library::load("MAPI.DLL");
    if (bind_entries(state.mapi))
        return MAPIGATE_OK;
    const int16_t failure = state.mapi.library ? MAPIGATE_E_NO_ENTRY : MAPIGATE_E_NO_LIBRARY;
    state.mapi = {};
    platform::beep();
    return failure;
}

int16_t start_session(uint16_t& handle, const char* user, const char* password, uint16_t window)
{
    MailData fresh{.hWnd = window};
    if (!store_field(fresh.OrigName, user ? user : nameless_originator))
        return MAPIGATE_E_INVALID_PARAMETER;
    const uint16_t block = state.sessions.allocate(fresh);
    MailData* session = state.sessions.find(block);
    if (!session)
        return MAPIGATE_E_NO_MEMORY;

    const auto outcome = static_cast<int16_t>(state.mapi.log_on(
        window, user, user ? password : nullptr, mapi::logon_may_ask, 0, &session->hMAPIHandle));
    if (outcome == MAPIGATE_OK)
        handle = block;
    else
        state.sessions.free(block);
    return outcome;
}

int16_t send_mail(MailData& session, std::string_view recipient, std::string_view subject,
                  std::string_view text)
{
    char RecipientName[MAPIGATE_NAME_LIMIT + 1];
    char MsgSubject[MAPIGATE_SUBJECT_LIMIT + 1];
    char MsgText[MAPIGATE_TEXT_LIMIT + 1];
    if (!store_field(RecipientName, recipient) || !store_field(MsgSubject, subject) ||
        !store_field(MsgText, text))
        return MAPIGATE_E_INVALID_PARAMETER;

    const bool addressed = !recipient.empty();
    if (!addressed)
        store_field(session.OrigName, nameless_originator);
    const MapiRecipDesc OrigDesc{.role = mapi::originator, .name = session.OrigName};
    const MapiRecipDesc RecipDesc{.role = mapi::main_recipient, .name = RecipientName};
    const MapiMessage Message{.subject = MsgSubject,
                              .note_text = MsgText,
                              .received_date = fixed_received_date,
                              .flags = mapi::message_unread,
                              .originator = &OrigDesc,
                              .recipient_count = addressed ? 1U : 0U,
                              .recipients = addressed ? &RecipDesc : nullptr};
    return static_cast<int16_t>(state.mapi.send_mail(session.hMAPIHandle, session.hWnd, &Message,
                                                     addressed ? 0 : mapi::send_with_dialog, 0));
}

// The frame of the functions that need MAPI.DLL.
template <class Work>
int16_t with_mapi(Work work)
{
    return entry<int16_t>(MAPIGATE_E_NO_MEMORY, [&]() -> int16_t {
        if (!state.mapi.library)
            return MAPIGATE_E_NOT_LOADED;
        return work();
    });
}

template <class Work>
int16_t with_session(uint32_t handle, Work work)
{
    return with_mapi([&]() -> int16_t {
        MailData* session = state.sessions.find(static_cast<uint16_t>(handle));
        if (!session)
            return MAPIGATE_E_BAD_HANDLE;
        return work(*session);
    });
}

} // namespace

int16_t INITMAPI()
{
    return entry<int16_t>(MAPIGATE_E_NO_MEMORY, load_library);
}

int16_t DEINITMAPI()
{
    return entry<int16_t>(MAPIGATE_OK, [] {
        state.mapi = {};
        return MAPIGATE_OK;
    });
}

int16_t STARTSESSION(uint16_t* lpHandle, const char* lpUser, const char* lpPasswd,
                     int16_t /*Unused*/, uint16_t hWnd)
{
    return with_mapi([&]() -> int16_t {
        if (!lpHandle)
            return MAPIGATE_E_INVALID_PARAMETER;
        return start_session(*lpHandle, lpUser, lpPasswd, hWnd);
    });
}

int16_t ENDSESSION(uint32_t handle)
{
    return with_session(handle, [&](const MailData& session) {
        const mapi::status answer = state.mapi.log_off(session.hMAPIHandle, session.hWnd, 0, 0);
        state.sessions.free(static_cast<uint16_t>(handle));
        return answer == 0 ? MAPIGATE_OK : MAPIGATE_E_LOGOFF;
    });
}

int16_t SENDMAIL(uint32_t handle, const char* lpRecipient, const char* lpSubject,
                 const char* lpText)
{
    return with_session(handle, [&](MailData& session) {
        return send_mail(session, text_or_empty(lpRecipient), text_or_empty(lpSubject),
                         text_or_empty(lpText));
    });
}

int16_t READMAIL(uint32_t /*handle*/, int16_t /*Direction*/, MAIL* /*lpMail*/)
{
    return with_mapi([] { return MAPIGATE_OK; });
}
