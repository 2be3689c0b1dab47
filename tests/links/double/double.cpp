// The recording double of REVISION, VIM.DLL, SMI.DLL and MAPI.DLL. It hands out fixed handles:
// session 11, new message 22, container 33, stored message 44, item 55.
#include "tests/links/double/double.h"

#include "links/mail/mapi_interface.h"
#include "links/mail/vim_interface.h"
#include "links/srcgate/revision_interface.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The constructor runs when the library is loaded and the destructor when it is unloaded, so both
// events appear in the recording without any entry being called. Neither has arguments or a record
// to offer.
struct presence {
    presence() { double_called("load", "", nullptr); }
    ~presence() { double_called("unload", "", nullptr); }
} const announced;

// Words that are already in their final form.
struct phrase {
    // A separate type, so that overload resolution picks the `word` that adds no quotes. Plain
    // text goes to the `const char*` overload and is quoted.
    std::string text;
};

std::string word(const phrase& given)
{
    return given.text;
}

// Null shows as a bare null, which keeps it apart from an empty text, shown as '', and from the
// text 'null'.
std::string word(const char* text)
{
    return text ? std::string("'") + text + "'" : "null";
}

// Integers of every width arrive here, widened to 64 bits. A negative one wraps: -1 shows as
// 18446744073709551615.
std::string word(std::uint64_t number)
{
    return std::to_string(number);
}

// Joins the values from left to right with single blanks: 11, "ann" and nullptr give 11 'ann'
// null. No values give an empty text. The overloads of `word` must stand above this template,
// because for plain numbers and pointers a later declaration would not be found.
template <class... Values>
std::string words(Values... values)
{
    std::string all;
    ((all.append(all.empty() ? "" : " ").append(word(values))), ...);
    return all;
}

// Returns a phrase, so a group can be nested in another without being quoted: 0 and "bob" give {0
// 'bob'}.
template <class... Values>
phrase group(Values... values)
{
    return {'{' + words(values...) + '}'};
}

// `__func__` takes the name of the enclosing function, so this must be expanded directly in the
// entry's own body. The text is a temporary that lasts just for the call, and whoever receives it
// must copy what it keeps.
#define CALLED(...) double_called(__func__, words(__VA_ARGS__).c_str(), nullptr)
// The arguments are put into words before the record is handed over, so the recording shows the
// fields as the link sent them and not as the test then changes them.
#define CALLED_ON(record, ...) double_called(__func__, words(__VA_ARGS__).c_str(), record)

// The order and nesting here decide the recorded text, so moving a field changes what a test has
// to expect. The pointer is read without a null check.
phrase members(const RcCheckInStruct* in)
{
    return group(
        in->version, in->hWndParent, in->label, in->state, in->author, in->revDesc,
        group(in->locked, in->checkInSame, in->allFiles, in->keepWorkFile, in->replaceLabel,
              in->saveBeforeCheckIn, in->reloadAfterCheckIn, in->compress, in->encrypt, in->checkIn,
              in->dataType, in->strict, in->userFunc),
        in->userText, in->helpFile,
        group(in->ciHelpTopic, in->crHelpTopic, in->ciPasswdHelpTopic, in->crPasswdHelpTopic),
        in->beyondFirst, in->useDefaultRev);
}

phrase members(const RcCheckOutStruct* out)
{
    return group(out->version, out->hWndParent,
                 group(out->byDefaultRev, out->byRevNumber, out->byRevLabel), out->revision,
                 group(out->locked, out->restoreTimestamp, out->allFiles, out->expandKeywords,
                       out->reloadAfterCheckOut, out->userFunc),
                 out->userText, out->helpFile, group(out->helpTopic, out->coPasswdHelpTopic),
                 out->beyondFirst);
}

// A missing person shows as null without braces, as in a mail that names no recipient. A present
// one shows like {0 1 'bob' null}.
phrase members(const MapiRecipDesc* person)
{
    return person ? group(person->reserved, person->role, person->name, person->address)
                  : phrase{"null"};
}

// The groups follow each other without a blank, as in {1 4}{2 8}, and a count of zero gives an
// empty phrase. Buffers are left out, since an address could not be compared with a fixed text.
phrase members(const vimAttrDesc* attributes, std::uint32_t count)
{
    phrase all;
    for (std::uint32_t index = 0; index < count; ++index)
        all.text += group(attributes[index].Attr, attributes[index].Size).text;
    return all;
}

// Message N of a page has the texts "ATTRIBUTE/N", the reference 100 + N and the Nth date.
void fill_element(const vimAttrDesc& attribute, unsigned index)
{
    // The table is read for every attribute, not just for the date, so `index` must stay below 4
    // and a page can ask for at most four messages.
    constexpr std::uint32_t dates[] = {1995U << 16 | 0x0C1F, 0xFFFFFFFF, 2003U << 16 | 0x0102,
                                       0xFFFFU << 16 | 0x0A0A};
    // Each attribute has an array of its own, with one slot of `Size` bytes for each message. With
    // a size of 4, message 2 starts at byte 8.
    char* place = static_cast<char*>(attribute.Buffer) + index * attribute.Size;
    const vimDate when{.Date = dates[index]};
    // The index counts within the page, so the references start at 100 again on the next page.
    const vimRef ref = 100 + index;
    // Copying bytes works at any alignment of the slot, but ignores `Size`, so a slot for a date
    // or a reference must hold the whole value. The texts are cut to fit their slot, including the
    // final zero.
    if (attribute.Attr == vesk::vim::date)
        std::memcpy(place, &when, sizeof when);
    else if (attribute.Attr == vesk::vim::reference)
        std::memcpy(place, &ref, sizeof ref);
    else
        std::snprintf(place, attribute.Size, "%u/%u", unsigned{attribute.Attr}, index);
}

} // namespace

std::int16_t RCINITIALIZE(RcInitStruct* request)
{
    // Set before the call is told, so that a test can put another version in its place through
    // `change_record`.
    request->apiVersion = 1;
    // The answer is narrowed to 16 signed bits: 0xFFFFFFFF reaches the link as -1.
    return CALLED_ON(request, request->version);
}

// Nothing is returned, yet the call still uses up one queued answer and counts as a step for
// `fail_step`.
void RCTERMINATE(RcExitStruct* request)
{
    CALLED(request->version);
}

// Records the whole request and then offers it to the test, which can fill it in as REVISION's own
// dialog would before the link goes on.
std::int16_t RCGETCHECKINPARAMS(const char* file, RcCheckInStruct* request)
{
    return CALLED_ON(request, file, members(request));
}

// The fields are not repeated in the recording. A test that needs them can look at the record in
// `change_record`.
std::int16_t RCCHECKINFILE(const char* file, RcCheckInStruct* request)
{
    return CALLED_ON(request, file);
}

std::int16_t RCGETCHECKOUTPARAMS(const char* file, RcCheckOutStruct* request)
{
    return CALLED_ON(request, file, members(request));
}

#ifndef WITHOUT_LAST_ENTRIES
// The variant built with WITHOUT_LAST_ENTRIES lacks this entry, VIMTerminate, SMISendMail and
// MAPIResolveName. It gives each link a library that loads but has a gap in its entries.
std::int16_t RCCHECKOUTFILE(const char* file, RcCheckOutStruct* request)
{
    return CALLED_ON(request, file);
}
#endif

namespace vesk::vim {

status VIMInitialize()
{
    return CALLED();
}

// Gives 7 for whichever selector is asked, and writes four bytes whatever `size` says, so `value`
// must have room for them.
status VIMQueryCapability(selector what, uint32_t size, void* value)
{
    *static_cast<uint32_t*>(value) = 7;
    return CALLED(what, size);
}

status VIMStatusText(handle session, status described, uint32_t size, char* text, uint32_t a,
                     char* b, status* c)
{
    std::snprintf(text, size, "in words");
    // The address in `c` differs from run to run, so the recording tells just whether one was
    // given.
    return CALLED(session, described, size, a, b, c ? "set" : nullptr);
}

// Both texts are cut to the sizes given. The sizes do not appear in the recording.
status VIMGetDefaultSessionInfo(uint32_t post_office_size, char* post_office, uint32_t user_size,
                                char* user)
{
    std::snprintf(post_office, post_office_size, "usual office");
    std::snprintf(user, user_size, "usual user");
    return CALLED();
}

// The handle is written before the answer is known, and stays written when the answer is a
// failure. A link therefore has to go by the status, not by the handle. The other entries that
// open or create something do the same.
status VIMOpenSession(const char* post_office, const char* user, const char* password,
                      uint32_t version, selector characters, handle* session)
{
    *session = 11;
    return CALLED(post_office, user, password, version, characters);
}

status VIMCloseSession(handle session)
{
    return CALLED(session);
}

status VIMCreateMessage(handle session, const char* type, handle* message)
{
    *message = 22;
    return CALLED(session, type);
}

status VIMSetMessageRecipient(handle message, uint32_t a, selector role, const vimRecipient* to)
{
    return CALLED(
        message, a, role,
        group(to->Type, to->NameType, to->AddressBook, to->Name, to->AddressType, to->Address));
}

status VIMSetMessageHeader(handle message, uint32_t a, selector attribute, uint32_t size,
                           const void* value)
{
    // The attribute decides how `value` is read: a subject is text, anything else is a 16-bit
    // number. The result is wrapped in a phrase because it is already in words.
    return CALLED(message, a, attribute, size,
                  phrase{attribute == subject ? word(static_cast<const char*>(value))
                                              : word(*static_cast<const uint16_t*>(value))});
}

// The buffer is recorded as text up to its first zero, not up to `Size`, so it must be null or end
// in a zero.
status VIMSetMessageItem(handle message, uint32_t a, selector item_class, const char* type,
                         uint32_t b, uint32_t form, const char* name, const vimBuffFileDesc* bytes)
{
    return CALLED(message, a, item_class, type, b, form, name,
                  group(bytes->Size, bytes->Buffer, bytes->Offset, bytes->FileName));
}

status VIMSendMessage(handle message, uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return CALLED(message, a, b, c, d);
}

status VIMCloseMessage(handle message)
{
    return CALLED(message);
}

status VIMOpenMessageContainer(handle session, const char* name, handle* container)
{
    *container = 33;
    return CALLED(session, name);
}

// There are six messages.
status VIMEnumerateMessages(handle container, vimEnumRef* position, std::int32_t step,
                            uint32_t attribute_count, const vimAttrDesc* attributes,
                            uint16_t* count, selector filter, uint32_t a, const void* b,
                            uint16_t* more)
{
    // Position and count are both input and output, so the call is recorded before they change.
    // From position 4 with a count of 4, the host gets 2 messages, position 6 and no more to come.
    // The step and the filter are recorded but do not affect the page, which is filled even when
    // the answer is a failure.
    const status answer = CALLED(container, *position, step, members(attributes, attribute_count),
                                 *count, filter, a, b ? "set" : nullptr);
    *count = std::min<vimEnumRef>(*count, 6 - *position);
    for (unsigned index = 0; index < *count; ++index)
        for (uint32_t attribute = 0; attribute < attribute_count; ++attribute)
            fill_element(attributes[attribute], index);
    *position += *count;
    *more = *position < 6;
    return answer;
}

status VIMMarkMessageAsRead(handle container, vimRef message)
{
    return CALLED(container, message);
}

status VIMCloseMessageContainer(handle container)
{
    return CALLED(container);
}

status VIMOpenMessage(handle container, vimRef wanted, uint32_t a, uint32_t b, handle* message)
{
    *message = 44;
    return CALLED(container, wanted, a, b);
}

// Just records the request. The buffers keep what the caller had in them.
status VIMGetMessageHeader(handle message, uint32_t attribute_count, const vimAttrDesc* attributes)
{
    return CALLED(message, members(attributes, attribute_count));
}

// Offers one item, with reference 200, and leaves the position and the count as the caller set
// them. `filter_value` is read without a null check.
status VIMEnumerateMessageItems(handle message, vimEnumRef* position, std::int32_t step,
                                uint16_t* count, vimItemDesc* items, selector filter,
                                const selector* filter_value, uint16_t*)
{
    items->Ref = 200;
    return CALLED(message, *position, step, *count, filter, *filter_value);
}

status VIMOpenMessageItem(handle message, vimRef wanted, uint32_t a, uint32_t b, uint32_t c,
                          selector form, handle* item)
{
    *item = 55;
    return CALLED(message, wanted, a, b, c, form);
}

status VIMReadMessageItem(handle item, vimBuffFileDesc* bytes)
{
    // `Size` is the room on the way in and the length read on the way out, so it is recorded
    // before it is overwritten.
    const status answer = CALLED(item, group(bytes->Size, bytes->Offset, bytes->FileName));
    // Copies at most five bytes and adds no final zero: a size of 3 gives "hel" and 3, a size of
    // 80 gives "hello" and 5.
    bytes->Size = std::string_view("hello").copy(bytes->Buffer, bytes->Size);
    return answer;
}

status VIMCloseMessageItem(handle item)
{
    return CALLED(item);
}

status VIMEnumerateMsgAttrValues()
{
    return CALLED();
}

#ifndef WITHOUT_LAST_ENTRIES
status VIMTerminate()
{
    return CALLED();
}

status SMISendMail(uint32_t window, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                   const char* subject, const char* text, uint32_t e, uint32_t f, uint32_t g)
{
    return CALLED(window, a, b, c, d, subject, text, e, f, g);
}
#endif

} // namespace vesk::vim

namespace vesk::mapi {

// Writes the handle even when the logon is refused, which lets a test check that the link does not
// pass it on.
status MAPILogon(std::uint32_t window, const char* user, const char* password, std::uint32_t flags,
                 std::uint32_t reserved, handle* session)
{
    *session = 11;
    return CALLED(window, user, password, flags, reserved);
}

status MAPILogoff(handle session, std::uint32_t window, std::uint32_t flags, std::uint32_t reserved)
{
    return CALLED(session, window, flags, reserved);
}

// Of the recipients the first is put into words, after their count, so a list of several would
// show its length but not its other names.
status MAPISendMail(handle session, std::uint32_t window, const MapiMessage* mail,
                    std::uint32_t flags, std::uint32_t reserved)
{
    return CALLED(session, window,
                  group(mail->reserved, mail->subject, mail->note_text, mail->type,
                        mail->received_date, mail->flags, members(mail->originator),
                        mail->recipient_count, members(mail->recipients), mail->file_count),
                  flags, reserved);
}

// Defines an entry that can be found by its plain name, which takes C linkage and default
// visibility. A call would still be recorded under that name, so a test that compares the whole
// list of calls would notice it.
#define UNCALLED(name)                                                                             \
    extern "C" __attribute__((visibility("default"))) status name()                                \
    {                                                                                              \
        return CALLED();                                                                           \
    }

UNCALLED(MAPISendDocuments)
UNCALLED(MAPIFindNext)
UNCALLED(MAPIReadMail)
UNCALLED(MAPISaveMail)
UNCALLED(MAPIDeleteMail)
UNCALLED(MAPIFreeBuffer)
UNCALLED(MAPIAddress)
UNCALLED(MAPIDetails)
#ifndef WITHOUT_LAST_ENTRIES
UNCALLED(MAPIResolveName)
#endif

} // namespace vesk::mapi
