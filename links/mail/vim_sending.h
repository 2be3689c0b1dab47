#pragma once

#include "links/mail/vim_library.h"
#include "postgate.h"

namespace vesk::vim {

// Answers as CCMSENDMAIL does. `vim` need not be loaded for a message without a recipient.
std::int32_t send_mail(const vim_library& vim, handle session, MsgData& data, std::uint16_t window);

} // namespace vesk::vim
