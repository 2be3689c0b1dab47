// postgate against the recording double.
#include "postgate.h"

#include "links/fields.h"
#include "tests/links/link_test.h"

#include <cstring>

namespace vesk::test {
namespace {

constexpr std::uint32_t session = 11;
// Success is judged by the low 16 bits of an answer: 0x50009 leaves 9 and is a refusal, while
// 0x50000 leaves 0 and must count as success despite its upper half.
constexpr std::uint32_t refusal = 0x50009;
constexpr std::uint32_t success_with_detail = 0x50000;

// The lists hold what splitting has to cope with: "ann, bob" has a blank after the comma, and "
// cy,," must give the one recipient cy and none for its empty entries.
const MsgData full_message{"ann, bob", " cy,,", "C:\\DIR\\FILE.TXT", "Plan", "Read it", 1, 1, 5,
                           6,          9};

class postgate : public link_test {
protected:
    postgate()
    {
        // The double has to be in place before INITVIM, which loads it. Reading calls() also
        // empties the record, so each later check sees only the calls made since the previous one.
        install_double("VIM.DLL");
        EXPECT_EQ(INITVIM(), 0);
        EXPECT_THAT(calls(), ElementsAre("load"));
    }

    void open_mailbox()
    {
        ASSERT_EQ(CCMOPENMAILBOX(session, &mailbox, &status), 0);
        EXPECT_THAT(calls(), ElementsAre("VIMOpenMessageContainer 11 null"));
    }

    MsgData message = full_message;
    MSGHDRSTRUCT headers[POSTGATE_PAGE_SIZE]{};
    std::uint16_t mailbox = 0;
    // count goes in as the room in headers and comes back as the number filled. more starts at 9
    // and text full of x, so that a value left unwritten cannot pass for an answer.
    std::uint16_t count = POSTGATE_PAGE_SIZE;
    std::uint16_t more = 9;
    std::uint32_t status = 0;
    char text[10] = "xxxxxxxxx";
};

TEST_F(postgate, fails_every_call_until_a_whole_vim_is_loaded)
{
    open_mailbox();
    EXPECT_EQ(DEINITVIM(), 0);
    EXPECT_THAT(calls(), ElementsAre("unload"));
    std::filesystem::remove("home/VIM.DLL");
    install_double("../VIM.DLL"); // the current directory is not searched
    // 2 tells that no library was found, 4 that one was found but lacks entries. The load and
    // unload expected at the end belong to the second.
    EXPECT_EQ(INITVIM(), 2);
    install_double_without_last_entries("VIM.DLL");
    EXPECT_EQ(INITVIM(), 4);

    EXPECT_EQ(CCMOPENSESSION(&status, "", "", ""), -1);
    EXPECT_EQ(CCMCLOSESESSION(session), -1);
    EXPECT_EQ(CCMSENDMAIL(0, &message, session), -1);
    EXPECT_EQ(CCMOPENMAILBOX(session, &mailbox, &status), -1);
    EXPECT_EQ(CCMENUMMSGS(mailbox, &count, headers, &status, &more), -1);
    EXPECT_EQ(CCMREADMSGTEXT(mailbox, {}, sizeof text, text, &status), -1);
    EXPECT_EQ(CCMCLOSEMAILBOX(session, mailbox), -1);
    EXPECT_EQ(CCMSTATUSTEXT(session, 1, sizeof text, text), -1);
    EXPECT_EQ(DEINITVIM(), 0);
    EXPECT_THAT(calls(), ElementsAre("load", "unload"));
}

TEST_F(postgate, a_refused_session_falls_back_to_the_default_one)
{
    const texts opening = {"VIMInitialize", "VIMQueryCapability 106 4",
                           "VIMOpenSession 'office' 'ann' 'secret' 7 16",
                           "VIMOpenSession null null null 7 16"};
    const std::string with_password = "VIMOpenSession null null 'secret' 7 16";
    const std::string ask = "VIMGetDefaultSessionInfo";
    const std::string as_told = "VIMOpenSession 'usual office' 'usual user' 'secret' 7 16";
    // Each script answers the calls in turn. In the second row the capability query gets 9 and
    // opening still goes on. After a refused attempt with three nulls the low word decides: 23
    // leads to a retry with the password alone, 3 to a question for the default names and a retry
    // with those, 9 to an end.
    const struct {
        std::deque<std::uint32_t> script;
        std::int32_t result;
        texts expected;
    } cases[] = {
        {{9}, -1, first(1, opening)},
        {{0, 9, success_with_detail}, success_with_detail, first(3, opening)},
        {{0, 0, 9, 0}, 0, opening},
        {{0, 0, 3, refusal}, refusal, opening},
        {{0, 0, 9, 0x10000 + 23, 8}, 8, first(4, opening, {with_password})},
        {{0, 0, 9, 3, 8}, 8, first(4, opening, {ask})},
        {{0, 0, 9, 3, 0, 0}, 0, first(4, opening, {ask, as_told})},
    };
    for (const auto& [script, result, expected] : cases) {
        answers = script;
        std::uint32_t opened = 0;
        EXPECT_EQ(CCMOPENSESSION(&opened, "ann", "office", "secret"), result);
        EXPECT_EQ(calls(), expected);
        // Only a failed VIMInitialize leaves the handle at 0. A refused opening still leaves 11 in
        // it, so the result has to be looked at and not the handle.
        EXPECT_EQ(opened, result == -1 ? 0 : session);
    }
}

TEST_F(postgate, closing_and_describing_answer_the_status_of_vim)
{
    // The answers go to the status text, the close and VIMTerminate in that order. The caller sees
    // 5 and 6, and the 7 is dropped.
    answers = {5, 6, 7};
    EXPECT_EQ(CCMSTATUSTEXT(session, 9, sizeof text, text), 5);
    EXPECT_STREQ(text, "in words");
    EXPECT_EQ(CCMCLOSESESSION(session), 6);
    EXPECT_THAT(calls(), ElementsAre("VIMStatusText 11 9 10 0 null null", "VIMCloseSession 11",
                                     "VIMTerminate"));
}

TEST_F(postgate, each_step_of_sending_has_its_own_failure)
{
    const texts steps = {
        "VIMCreateMessage 11 'VIM_MAIL'",
        "VIMSetMessageRecipient 22 0 97 {101 55 '' 'ann' 55 ''}",
        "VIMSetMessageRecipient 22 0 97 {101 55 '' 'bob' 55 ''}",
        "VIMSetMessageRecipient 22 0 10 {101 55 '' 'cy' 55 ''}",
        "VIMSetMessageHeader 22 0 91 4 'Plan'",
        "VIMSetMessageHeader 22 0 24 2 5",
        "VIMSetMessageHeader 22 0 84 2 6",
        "VIMSetMessageHeader 22 0 71 2 1",
        "VIMSetMessageItem 22 0 62 'VIM_TEXT' 0 0 'Text Item' {7 'Read it' 0 null}",
        R"(VIMSetMessageItem 22 0 6 null 0 55 'FILE.TXT' {0 null 0 'C:\DIR\FILE.TXT'})",
        "VIMSendMessage 22 0 0 0 0"};
    // The codes stand for kinds of step and not for single calls: both names of the first list
    // share 105, so a failure at ann or at bob looks the same to the caller.
    const int failures[] = {104, 105, 105, 106, 107, 108, 109, 110, 111, 112, 114};

    usual_answer = success_with_detail;
    EXPECT_EQ(CCMSENDMAIL(77, &message, session), 0);
    EXPECT_EQ(calls(), steps);
    EXPECT_EQ(message.wPriority, 1);
    EXPECT_STREQ(message.szRecipNameStr, "ann, bob");

    for (std::size_t step = 0; step < steps.size(); ++step) {
        fail_step(step, refusal);
        EXPECT_EQ(CCMSENDMAIL(77, &message, session), failures[step]);
        // A failure at step 0 leaves no message to close; from step 1 on VIMCloseMessage must
        // follow. After a successful send there is no close.
        EXPECT_EQ(calls(), first(step + 1, steps, texts(step > 0, "VIMCloseMessage 22")));
    }

    MsgData bare{"ann", "", "", "Plan", "Read it"};
    EXPECT_EQ(CCMSENDMAIL(77, &bare, session), 0);
    // What bare lacks is left out: a second name, the copy list, headers 24 and 84 and the
    // attachment. Header 71 is still sent, with 1, although bare sets no number.
    EXPECT_THAT(calls(), ElementsAre(steps[0], steps[1], steps[4], steps[7], steps[8], steps[10]));

    // The name shown starts after the last slash, backslash or colon. For bare the attachment is
    // the sixth call, hence at(5).
    for (const char* path : {"f.txt", "C:f.txt", "/d/f.txt"}) {
        links::store_field(bare.szFileAttached, path);
        CCMSENDMAIL(77, &bare, session);
        EXPECT_THAT(calls().at(5), HasSubstr(" 55 'f.txt' {"));
    }
}

TEST_F(postgate, a_message_without_recipients_goes_to_smi)
{
    // An empty first list is enough to choose this route, even though the copy list still names
    // cy.
    message.szRecipNameStr[0] = '\0';
    EXPECT_EQ(CCMSENDMAIL(77, &message, session), 200);
    install_double_without_last_entries("SMI.DLL");
    EXPECT_EQ(CCMSENDMAIL(77, &message, session), 201);
    EXPECT_THAT(calls(), ElementsAre("load", "unload"));

    install_double("SMI.DLL");
    // 131 is passed on as it is, while 5 becomes 201, the same code as for a library that lacks
    // entries.
    for (const auto& [answer, result] : {std::pair{0U, 0}, {131, 131}, {5, 201}}) {
        answers = {answer};
        EXPECT_EQ(CCMSENDMAIL(77, &message, session), result);
        EXPECT_THAT(calls(),
                    ElementsAre("load", "SMISendMail 77 0 0 0 0 'Plan' 'Read it' 0 1 0", "unload"));
    }
}

TEST_F(postgate, a_mailbox_lives_from_opening_to_closing)
{
    answers = {refusal};
    EXPECT_EQ(CCMOPENMAILBOX(session, &mailbox, &status), 333);
    EXPECT_EQ(status, refusal);
    EXPECT_EQ(mailbox, 0);
    EXPECT_EQ(CCMCLOSEMAILBOX(session, 1), 101); // the handle that it would have had
    calls();

    open_mailbox();
    EXPECT_EQ(CCMCLOSEMAILBOX(session, mailbox), 0);
    // A closed handle is unknown from then on, and 101 is decided before VIM is asked, so the
    // record holds a single close.
    EXPECT_EQ(CCMCLOSEMAILBOX(session, mailbox), 101);
    EXPECT_EQ(CCMENUMMSGS(mailbox, &count, headers, &status, &more), 101);
    EXPECT_EQ(CCMREADMSGTEXT(mailbox, {}, sizeof text, text, &status), 101);
    EXPECT_THAT(calls(), ElementsAre("VIMCloseMessageContainer 33"));
}

TEST_F(postgate, lists_pages_in_which_each_message_has_its_own_attributes)
{
    open_mailbox();
    EXPECT_EQ(CCMENUMMSGS(mailbox, &count, headers, &status, &more), 0);
    texts page;
    // The double gives these texts as attribute code and message index, so 91/2 as a subject
    // proves that attribute 91 of message 2 went there. A date can come back empty, as for message
    // 1.
    for (const MSGHDRSTRUCT& header : headers)
        page.push_back(std::string(header.szType) + ' ' + header.szFrom + ' ' + header.szSubject +
                       ' ' + std::to_string(header.MsgRef.Ref) + ' ' + header.szDate);
    EXPECT_THAT(page, ElementsAre("98/0 35/0 91/0 100 12/31/95", "98/1 35/1 91/1 101 ",
                                  "98/2 35/2 91/2 102 01/02/03", "98/3 35/3 91/3 103 10/10/35"));
    EXPECT_EQ(count, 4);
    EXPECT_EQ(more, 1);

    // The mailbox remembers how far it has got: count still holds 4 from the first page, and this
    // call starts at message 4 and finds the last two.
    EXPECT_EQ(CCMENUMMSGS(mailbox, &count, headers, &status, &more), 0);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(more, 0);
    const std::string attributes = " 1 {98 32}{35 1024}{91 255}{76 8}{19 12} 4 58 0 null";
    EXPECT_THAT(calls(), ElementsAre("VIMEnumerateMessages 33 0" + attributes,
                                     "VIMEnumerateMessages 33 4" + attributes));

    open_mailbox();
    answers = {refusal};
    EXPECT_EQ(CCMENUMMSGS(mailbox, &count, headers, &status, &more), 333);
    EXPECT_EQ(status, refusal);
    EXPECT_EQ(more, 0);
}

TEST_F(postgate, reading_closes_what_it_opened_whichever_step_fails)
{
    const texts steps = {
        "VIMOpenMessage 33 102 0 0",          "VIMMarkMessageAsRead 33 102",
        "VIMGetMessageHeader 44 {79 2}",      "VIMEnumerateMessageItems 44 0 1 1 13 62",
        "VIMOpenMessageItem 44 200 0 0 0 55", "VIMReadMessageItem 55 {9 0 null}"};
    const texts close_both = {"VIMCloseMessageItem 55", "VIMCloseMessage 44"};
    open_mailbox();
    usual_answer = success_with_detail;
    EXPECT_EQ(CCMREADMSGTEXT(mailbox, {102}, sizeof text, text, &status), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(calls(), first(6, steps, close_both));

    for (std::size_t step = 0; step < steps.size(); ++step) {
        fail_step(step, refusal + step);
        EXPECT_EQ(CCMREADMSGTEXT(mailbox, {102}, sizeof text, text, &status), 333);
        EXPECT_EQ(status, refusal + step);
        // Step 0 leaves nothing open, steps 1 to 4 leave the message, and only a failed read at
        // step 5 leaves the item as well. The item is closed before its message.
        const texts closing = step == 5 ? close_both : texts(step > 0, close_both[1]);
        EXPECT_EQ(calls(), first(step + 1, steps, closing));
    }

    EXPECT_EQ(CCMREADMSGTEXT(mailbox, {102}, 3, text, &status), 0);
    // Room for 3 gives "he" and a terminator. The l behind it is left from the earlier "hello" and
    // shows that nothing was written past the room.
    EXPECT_EQ(std::string(text, 4), std::string("he\0l", 4));
}

TEST_F(postgate, bad_arguments_never_reach_vim)
{
    open_mailbox();
    count = 5;
    EXPECT_EQ(CCMENUMMSGS(mailbox, &count, headers, &status, &more), 102);
    EXPECT_EQ(more, 0);
    EXPECT_EQ(CCMENUMMSGS(mailbox, nullptr, nullptr, nullptr, nullptr), 102);
    EXPECT_EQ(CCMREADMSGTEXT(mailbox, {}, 0, text, &status), 102);
    EXPECT_EQ(CCMSTATUSTEXT(session, 9, 0, text), 102);
    EXPECT_EQ(CCMOPENSESSION(nullptr, "", "", ""), 102);
    EXPECT_EQ(CCMOPENMAILBOX(session, nullptr, &status), 102);
    EXPECT_EQ(CCMSENDMAIL(0, nullptr, session), 102);

    const auto expect_refused_when_full = [&](auto& field) {
        // Filling the whole field leaves no terminator, so reading it as a string would run past
        // its end. The message is restored afterwards so that each refusal is due to one field.
        std::memset(field, 'x', sizeof field);
        EXPECT_EQ(CCMSENDMAIL(0, &message, session), 102);
        message = full_message;
    };
    expect_refused_when_full(message.szRecipNameStr);
    expect_refused_when_full(message.szCCStr);
    expect_refused_when_full(message.szFileAttached);
    expect_refused_when_full(message.szSubjBuf);
    expect_refused_when_full(message.szMsgBuf);
    EXPECT_THAT(calls(), IsEmpty());
}

} // namespace
} // namespace vesk::test
