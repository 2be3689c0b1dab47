#include "engine/framework/abort.h"
#include "engine/framework/triggers.h"
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::MatchesRegex;

class trigger_queue : public engine_test {
protected:
    // The trigger appends its arguments to "log".
    static void log_event(int16_t event, const std::string& arguments)
    {
        const std::string command = "sh -c 'echo $* >>log' sh " + arguments;
        ASSERT_EQ(VeskRegisterEvent(event, 0, command.c_str()), VESK_OK);
    }

    static inline std::vector<std::string> heard;
};

TEST_F(trigger_queue, post_events_wait_for_the_close_and_keep_their_order)
{
    add_revision("a.txt", "one\n");
    log_event(VESK_EVENT_ALL, "all __EventName__");
    log_event(VESK_EVENT_POST_GET, "own __EventRevision__ __EventLock__");

    const ARCHIVEHANDLE handle = open_for_update("a.txt");
    ASSERT_EQ(check_out("", {.handle = handle, .options = VESK_GET_LOCK}), VESK_OK);
    EXPECT_EQ(read_file("log"), "all PreGet\n");
    ASSERT_EQ(VeskCloseArchive(handle), VESK_OK);
    EXPECT_EQ(read_file("log"), "all PreGet\nall PostGet\nown 1.1 YES\n");
}

TEST_F(trigger_queue, a_check_in_that_is_cancelled_is_never_announced)
{
    add_revision("a.txt", "one\n");
    ASSERT_EQ(lock("a.txt"), VESK_OK);
    log_event(VESK_EVENT_POST_PUT, "__EventRevision__");

    const ARCHIVEHANDLE handle = open_for_update("a.txt");
    ASSERT_EQ(put("a.txt", "two\n", {.handle = handle}), VESK_OK);
    ASSERT_EQ(VeskCancelUpdate(handle), VESK_OK);
    ASSERT_EQ(put("b.txt", "one\n"), VESK_OK);
    EXPECT_EQ(read_file("log"), "1.1\n");
}

TEST_F(trigger_queue, a_post_event_that_cannot_run_is_reported_and_cancels_nothing)
{
    const auto run = [](int16_t ended, const char* event, const char*, const char*, const char*,
                        int16_t status) -> int16_t {
        heard.push_back(event + (ended ? " ended " + std::to_string(status != 0) : " starts"));
        return 0;
    };
    const auto failed = [](int16_t code) -> int16_t {
        heard.push_back(std::to_string(code));
        return 0;
    };
    VeskRegisterCallback(VESK_CB_TRIGGER, VESK_PROCEDURE(+run));
    VeskRegisterCallback(VESK_CB_TRIGGER_FAILED, VESK_PROCEDURE(+failed));
    ASSERT_EQ(VeskRegisterEvent(VESK_EVENT_POST_PUT, 1, "no-such-program"), VESK_OK);

    EXPECT_EQ(put("a.txt", "one\n"), VESK_OK);
    EXPECT_THAT(heard, ElementsAre("PostPut starts", "PostPut ended 1", "105"));
    EXPECT_EQ(get("a.txt"), "one\n");
}

TEST_F(trigger_queue, a_parameter_file_that_cannot_be_made_cancels_only_before_the_event)
{
    const auto failed = [](int16_t code) -> int16_t {
        heard.push_back(std::to_string(code));
        return 0;
    };
    VeskRegisterCallback(VESK_CB_TRIGGER_FAILED, VESK_PROCEDURE(+failed));
    std::filesystem::create_directory("work");
    configure("WORKDIR=work\nEVENTTRIGGER=AllEvents true __EventParmFile__\n");
    std::filesystem::remove("work");

    EXPECT_EQ(attempt([] { event_raise(event::pre_put, {}); }), VESK_E_ACCESS_DENIED);
    event_raise(event::post_put, {});
    EXPECT_EQ(attempt(event_run_queued), VESK_OK);
    EXPECT_THAT(heard, ElementsAre("106"));
}

TEST_F(trigger_queue, a_line_end_in_a_value_cannot_forge_a_line_of_the_parameter_file)
{
    ASSERT_EQ(VeskRegisterEvent(VESK_EVENT_PRE_PUT, 1, "cp __EventParmFile__ seen"), VESK_OK);
    ASSERT_EQ(attempt([] { event_raise(event::pre_put, {.version = "v\nEVENTUSERID=root"}); }), 0);
    EXPECT_THAT(read_file("seen"), HasSubstr("\nEVENTVERSION=v EVENTUSERID=root\n"));
}

TEST_F(trigger_queue, the_parameter_file_has_a_line_for_every_variable)
{
    ASSERT_EQ(VeskRegisterEvent(VESK_EVENT_PRE_PUT, 1, "cp __EventParmFile__ seen"), VESK_OK);
    ASSERT_EQ(attempt([] { event_raise(event::pre_put, {.user = "ann", .lock = true}); }), 0);
    EXPECT_THAT(read_file("seen"),
                MatchesRegex("EVENTNAME=PrePut\nEVENTARCHIVE=\nEVENTWORKFILE=\nEVENTUSERID=ann\n"
                             "EVENTLOCK=YES\nEVENTREVISION=\nEVENTVERSION=\nEVENTGROUP=\n"
                             "EVENTJOURNALFILE=\nEVENTJOURNALENTRY=\nEVENTDATE=[0-9]{6,7}\n"
                             "EVENTTIME=[0-9]{6}\nEVENTCHGDESC=\n"));
}

TEST_F(trigger_queue, a_trigger_lasts_until_it_is_removed_or_the_settings_are_reset)
{
    EXPECT_EQ(VeskRegisterEvent(9, 1, "true"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskRegisterEvent(VESK_EVENT_PRE_PUT, 2, "true"), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskRegisterEvent(VESK_EVENT_PRE_PUT, 1, ""), VESK_E_INVALID_PARAMETER);
    EXPECT_EQ(VeskUnRegisterEvent(0), VESK_E_INVALID_PARAMETER);

    configure("EVENTTRIGGER=PrePut false\n");
    EXPECT_EQ(put("a.txt", "one\n"), VESK_E_TRIGGER_ABORTED);
    ASSERT_EQ(VeskUnRegisterEvent(VESK_EVENT_PRE_PUT), VESK_OK);
    EXPECT_EQ(put("a.txt", "one\n"), VESK_OK);

    ASSERT_EQ(VeskRegisterEvent(VESK_EVENT_ALL, 1, "false"), VESK_OK);
    configure("");
    EXPECT_EQ(put("b.txt", "one\n"), VESK_OK);
}

} // namespace
} // namespace vesk::test
