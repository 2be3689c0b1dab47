// What postgate expects of the libraries VIM.DLL and SMI.DLL.
//
// An argument without a name is one to which the link always gives the same value, usually 0, and
// whose meaning is the library's own.
#pragma once

#include <cstdint>

namespace vesk::vim {

using status = std::uint32_t;
using handle = std::uint32_t; // of a session, a message, a container or an item

inline constexpr status ok = 0;
inline constexpr status name_required = 3;
inline constexpr status password_required = 23;

// The high word only adds detail.
constexpr bool failed(status answer)
{
    return static_cast<std::uint16_t>(answer) != ok;
}

// Names an attribute, a class of items or recipients, or a choice.
enum selector : std::uint32_t {
    attachment_item = 6,
    copy_recipient = 10,
    filter_by_class = 13,
    session_characters = 16,
    date = 19,
    encryption = 24,
    sender = 35,
    native = 55, // a name, an address or a text in the mail system's own form
    no_filter = 58,
    text_item = 62,
    priority = 71,
    reference = 76,
    opening_attribute = 79, // asked of a message before its items; the value is not used
    signature = 84,
    subject = 91,
    main_recipient = 97,
    message_type = 98,
    any_recipient_type = 101,
    interface_version = 106,
};

inline constexpr char mail_type[] = "VIM_MAIL";
inline constexpr char text_type[] = "VIM_TEXT";

// A date is year << 16 | month << 8 | day, or this.
inline constexpr std::uint32_t no_date = 0xFFFFFFFF;
inline constexpr int year_shift = 16;
inline constexpr int month_shift = 8;

} // namespace vesk::vim

using vimRef = std::uint64_t;     // names a message or an item
using vimEnumRef = std::uint64_t; // how far an enumeration has come; 0 at its start

struct vimDate {
    std::uint32_t Zone;
    std::uint32_t Date;
    std::uint32_t Time;
};

// Asks for one attribute. In an enumeration `Buffer` is an array, and `Size` that of one element.
struct vimAttrDesc {
    vesk::vim::selector Attr;
    std::uint32_t Size;
    void* Buffer;
};

struct vimRecipient {
    vesk::vim::selector Type;
    vesk::vim::selector NameType;
    const char* AddressBook;
    const char* Name;
    vesk::vim::selector AddressType;
    const char* Address;
};

// An item's bytes: in the file when one is named, else in the buffer. Reading sets `Size` to the
// number of bytes read.
struct vimBuffFileDesc {
    std::uint32_t Size;
    char* Buffer;
    std::uint32_t Offset;
    const char* FileName;
};

struct vimItemDesc {
    vimRef Ref;
};

#pragma GCC visibility push(default)
namespace vesk::vim {
extern "C" {

using std::uint16_t;
using std::uint32_t;

status VIMInitialize();
status VIMTerminate();
status VIMQueryCapability(selector what, uint32_t size, void* value);
status VIMStatusText(handle session, status described, uint32_t size, char* text, uint32_t, char*,
                     status*);

status VIMGetDefaultSessionInfo(uint32_t post_office_size, char* post_office, uint32_t user_size,
                                char* user);
status VIMOpenSession(const char* post_office, const char* user, const char* password,
                      uint32_t version, selector characters, handle* session);
status VIMCloseSession(handle session);

// A message that was sent is closed by that; one that was not is still open.
status VIMCreateMessage(handle session, const char* type, handle* message);
status VIMSetMessageRecipient(handle message, uint32_t, selector role,
                              const vimRecipient* recipient);
status VIMSetMessageHeader(handle message, uint32_t, selector attribute, uint32_t size,
                           const void* value);
status VIMSetMessageItem(handle message, uint32_t, selector item_class, const char* type, uint32_t,
                         uint32_t form, const char* name, const vimBuffFileDesc* content);
status VIMSendMessage(handle message, uint32_t, uint32_t, uint32_t, uint32_t);
status VIMCloseMessage(handle message);

// A null name is the session's own mailbox. `count` is how many are wanted, then how many came.
status VIMOpenMessageContainer(handle session, const char* name, handle* container);
status VIMEnumerateMessages(handle container, vimEnumRef* position, std::int32_t step,
                            uint32_t attribute_count, const vimAttrDesc* attributes,
                            uint16_t* count, selector filter, uint32_t, const void*,
                            uint16_t* more);
status VIMMarkMessageAsRead(handle container, vimRef message);
status VIMCloseMessageContainer(handle container);

status VIMOpenMessage(handle container, vimRef wanted, uint32_t, uint32_t, handle* message);
status VIMGetMessageHeader(handle message, uint32_t attribute_count, const vimAttrDesc* attributes);
status VIMEnumerateMessageItems(handle message, vimEnumRef* position, std::int32_t step,
                                uint16_t* count, vimItemDesc* items, selector filter,
                                const selector* filter_value, uint16_t* more);
status VIMOpenMessageItem(handle message, vimRef wanted, uint32_t, uint32_t, uint32_t,
                          selector form, handle* item);
status VIMReadMessageItem(handle item, vimBuffFileDesc* content);
status VIMCloseMessageItem(handle item);

// Must be there, but is never called.
status VIMEnumerateMsgAttrValues();

// SMI.DLL: lets the user address a message, and sends it.
status SMISendMail(uint32_t window, uint32_t, uint32_t, uint32_t, uint32_t, const char* subject,
                   const char* text, uint32_t, uint32_t, uint32_t);
}
} // namespace vesk::vim
#pragma GCC visibility pop
