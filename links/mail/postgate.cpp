#include "postgate.h"

#include "links/entry.h"
#include "links/mail/vim_mailbox.h"
#include "links/mail/vim_sending.h"
#include "platform/global_memory.h"

static_assert(sizeof(MsgData) == 8714);
static_assert(sizeof(MsgRefStruct) == 8);
static_assert(sizeof(MSGHDRSTRUCT) == 1439);

using namespace vesk::vim;
using vesk::links::entry;

namespace {

struct link_state {
    vim_library vim;
    vesk::platform::global_memory<MailBoxData> mailboxes;
};

link_state state;

// The frame of the functions that need VIM.DLL.
template <class Work>
int32_t with_vim(bool arguments_valid, Work work)
{
    return entry<int32_t>(POSTGATE_E_NO_MEMORY, [&]() -> int32_t {
        if (!state.vim.library)
            return POSTGATE_E_NOT_STARTED;
        if (!arguments_valid)
            return POSTGATE_E_INVALID_PARAMETER;
        return work();
    });
}

int32_t outcome_of(status answer, uint32_t& vim_status)
{
    if (!failed(answer))
        return POSTGATE_OK;
    vim_status = answer;
    return POSTGATE_E_VIM;
}

// The frame of the functions that read a mailbox; `work` answers VIM's status.
template <class Work>
int32_t with_mailbox(uint16_t mailbox, bool arguments_valid, uint32_t* vim_status, Work work)
{
    return with_vim(arguments_valid && vim_status, [&]() -> int32_t {
        MailBoxData* data = state.mailboxes.find(mailbox);
        if (!data)
            return POSTGATE_E_BAD_HANDLE;
        return outcome_of(work(*data), *vim_status);
    });
}

} // namespace

int16_t INITVIM()
{
    return entry<int16_t>(POSTGATE_E_NO_MEMORY, [] { return load_library(state.vim); });
}

int16_t DEINITVIM()
{
    return entry<int16_t>(POSTGATE_OK, [] {
        state.vim = {};
        return POSTGATE_OK;
    });
}

int32_t CCMOPENSESSION(uint32_t* session, const char* user, const char* postOffice,
                       const char* password)
{
    return with_vim(session != nullptr,
                    [&] { return open_session(state.vim, postOffice, user, password, session); });
}

int32_t CCMCLOSESESSION(uint32_t session)
{
    return with_vim(true, [&] {
        const status closed = state.vim.close_session(session);
        state.vim.terminate();
        return closed;
    });
}

int32_t CCMSTATUSTEXT(uint32_t session, uint32_t status, uint16_t size, char* buffer)
{
    return with_vim(buffer && size > 0, [&] {
        return state.vim.status_text(session, status, size, buffer, 0, nullptr, nullptr);
    });
}

int32_t CCMSENDMAIL(uint16_t hWnd, MsgData* message, uint32_t session)
{
    return entry<int32_t>(POSTGATE_E_NO_MEMORY, [&]() -> int32_t {
        if (!message)
            return POSTGATE_E_INVALID_PARAMETER;
        return send_mail(state.vim, session, *message, hWnd);
    });
}

int32_t CCMOPENMAILBOX(uint32_t session, uint16_t* mailbox, uint32_t* vimStatus)
{
    return with_vim(mailbox && vimStatus, [&]() -> int32_t {
        const uint16_t block = state.mailboxes.allocate({});
        MailBoxData* data = state.mailboxes.find(block);
        if (!data)
            return POSTGATE_E_NO_MEMORY;
        const status opened = state.vim.open_container(session, nullptr, &data->msgContr);
        if (failed(opened))
            state.mailboxes.free(block);
        else
            *mailbox = block;
        return outcome_of(opened, *vimStatus);
    });
}

int32_t CCMCLOSEMAILBOX(uint32_t /*session*/, uint16_t mailbox)
{
    return entry<int32_t>(POSTGATE_E_NO_MEMORY, [&] {
        const int32_t outcome = with_vim(true, [&] {
            const MailBoxData* data = state.mailboxes.find(mailbox);
            if (data)
                state.vim.close_container(data->msgContr);
            return data ? POSTGATE_OK : POSTGATE_E_BAD_HANDLE;
        });
        state.mailboxes.free(mailbox);
        return outcome;
    });
}

int32_t CCMENUMMSGS(uint16_t mailbox, uint16_t* count, MSGHDRSTRUCT* headers, uint32_t* vimStatus,
                    uint16_t* more)
{
    if (more)
        *more = 0;
    const bool valid = headers && more && count && *count <= POSTGATE_PAGE_SIZE;
    return with_mailbox(mailbox, valid, vimStatus, [&](MailBoxData& data) {
        return list_page(state.vim, data, headers, *count, *more);
    });
}

int32_t CCMREADMSGTEXT(uint16_t mailbox, MsgRefStruct message, uint16_t size, char* buffer,
                       uint32_t* vimStatus)
{
    return with_mailbox(mailbox, buffer && size > 0, vimStatus, [&](const MailBoxData& data) {
        return read_text(state.vim, data, message.Ref, {buffer, size});
    });
}
