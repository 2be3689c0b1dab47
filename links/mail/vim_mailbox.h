// Listing and reading the messages of an open mailbox. Both answer VIM's status of the step that
// failed, or else a successful one, and leave no message or item open.
#pragma once

#include "links/mail/vim_library.h"
#include "postgate.h"

#include <span>

namespace vesk::vim {

struct MailBoxData {
    handle msgContr;
    vimEnumRef pos;
};

// Fills up to `count` headers, at most a page, and sets `count` to how many it filled. After a
// failure `count` and `more` are as they were.
status list_page(const vim_library& vim, MailBoxData& mailbox, MSGHDRSTRUCT* headers,
                 std::uint16_t& count, std::uint16_t& more);

// Fills `buffer`, which is not empty, with as much of the text as fits before a NUL.
status read_text(const vim_library& vim, const MailBoxData& mailbox, vimRef wanted,
                 std::span<char> buffer);

} // namespace vesk::vim
