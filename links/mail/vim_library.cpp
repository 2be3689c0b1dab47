#include "links/mail/vim_library.h"

#include "platform/paths.h"
#include "postgate.h"

#include <array>

namespace vesk::vim {
namespace {

constexpr std::size_t user_name_size = 256;

bool bind_entries(vim_library& vim)
{
    const platform::library& library = vim.library;
    return library.bind("VIMInitialize", vim.initialize) &&
           library.bind("VIMQueryCapability", vim.query_capability) &&
           library.bind("VIMOpenSession", vim.open_session) &&
           library.bind("VIMCreateMessage", vim.create_message) &&
           library.bind("VIMSetMessageRecipient", vim.set_recipient) &&
           library.bind("VIMCloseMessage", vim.close_message) &&
           library.bind("VIMSetMessageHeader", vim.set_header) &&
           library.bind("VIMSetMessageItem", vim.set_item) &&
           library.bind("VIMSendMessage", vim.send_message) &&
           library.bind("VIMGetDefaultSessionInfo", vim.get_default_session) &&
           library.bind("VIMCloseSession", vim.close_session) &&
           library.bind("VIMOpenMessageContainer", vim.open_container) &&
           library.bind("VIMCloseMessageContainer", vim.close_container) &&
           library.bind("VIMEnumerateMessages", vim.enumerate_messages) &&
           library.bind("VIMOpenMessage", vim.open_message) &&
           library.bind("VIMStatusText", vim.status_text) &&
           library.bind("VIMCloseMessageItem", vim.close_item) &&
           library.bind("VIMReadMessageItem", vim.read_item) &&
           library.bind("VIMOpenMessageItem", vim.open_item) &&
           library.bind("VIMEnumerateMsgAttrValues", vim.enumerate_values) &&
           library.bind("VIMGetMessageHeader", vim.get_header) &&
           library.bind("VIMMarkMessageAsRead", vim.mark_as_read) &&
           library.bind("VIMEnumerateMessageItems", vim.enumerate_items) &&
           library.bind("VIMTerminate", vim.terminate);
}

// Gives VIM no more than it asks for.
status open_default_session(const vim_library& vim, const char* password, std::uint32_t version,
                            handle* session)
{
    const auto open = [&](const char* post_office, const char* user, const char* secret) {
        return vim.open_session(post_office, user, secret, version, session_characters, session);
    };
    const status unaided = open(nullptr, nullptr, nullptr);
    const auto need = static_cast<std::uint16_t>(unaided);
    if (need == password_required)
        return open(nullptr, nullptr, password);
    if (need != name_required)
        return unaided;

    std::array<char, platform::path_limit> post_office{};
    std::array<char, user_name_size> user{};
    const status told =
        vim.get_default_session(post_office.size(), post_office.data(), user.size(), user.data());
    post_office.back() = user.back() = '\0';
    return failed(told) ? told : open(post_office.data(), user.data(), password);
}

} // namespace

std::int16_t load_library(vim_library& vim)
{
    // What was loaded before is let go only now, so that loading again keeps its sessions.
    vim.library = platform::library::load("VIM.DLL");
    if (!vim.library)
        return POSTGATE_E_NO_LIBRARY;
    if (bind_entries(vim))
        return POSTGATE_OK;
    vim = {};
    return POSTGATE_E_NO_ENTRY;
}

std::int32_t open_session(const vim_library& vim, const char* post_office, const char* user,
                          const char* password, handle* session)
{
    if (failed(vim.initialize()))
        return POSTGATE_E_NOT_STARTED;
    std::uint32_t version = 0;
    vim.query_capability(interface_version, sizeof version, &version);

    const status named =
        vim.open_session(post_office, user, password, version, session_characters, session);
    return failed(named) ? open_default_session(vim, password, version, session) : named;
}

} // namespace vesk::vim
