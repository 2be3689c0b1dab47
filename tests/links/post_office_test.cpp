// Both mail links end to end, against the stand-ins and an ordinary mail reader.
#include "mapigate.h"
#include "postgate.h"

#include "links/fields.h"
#include "platform/testing/file_faults.h"
#include "tests/links/link_test.h"

namespace vesk::test {
namespace {

using links::store_field;
using ::testing::MatchesRegex;

// Opens a session for ann in both links, over the same home folder, so that what one link sends
// can be read through the other.
class post_office : public link_test {
protected:
    post_office()
    {
        install_standins();
        EXPECT_EQ(INITVIM(), 0);
        EXPECT_EQ(INITMAPI(), 0);
        EXPECT_EQ(CCMOPENSESSION(&vim_session, "ann", "", ""), 0);
        EXPECT_EQ(STARTSESSION(&mapi_session, "ann", "", 0, 0), 0);
    }

    ~post_office() override
    {
        EXPECT_EQ(CCMCLOSESESSION(vim_session), 0);
        EXPECT_EQ(ENDSESSION(mapi_session), 0);
        EXPECT_EQ(platform::testing::open_descriptor_count(), descriptors_);
    }

    // Takes a copy, so that a test can pass a braced list and the link still gets a pointer to a
    // message of its own.
    std::int32_t send(MsgData message) const { return CCMSENDMAIL(0, &message, vim_session); }

    static std::string as_a_mail_reader_sees(const std::string& owner)
    {
        const auto reading =
            run_program({"python3", source("tests/links/read_maildir.py"), "home/mail/" + owner});
        EXPECT_EQ(reading.exit_code, 0);
        return reading.output;
    }

    // "FROM|SUBJECT|TEXT" of each message. The headers are kept in `listed`.
    texts as_postgate_reads(const char* owner)
    {
        std::uint32_t session = 0;
        std::uint32_t status = 0;
        std::uint16_t mailbox = 0;
        EXPECT_EQ(CCMOPENSESSION(&session, owner, nullptr, nullptr), 0);
        EXPECT_EQ(CCMOPENMAILBOX(session, &mailbox, &status), 0);
        texts all;
        // `more` starts as 1 so that the first page is fetched even from an empty mailbox. `count`
        // goes in as the size of the page and comes back as the number of headers to use.
        for (std::uint16_t more = 1, count = POSTGATE_PAGE_SIZE; more;) {
            MSGHDRSTRUCT page[POSTGATE_PAGE_SIZE]{};
            EXPECT_EQ(CCMENUMMSGS(mailbox, &count, page, &status, &more), 0);
            for (const MSGHDRSTRUCT& header : std::vector(page, page + count)) {
                // As large as the field that the text was sent in, so the longest text fits with
                // its final zero.
                char text[sizeof MsgData::szMsgBuf] = "";
                EXPECT_EQ(CCMREADMSGTEXT(mailbox, header.MsgRef, sizeof text, text, &status), 0);
                all.push_back(std::string(header.szFrom) + '|' + header.szSubject + '|' + text);
                // Readings add up here: a second call appends to the headers of the first.
                listed.push_back(header);
            }
        }
        EXPECT_EQ(CCMCLOSEMAILBOX(session, mailbox), 0);
        EXPECT_EQ(CCMCLOSESESSION(session), 0);
        return all;
    }

    std::uint32_t vim_session = 0;
    std::uint16_t mapi_session = 0;
    std::vector<MSGHDRSTRUCT> listed;

private:
    // Initialized before the constructor's body runs, so the count is taken before any library is
    // loaded or session opened.
    const int descriptors_ = platform::testing::open_descriptor_count();
};

TEST_F(post_office, a_message_reaches_each_recipient_once_with_its_attachment)
{
    // Every byte value occurs once, so zeros and line ends have to survive the encoding of the
    // attachment too.
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    write_file("dir/plan.bin", bytes);
    // Names are split at commas and lose the blanks around them. The backslash in the path
    // separates folders, and the recipient sees just the file's name.
    EXPECT_EQ(send({"bob , Cy Lee", "dee,bob", "dir\\plan.bin", "Plan", "Read it\n"}), 0);

    // bob stays listed under both To and Cc, although a single copy is delivered to him.
    const std::string head = "From: ann\nTo: bob|Cy Lee\nCc: dee|bob\nSubject: Plan\n";
    const std::string body = "Text: Read it\n\nFile plan.bin: " + bytes + '\n';
    for (const char* owner : {"bob", "Cy Lee", "dee"})
        EXPECT_EQ(as_a_mail_reader_sees(owner), head + body);
    EXPECT_EQ(list_files("home/mail").size(), 3U);

    EXPECT_THAT(as_postgate_reads("bob"), ElementsAre("ann|Plan|Read it\n"));
    // Reading the text through postgate marks the message as seen but leaves it in the mailbox, so
    // the next reading finds it again.
    EXPECT_EQ(as_a_mail_reader_sees("bob"), head + "Seen: yes\n" + body);
    EXPECT_THAT(as_postgate_reads("bob"), ElementsAre("ann|Plan|Read it\n"));
    // An owner who has had no mail yet has an empty mailbox, not an error.
    EXPECT_THAT(as_postgate_reads("nobody yet"), IsEmpty());
}

TEST_F(post_office, any_subject_and_text_arrive_as_they_were_sent)
{
    // Each pair could upset a mail format: nothing at all, line breaks that would start a new
    // header, a long subject beyond ASCII with a leading blank, texts that look like an encoded
    // word or a boundary between parts, and the greatest lengths.
    const std::pair<std::string, std::string> contents[] = {
        {"", ""},
        {"Hi\r\nBcc: eve\n\nforged", "one\r\ntwo\r\n"},
        {" Grüße aus der Ferne, über viele Wörter größer als eine Zeile €€€€€€€€€€€€", "süß"},
        {"=?utf-8?B?eA==?=", "x\n--=_next_part--\ny"},
        {std::string(119, 's'), std::string(4095, 't')},
    };
    // Quotes, line breaks and a letter beyond ASCII have to survive in the name of the attachment
    // as well.
    const std::string odd_name = "a\"\n\nü";
    write_file(odd_name, "1");

    texts expected;
    std::string seen;
    for (const auto& [subject, text] : contents) {
        MsgData message{"bob"};
        store_field(message.szFileAttached, odd_name);
        store_field(message.szSubjBuf, subject);
        store_field(message.szMsgBuf, text);
        EXPECT_EQ(send(message), 0);
        EXPECT_EQ(SENDMAIL(mapi_session, "bob", subject.c_str(), text.c_str()), 0);

        const std::string shown =
            "From: ann\nTo: bob\nSubject: " + subject + "\nText: " + text + '\n';
        // Two messages in the order of sending: postgate's with the file, then mapigate's without
        // it.
        seen += shown + "File " + odd_name + ": 1\n" + shown;
        // postgate's reading shows no attachments, so both messages look the same there.
        expected.insert(expected.end(), 2, "ann|" + subject + '|' + text);
    }
    EXPECT_EQ(as_a_mail_reader_sees("bob"), seen);
    EXPECT_EQ(as_postgate_reads("bob"), expected);
    // The reading just above has filled `listed` with all ten headers, so this loop has to follow
    // it.
    for (const MSGHDRSTRUCT& header : listed) {
        EXPECT_STREQ(header.szType, "VIM_MAIL");
        EXPECT_THAT(header.szDate, MatchesRegex("[01][0-9]/[0-3][0-9]/[0-9][0-9]"));
    }
}

TEST_F(post_office, postgate_reads_what_another_program_delivered)
{
    // A header name in lower case, a subject folded over two lines and CRLF line ends, none of
    // which the links' own messages need to have.
    write_file("home/mail/bob/new/1", "from: cy\r\nSubject: long\r\n one\r\n"
                                      "Date: Sun, 31 Dec 1995 23:59:00 +0100\r\n\r\nhello");
    // Has no sender, no date and no body, and a subject of 300 characters, of which 254 are kept.
    // The missing parts come back as empty texts.
    write_file("home/mail/bob/cur/2:2,FT",
               "X-Message-Type: NOTE\nSubject: " + std::string(300, 's'));
    EXPECT_THAT(as_postgate_reads("bob"),
                ElementsAre("cy|long one|hello", '|' + std::string(254, 's') + '|'));
    EXPECT_STREQ(listed.at(0).szDate, "12/31/95");
    EXPECT_STREQ(listed.at(1).szDate, "");
    EXPECT_STREQ(listed.at(1).szType, "NOTE");
    // Reading moves the new message to cur and adds the flag S to both. The flags F and T of the
    // second are kept, and S goes between them in alphabetical order.
    EXPECT_THAT(list_files("home/mail/bob"), ElementsAre("cur/1:2,S", "cur/2:2,FST"));
}

TEST_F(post_office, a_message_without_a_recipient_is_kept_for_its_sender)
{
    EXPECT_EQ(SENDMAIL(mapi_session, nullptr, "Draft", "one"), 0);
    EXPECT_EQ(as_a_mail_reader_sees("ann"), "From: ann\nSubject: Draft\nText: one\n");

    // SMI.DLL has no session, so its sender is the default user.
    EXPECT_EQ(send({"", "", "", "Draft", "two"}), 0);
    // A null owner opens the default user's mailbox. The test does not know that user's name, so
    // it leaves the start of the text open.
    EXPECT_THAT(as_postgate_reads(nullptr), ::testing::Contains(HasSubstr("|Draft|two")));
}

TEST_F(post_office, a_refused_message_reaches_nobody)
{
    // bob is a valid recipient and comes first in each list below, so an unchanged listing shows
    // that every name is checked before anything is delivered.
    const texts before = list_files();
    // Names that would lead out of the mail folder, contain a separator or add a header line.
    for (const std::string name : {"../eve", "..", "/eve", "a\\b", "a\nBcc: eve"}) {
        MsgData message{};
        store_field(message.szRecipNameStr, "bob," + name);
        EXPECT_EQ(send(message), 105) << name;
        EXPECT_NE(SENDMAIL(mapi_session, name.c_str(), "", ""), 0) << name;
        std::uint16_t session = 0;
        EXPECT_NE(STARTSESSION(&session, name.c_str(), "", 0, 0), 0) << name;
    }
    // A missing attachment is also noticed before bob gets anything.
    EXPECT_EQ(send({"bob", "", "missing.txt"}), 112);
    EXPECT_EQ(list_files(), before);

    // A file where cy's mailbox folder should be makes that delivery fail. No copy for bob may
    // remain, although nothing is wrong with his name.
    write_file("home/mail/cy", "not a folder");
    EXPECT_EQ(send({"bob,cy"}), 114);
    EXPECT_THAT(list_files("home/mail"), ElementsAre("cy"));

    std::uint16_t mailbox = 0;
    std::uint32_t status = 0;
    char words[80] = "";
    // The handle after the open one belongs to no session. The status stored by the failed call is
    // what CCMSTATUSTEXT turns into words.
    EXPECT_EQ(CCMOPENMAILBOX(vim_session + 1, &mailbox, &status), 333);
    EXPECT_EQ(CCMSTATUSTEXT(vim_session, status, sizeof words, words), 0);
    EXPECT_STREQ(words, "That is not open.");
}

} // namespace
} // namespace vesk::test
