// mapigate against the recording double.
#include "mapigate.h"

#include "tests/links/link_test.h"

namespace vesk::test {
namespace {

// Starts each test with a loaded MAPI and an open session for ann. The check of the calls also
// empties the recording, so a test sees just its own. The window 77 reaches MAPILogon, while the 5
// does not.
class mapigate : public link_test {
protected:
    mapigate()
    {
        install_double("MAPI.DLL");
        EXPECT_EQ(INITMAPI(), 0);
        EXPECT_EQ(STARTSESSION(&session, "ann", "secret", 5, 77), 0);
        EXPECT_THAT(calls(), ElementsAre("load", "MAPILogon 77 'ann' 'secret' 1 0"));
    }

    std::uint16_t session = 0;
};

TEST_F(mapigate, fails_every_call_until_a_whole_mapi_is_loaded)
{
    MAIL mail{};
    // READMAIL succeeds while MAPI is loaded, but makes no call: the recording below holds just
    // the unloading.
    EXPECT_EQ(READMAIL(0, 1, &mail), 0);
    EXPECT_EQ(DEINITMAPI(), 0);
    EXPECT_THAT(calls(), ElementsAre("unload"));
    std::filesystem::remove("home/MAPI.DLL");
    EXPECT_EQ(INITMAPI(), 2);
    install_double_without_last_entries("MAPI.DLL");
    EXPECT_EQ(INITMAPI(), 4);

    EXPECT_EQ(STARTSESSION(&session, "ann", "", 0, 0), 103);
    EXPECT_EQ(SENDMAIL(session, "bob", "", ""), 103);
    EXPECT_EQ(READMAIL(session, 1, &mail), 103);
    EXPECT_EQ(ENDSESSION(session), 103);
    // The library with the gap was loaded and dropped again, and none of the four refused calls
    // reached it.
    EXPECT_THAT(calls(), ElementsAre("load", "unload"));

    install_double("MAPI.DLL");
    EXPECT_EQ(INITMAPI(), 0);
    // The session from the constructor outlives the unloading and the failed attempts, and can be
    // ended once a whole MAPI is back.
    EXPECT_EQ(ENDSESSION(session), 0);
}

TEST_F(mapigate, sends_to_a_recipient_or_through_the_dialog)
{
    EXPECT_EQ(SENDMAIL(session, "bob", "Plan", "Read it"), 0);
    // Null and empty recipients count the same: no recipient is passed, the flags become 8 and the
    // sender is 'ONE' instead of the session's user.
    EXPECT_EQ(SENDMAIL(session, nullptr, "Plan", nullptr), 0);
    EXPECT_EQ(SENDMAIL(session, "", nullptr, "Read it"), 0);
    // The upper half of the handle is ignored, so this still ends the session.
    EXPECT_EQ(ENDSESSION(0x70000 + session), 0);
    const std::string fixed = " null '1994/03/01 10:00' 1 ";
    EXPECT_THAT(
        calls(),
        ElementsAre("MAPISendMail 11 77 {0 'Plan' 'Read it'" + fixed +
                        "{0 0 'ann' null} 1 {0 1 'bob' null} 0} 0 0",
                    "MAPISendMail 11 77 {0 'Plan' ''" + fixed + "{0 0 'ONE' null} 0 null 0} 8 0",
                    "MAPISendMail 11 77 {0 '' 'Read it'" + fixed + "{0 0 'ONE' null} 0 null 0} 8 0",
                    "MAPILogoff 11 77 0 0"));
}

TEST_F(mapigate, a_session_without_a_user_has_no_password_either)
{
    std::uint16_t nameless = 0;
    EXPECT_EQ(STARTSESSION(&nameless, nullptr, "secret", 0, 78), 0);
    SENDMAIL(nameless, "bob", "", "");
    SENDMAIL(session, "bob", "", "");
    EXPECT_THAT(calls(),
                ElementsAre("MAPILogon 78 null null 1 0", HasSubstr("'ONE'"), HasSubstr("'ann'")));
}

TEST_F(mapigate, failures_reach_the_host_and_leave_no_session)
{
    // The host gets the low 16 bits of a failure: 0x2000E becomes 14. For 0x10000 those bits are
    // 0, which would read as success, so it becomes 1.
    answers = {3, 0x2000E, 0x10000};
    std::uint16_t refused = 0;
    EXPECT_EQ(STARTSESSION(&refused, "bob", "", 0, 0), 3);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(SENDMAIL(session, "bob", "", ""), 14);
    EXPECT_EQ(ENDSESSION(session), 1);
    calls();

    // The session is gone although MAPI refused to end it, so a second attempt fails in the link
    // itself.
    EXPECT_EQ(ENDSESSION(session), 101);
    EXPECT_EQ(SENDMAIL(session, "bob", "", ""), 101);
    EXPECT_EQ(ENDSESSION(session + 1), 101); // the handle that the refused one would have had
    EXPECT_THAT(calls(), IsEmpty());
}

TEST_F(mapigate, a_text_goes_whole_or_not_at_all)
{
    // These are the greatest lengths that pass. One more character in any of them gives 102 before
    // MAPI is called, as the empty recording at the end shows.
    const std::string name(511, 'n');
    const std::string subject(119, 's');
    const std::string text(4095, 't');
    EXPECT_EQ(SENDMAIL(session, name.c_str(), subject.c_str(), text.c_str()), 0);
    EXPECT_THAT(calls(), ElementsAre(AllOf(HasSubstr(name), HasSubstr(subject), HasSubstr(text))));

    EXPECT_EQ(SENDMAIL(session, (name + 'n').c_str(), "", ""), 102);
    EXPECT_EQ(SENDMAIL(session, "bob", (subject + 's').c_str(), ""), 102);
    EXPECT_EQ(SENDMAIL(session, nullptr, "", (text + 't').c_str()), 102);
    EXPECT_EQ(STARTSESSION(&session, (name + 'n').c_str(), "", 0, 0), 102);
    EXPECT_EQ(STARTSESSION(nullptr, "ann", "", 0, 0), 102);
    EXPECT_THAT(calls(), IsEmpty());
}

} // namespace
} // namespace vesk::test
