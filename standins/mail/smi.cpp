// SMI.DLL: there is nobody to ask for an address, so the message is kept for its sender.
#include "links/entry.h"
#include "links/mail/vim_interface.h"
#include "standins/mail/post_office.h"

namespace vesk::vim {

status SMISendMail(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const char* subject,
                   const char* text, uint32_t, uint32_t, uint32_t)
{
    using namespace standins;
    return links::entry(no_memory, [&] {
        return deliver({.sender = default_user(), .subject = subject, .text = text});
    });
}

} // namespace vesk::vim
