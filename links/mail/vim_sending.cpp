#include "links/mail/vim_sending.h"

#include "links/fields.h"
#include "links/lines.h"

#include <cstring>

namespace vesk::vim {
namespace {

using namespace links;

constexpr std::uint16_t fixed_priority = 1;

bool all_texts_end(const MsgData& data)
{
    return is_terminated(data.szRecipNameStr) && is_terminated(data.szCCStr) &&
           is_terminated(data.szFileAttached) && is_terminated(data.szSubjBuf) &&
           is_terminated(data.szMsgBuf);
}

// Allocates nothing, and so cannot be interrupted while the message is open.
bool add_recipients(const vim_library& vim, handle message, selector role, std::string_view list)
{
    char name[sizeof MsgData::szRecipNameStr]{};
    const vimRecipient recipient{any_recipient_type, native, "", name, native, ""};
    while (!list.empty()) {
        store_field(name, without_leading_blanks(take_until(list, ",")));
        if (*name && failed(vim.set_recipient(message, 0, role, &recipient)))
            return false;
    }
    return true;
}

std::int32_t set_headers(const vim_library& vim, handle message, MsgData& data)
{
    const auto set_number = [&](selector attribute, std::uint16_t value) {
        return !failed(vim.set_header(message, 0, attribute, sizeof value, &value));
    };
    if (!add_recipients(vim, message, main_recipient, data.szRecipNameStr))
        return POSTGATE_E_RECIPIENT;
    if (!add_recipients(vim, message, copy_recipient, data.szCCStr))
        return POSTGATE_E_COPY_RECIPIENT;
    if (failed(vim.set_header(message, 0, subject, std::strlen(data.szSubjBuf), data.szSubjBuf)))
        return POSTGATE_E_SUBJECT;
    if (data.bEncryptSupp && !set_number(encryption, data.unMsgEncrypt))
        return POSTGATE_E_ENCRYPTION;
    if (data.bSignSupp && !set_number(signature, data.unMsgSign))
        return POSTGATE_E_SIGNATURE;
    data.wPriority = fixed_priority;
    return set_number(priority, data.wPriority) ? POSTGATE_OK : POSTGATE_E_PRIORITY;
}

std::int32_t set_items(const vim_library& vim, handle message, MsgData& data)
{
    const vimBuffFileDesc text{.Size = static_cast<std::uint32_t>(std::strlen(data.szMsgBuf)),
                               .Buffer = data.szMsgBuf};
    if (failed(vim.set_item(message, 0, text_item, text_type, 0, 0, "Text Item", &text)))
        return POSTGATE_E_TEXT;

    const std::string_view path = data.szFileAttached;
    if (path.empty())
        return POSTGATE_OK;
    const char* name = data.szFileAttached + (path.find_last_of("\\/:") + 1);
    const vimBuffFileDesc file{.FileName = data.szFileAttached};
    if (failed(vim.set_item(message, 0, attachment_item, nullptr, 0, native, name, &file)))
        return POSTGATE_E_ATTACHMENT;
    return POSTGATE_OK;
}

std::int32_t fill_and_send(const vim_library& vim, handle message, MsgData& data)
{
    if (const auto refusal = set_headers(vim, message, data))
        return refusal;
    if (const auto refusal = set_items(vim, message, data))
        return refusal;
    return failed(vim.send_message(message, 0, 0, 0, 0)) ? POSTGATE_E_SEND : POSTGATE_OK;
}

// SMI.DLL is loaded for this one call.
std::int32_t send_unaddressed(const MsgData& data, std::uint16_t window)
{
    const auto library = platform::library::load("SMI.DLL");
    if (!library)
        return POSTGATE_E_SMI_NO_LIBRARY;
    decltype(&SMISendMail) send = nullptr;
    if (!library.bind("SMISendMail", send))
        return POSTGATE_E_SMI_FAILED;

    const status answer = send(window, 0, 0, 0, 0, data.szSubjBuf, data.szMsgBuf, 0, 1, 0);
    if (answer == ok)
        return POSTGATE_OK;
    return answer == POSTGATE_E_SMI_DECLINED ? POSTGATE_E_SMI_DECLINED : POSTGATE_E_SMI_FAILED;
}

} // namespace

std::int32_t send_mail(const vim_library& vim, handle session, MsgData& data, std::uint16_t window)
{
    if (!all_texts_end(data))
        return POSTGATE_E_INVALID_PARAMETER;
    if (!*data.szRecipNameStr)
        return send_unaddressed(data, window);
    if (!vim.library)
        return POSTGATE_E_NOT_STARTED;

    handle message = 0;
    if (failed(vim.create_message(session, mail_type, &message)))
        return POSTGATE_E_CREATE;
    const std::int32_t outcome = fill_and_send(vim, message, data);
    if (outcome != POSTGATE_OK)
        vim.close_message(message);
    return outcome;
}

} // namespace vesk::vim
