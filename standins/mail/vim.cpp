// VIM.DLL: sends and reads through the post office.
//
// The wishes for priority, encryption and a signature are noted in headers and not acted on. A
// stored message shows one item, its text; attachments are for a mail reader to open.
#include "links/entry.h"
#include "links/mail/vim_interface.h"
#include "platform/files.h"
#include "platform/global_memory.h"
#include "standins/mail/post_office.h"

#include <algorithm>
#include <cstring>
#include <span>

namespace vesk::vim {
namespace {

using namespace standins;
using platform::global_memory;

constexpr std::uint32_t own_version = 1;
constexpr vimRef text_item_ref = 1;
constexpr int first_year = 1900;

struct open_objects {
    global_memory<std::string> sessions;   // their users
    global_memory<std::string> containers; // their owners
    global_memory<letter> messages;
    global_memory<std::string> items; // their texts
};

open_objects opened;

template <class Object, class Work>
status with(global_memory<Object>& table, handle wanted, Work work)
{
    return links::entry(no_memory, [&]() -> mail_status {
        Object* object = table.find(wanted);
        return object ? work(*object) : bad_handle;
    });
}

template <class Object>
mail_status hand_out(global_memory<Object>& table, Object object, handle* place)
{
    *place = table.allocate(std::move(object));
    return *place ? done : no_memory;
}

template <class Object>
status give_up(global_memory<Object>& table, handle unwanted)
{
    return with(table, unwanted, [&](const Object&) {
        table.free(unwanted);
        return done;
    });
}

// As much of the text as fits before a NUL.
void put_text(std::string_view text, void* place, std::size_t size)
{
    char* characters = static_cast<char*>(place);
    if (size > 0)
        characters[text.copy(characters, size - 1)] = '\0';
}

template <class Value>
void put_value(const Value& value, void* place, std::size_t size)
{
    std::memcpy(place, &value, std::min(size, sizeof value));
}

vimRef reference_of(const stored_mail& mail)
{
    return std::hash<std::string>{}(mail.id);
}

std::optional<stored_mail> find_mail(const std::string& owner, vimRef wanted)
{
    for (const stored_mail& mail : list_mailbox(owner))
        if (reference_of(mail) == wanted)
            return mail;
    return std::nullopt;
}

std::optional<letter> read_mail(const stored_mail& mail)
{
    const auto content = platform::read_whole_file(mail.path);
    return content ? std::optional(from_internet_mail(*content)) : std::nullopt;
}

vimDate date_of(const letter& message)
{
    if (!message.date)
        return {.Date = no_date};
    const std::tm& when = *message.date;
    return {.Date = static_cast<std::uint32_t>((first_year + when.tm_year) << year_shift |
                                               (when.tm_mon + 1) << month_shift | when.tm_mday)};
}

// Fills element `index` of every attribute's array. One that the post office lacks reads as 0.
void put_attributes(const letter& message, vimRef ref, std::span<const vimAttrDesc> attributes,
                    std::size_t index)
{
    for (const auto& [attribute, size, buffer] : attributes) {
        void* place = static_cast<char*>(buffer) + index * size;
        std::memset(place, 0, size);
        if (attribute == message_type)
            put_text(message.type.empty() ? mail_type : message.type, place, size);
        else if (attribute == sender)
            put_text(message.sender, place, size);
        else if (attribute == subject)
            put_text(message.subject, place, size);
        else if (attribute == reference)
            put_value(ref, place, size);
        else if (attribute == date)
            put_value(date_of(message), place, size);
    }
}

} // namespace

// ---- Sessions ----

status VIMInitialize()
{
    return done;
}

status VIMTerminate()
{
    return done;
}

status VIMQueryCapability(selector what, uint32_t size, void* value)
{
    if (what != interface_version)
        return not_supported;
    put_value(own_version, value, size);
    return done;
}

status VIMStatusText(handle, status described, uint32_t size, char* text, uint32_t, char*, status*)
{
    put_text(describe(described), text, size);
    return done;
}

status VIMGetDefaultSessionInfo(uint32_t post_office_size, char* post_office, uint32_t user_size,
                                char* user)
{
    return links::entry(no_memory, [&] {
        put_text("", post_office, post_office_size);
        put_text(default_user(), user, user_size);
        return done;
    });
}

status VIMOpenSession(const char*, const char* user, const char*, uint32_t, selector,
                      handle* session)
{
    return links::entry(no_memory, [&] {
        const auto name = session_user(user);
        return name ? hand_out(opened.sessions, *name, session) : bad_name;
    });
}

status VIMCloseSession(handle session)
{
    return give_up(opened.sessions, session);
}

// ---- Sending ----

status VIMCreateMessage(handle session, const char* type, handle* message)
{
    return with(opened.sessions, session, [&](const std::string& user) {
        return hand_out(opened.messages, {.sender = user, .type = type}, message);
    });
}

status VIMSetMessageRecipient(handle message, uint32_t, selector role,
                              const vimRecipient* recipient)
{
    return with(opened.messages, message, [&](letter& draft) {
        const auto name = mailbox_name(recipient->Name);
        if (name)
            (role == copy_recipient ? draft.copy_recipients : draft.recipients).push_back(*name);
        return name ? done : bad_name;
    });
}

status VIMSetMessageHeader(handle message, uint32_t, selector attribute, uint32_t size,
                           const void* value)
{
    return with(opened.messages, message, [&](letter& draft) {
        std::uint16_t number = 0;
        if (attribute == subject) {
            draft.subject.assign(static_cast<const char*>(value), size);
            return done;
        }
        if (size != sizeof number)
            return not_supported;
        std::memcpy(&number, value, size);
        draft.own_headers +=
            "X-Attribute-" + std::to_string(attribute) + ": " + std::to_string(number) + '\n';
        return done;
    });
}

status VIMSetMessageItem(handle message, uint32_t, selector item_class, const char*, uint32_t,
                         uint32_t, const char* name, const vimBuffFileDesc* content)
{
    return with(opened.messages, message, [&](letter& draft) {
        auto bytes = content->FileName ? platform::read_whole_file(content->FileName)
                                       : std::string(content->Buffer, content->Size);
        if (!bytes)
            return not_found;
        if (item_class == text_item)
            draft.text = std::move(*bytes);
        else
            draft.attachments.push_back({name, std::move(*bytes)});
        return done;
    });
}

status VIMSendMessage(handle message, uint32_t, uint32_t, uint32_t, uint32_t)
{
    const status outcome = with(opened.messages, message, deliver);
    return failed(outcome) ? outcome : give_up(opened.messages, message);
}

status VIMCloseMessage(handle message)
{
    return give_up(opened.messages, message);
}

// ---- Reading ----

status VIMOpenMessageContainer(handle session, const char* name, handle* container)
{
    return with(opened.sessions, session, [&](const std::string& user) {
        return name ? not_supported : hand_out(opened.containers, user, container);
    });
}

status VIMEnumerateMessages(handle container, vimEnumRef* position, std::int32_t,
                            uint32_t attribute_count, const vimAttrDesc* attributes,
                            uint16_t* count, selector, uint32_t, const void*, uint16_t* more)
{
    return with(opened.containers, container, [&](const std::string& owner) {
        const std::vector<stored_mail> mails = list_mailbox(owner);
        uint16_t filled = 0;
        for (; filled < *count && *position + filled < mails.size(); ++filled) {
            const stored_mail& mail = mails[*position + filled];
            const auto message = read_mail(mail);
            if (!message)
                return not_found;
            put_attributes(*message, reference_of(mail), {attributes, attribute_count}, filled);
        }
        *count = filled;
        *position += filled;
        *more = *position < mails.size();
        return done;
    });
}

status VIMMarkMessageAsRead(handle container, vimRef message)
{
    return with(opened.containers, container, [&](const std::string& owner) {
        const auto mail = find_mail(owner, message);
        return mail ? mark_as_seen(*mail) : not_found;
    });
}

status VIMCloseMessageContainer(handle container)
{
    return give_up(opened.containers, container);
}

status VIMOpenMessage(handle container, vimRef wanted, uint32_t, uint32_t, handle* message)
{
    return with(opened.containers, container, [&](const std::string& owner) {
        const auto mail = find_mail(owner, wanted);
        const auto content = mail ? read_mail(*mail) : std::nullopt;
        return content ? hand_out(opened.messages, *content, message) : not_found;
    });
}

status VIMGetMessageHeader(handle message, uint32_t attribute_count, const vimAttrDesc* attributes)
{
    return with(opened.messages, message, [&](const letter& content) {
        put_attributes(content, 0, {attributes, attribute_count}, 0);
        return done;
    });
}

status VIMEnumerateMessageItems(handle message, vimEnumRef* position, std::int32_t, uint16_t* count,
                                vimItemDesc* items, selector, const selector* filter_value,
                                uint16_t* more)
{
    return with(opened.messages, message, [&](const letter&) {
        *count = *count > 0 && *position == 0 && *filter_value == text_item;
        if (*count > 0)
            items->Ref = text_item_ref;
        *position += *count;
        *more = 0;
        return done;
    });
}

status VIMOpenMessageItem(handle message, vimRef wanted, uint32_t, uint32_t, uint32_t, selector,
                          handle* item)
{
    return with(opened.messages, message, [&](const letter& content) {
        return wanted == text_item_ref ? hand_out(opened.items, content.text, item) : not_found;
    });
}

status VIMReadMessageItem(handle item, vimBuffFileDesc* content)
{
    return with(opened.items, item, [&](const std::string& text) {
        const std::size_t start = std::min<std::size_t>(content->Offset, text.size());
        content->Size = text.copy(content->Buffer, content->Size, start);
        return done;
    });
}

status VIMCloseMessageItem(handle item)
{
    return give_up(opened.items, item);
}

status VIMEnumerateMsgAttrValues()
{
    return not_supported;
}

} // namespace vesk::vim
