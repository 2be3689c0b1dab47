#pragma once

#include "links/mail/vim_interface.h"
#include "platform/libraries.h"

namespace vesk::vim {

// VIM.DLL and its entries. Either all of them are bound, or `library` is empty.
struct vim_library {
    platform::library library;
    decltype(&VIMInitialize) initialize;
    decltype(&VIMQueryCapability) query_capability;
    decltype(&VIMOpenSession) open_session;
    decltype(&VIMCreateMessage) create_message;
    decltype(&VIMSetMessageRecipient) set_recipient;
    decltype(&VIMCloseMessage) close_message;
    decltype(&VIMSetMessageHeader) set_header;
    decltype(&VIMSetMessageItem) set_item;
    decltype(&VIMSendMessage) send_message;
    decltype(&VIMGetDefaultSessionInfo) get_default_session;
    decltype(&VIMCloseSession) close_session;
    decltype(&VIMOpenMessageContainer) open_container;
    decltype(&VIMCloseMessageContainer) close_container;
    decltype(&VIMEnumerateMessages) enumerate_messages;
    decltype(&VIMOpenMessage) open_message;
    decltype(&VIMStatusText) status_text;
    decltype(&VIMCloseMessageItem) close_item;
    decltype(&VIMReadMessageItem) read_item;
    decltype(&VIMOpenMessageItem) open_item;
    decltype(&VIMEnumerateMsgAttrValues) enumerate_values;
    decltype(&VIMGetMessageHeader) get_header;
    decltype(&VIMMarkMessageAsRead) mark_as_read;
    decltype(&VIMEnumerateMessageItems) enumerate_items;
    decltype(&VIMTerminate) terminate;
};

// Answers as INITVIM does.
std::int16_t load_library(vim_library& vim);

// Starts VIM and opens the named session, or else the default one. Answers as CCMOPENSESSION does.
std::int32_t open_session(const vim_library& vim, const char* post_office, const char* user,
                          const char* password, handle* session);

} // namespace vesk::vim
