#include "links/mail/vim_mailbox.h"

#include "links/fields.h"

#include <cstdio>
#include <iterator>

namespace vesk::vim {
namespace {

using links::copy_field;

constexpr std::int32_t forwards = 1;

// One array for each attribute, with an element for each message.
struct page {
    char aTypes[POSTGATE_PAGE_SIZE][sizeof MSGHDRSTRUCT::szType];
    char aFroms[POSTGATE_PAGE_SIZE][sizeof MSGHDRSTRUCT::szFrom];
    char aSubjects[POSTGATE_PAGE_SIZE][sizeof MSGHDRSTRUCT::szSubject];
    vimRef aRefs[POSTGATE_PAGE_SIZE];
    vimDate msgDate[POSTGATE_PAGE_SIZE];
};

// VIM steps through the array by the size that it is told, so that must be the element's.
template <class Element>
vimAttrDesc column(selector attribute, Element (&elements)[POSTGATE_PAGE_SIZE])
{
    return {attribute, sizeof(Element), elements};
}

void vimDateToAscii(const vimDate& when, std::span<char> text)
{
    const auto two_digits = [](unsigned number) { return number % 100; };
    const auto month = static_cast<std::uint8_t>(when.Date >> month_shift);
    const auto day = static_cast<std::uint8_t>(when.Date);
    text.front() = '\0';
    if (when.Date != no_date)
        std::snprintf(text.data(), text.size(), "%02u/%02u/%02u", two_digits(month),
                      two_digits(day), two_digits(when.Date >> year_shift));
}

status read_item(const vim_library& vim, handle item, std::span<char> buffer)
{
    const auto room = static_cast<std::uint32_t>(buffer.size() - 1);
    vimBuffFileDesc content{.Size = room, .Buffer = buffer.data()};
    const status answer = vim.read_item(item, &content);
    if (!failed(answer))
        buffer[std::min(content.Size, room)] = '\0';
    return answer;
}

status read_first_text_item(const vim_library& vim, handle message, std::span<char> buffer)
{
    std::uint16_t unused = 0;
    const vimAttrDesc opening{opening_attribute, sizeof unused, &unused};
    if (const status answer = vim.get_header(message, 1, &opening); failed(answer))
        return answer;

    vimEnumRef position = 0;
    std::uint16_t count = 1;
    std::uint16_t more = 0;
    vimItemDesc found{};
    const selector wanted = text_item;
    const status listed = vim.enumerate_items(message, &position, forwards, &count, &found,
                                              filter_by_class, &wanted, &more);
    if (failed(listed))
        return listed;

    handle item = 0;
    if (const status answer = vim.open_item(message, found.Ref, 0, 0, 0, native, &item);
        failed(answer))
        return answer;
    const status outcome = read_item(vim, item, buffer);
    vim.close_item(item);
    return outcome;
}

} // namespace

status list_page(const vim_library& vim, MailBoxData& mailbox, MSGHDRSTRUCT* headers,
                 std::uint16_t& count, std::uint16_t& more)
{
    page listed{};
    const vimAttrDesc aAttrs[] = {column(message_type, listed.aTypes),
                                  column(sender, listed.aFroms), column(subject, listed.aSubjects),
                                  column(reference, listed.aRefs), column(date, listed.msgDate)};
    std::uint16_t found = count;
    std::uint16_t others_follow = 0;
    const status answer =
        vim.enumerate_messages(mailbox.msgContr, &mailbox.pos, forwards, std::size(aAttrs), aAttrs,
                               &found, no_filter, 0, nullptr, &others_follow);
    if (failed(answer))
        return answer;

    count = std::min(count, found);
    more = others_follow;
    for (std::size_t index = 0; index < count; ++index) {
        MSGHDRSTRUCT& header = headers[index];
        copy_field(header.szType, listed.aTypes[index]);
        copy_field(header.szFrom, listed.aFroms[index]);
        copy_field(header.szSubject, listed.aSubjects[index]);
        header.MsgRef.Ref = listed.aRefs[index];
        vimDateToAscii(listed.msgDate[index], header.szDate);
    }
    return answer;
}

status read_text(const vim_library& vim, const MailBoxData& mailbox, vimRef wanted,
                 std::span<char> buffer)
{
    handle message = 0;
    if (const status answer = vim.open_message(mailbox.msgContr, wanted, 0, 0, &message);
        failed(answer))
        return answer;
    status outcome = vim.mark_as_read(mailbox.msgContr, wanted);
    if (!failed(outcome))
        outcome = read_first_text_item(vim, message, buffer);
    vim.close_message(message);
    return outcome;
}

} // namespace vesk::vim
