// Triggers as a site meets them: a host of its own, the shared library, and real scripts.
#include "tests/support/scratch.h"
#include "veskapi.h"

namespace vesk::test {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;

class trigger_host : public scratch_test {
protected:
    trigger_host()
    {
        fs::copy(built("bin/trigger_host"), "host");
        write_file("a.txt", "text\n");
    }

    // Not part of the constructor, because one test needs the relay to be absent.
    static void install_relay()
    {
        for (const std::string name : {"BOXRELAY.EXE", "BOXRELAY.PIF"})
            fs::copy(built("lib/vesk/" + name), name);
    }

    static void write_program(const std::string& name, const std::string& body)
    {
        write_file(name, "#!/bin/sh\n" + body);
        fs::permissions(name, fs::perms::owner_all);
    }

    // Gives the result of the check-in, which the host passes on as its exit code; the system
    // keeps only the low eight bits of that.
    static int check_in(const std::string& command, const std::string& description = "why")
    {
        return run_program({"./host", command, description}).exit_code;
    }
};

// A native script is run directly, and a batch file through the relay.
class trigger_way : public trigger_host, public ::testing::WithParamInterface<const char*> {
protected:
    // The command is "script" in both cases: it finds either the executable of that name or
    // script.bat. The same shell text serves as the body of both.
    static int run(const std::string& body, const std::string& arguments = "",
                   const std::string& description = "why")
    {
        if (std::string_view(GetParam()) == "native") {
            write_program("script", body);
        } else {
            write_file("script.bat", body);
            install_relay();
        }
        return check_in("script " + arguments, description);
    }
};

INSTANTIATE_TEST_SUITE_P(each, trigger_way, ::testing::Values("native", "batch"),
                         [](const auto& way) { return way.param; });

TEST_P(trigger_way, sees_the_event_in_its_environment)
{
    // The event has no group, so a value inherited from the host must vanish, while other
    // variables pass through. ${EVENTGROUP-unset} tells a missing variable from an empty one.
    set_environment("EVENTGROUP", "stale");
    set_environment("SITE", "kept");
    ASSERT_EQ(run("echo \"$EVENTNAME|$EVENTARCHIVE|$EVENTUSERID|$EVENTVERSION|$EVENTCHGDESC|"
                  "${EVENTGROUP-unset}|$SITE\" >seen"),
              VESK_OK);
    EXPECT_EQ(read_file("seen"), "PrePut|" + path_of("a.txv") + "|ann|v 1|why\r\n|unset|kept\n");
}

TEST_P(trigger_way, gets_hostile_text_as_one_argument_and_runs_none_of_it)
{
    // Quotes, command substitutions and a newline must arrive as plain text, and so must the
    // placeholder inside the description, which is not expanded in its turn.
    const std::string text = "a \"b\" 'c'; touch x $(touch y) `touch z`\n__EventUserID__ \\ %s";
    ASSERT_EQ(run("printf '[%s]' \"$@\" >seen",
                  "-m=__EventChgDesc__ __EventVersion__ __EventLock__ __EventVersion__", text),
              VESK_OK);
    // printf repeats its format, so each pair of brackets is one argument. "v 1" is not split at
    // its space, the empty lock still makes an argument, and the second __EventVersion__ stays as
    // written because only the first is replaced.
    EXPECT_EQ(read_file("seen"), "[-m=" + text + "\r\n][v 1][][__EventVersion__]");
    for (const char* name : {"x", "y", "z"})
        EXPECT_FALSE(fs::exists(name));
}

TEST_P(trigger_way, reads_a_parameter_file_that_is_gone_afterwards)
{
    // The script copies the file while it exists and notes its name without a newline, so that the
    // name can be looked up afterwards.
    ASSERT_EQ(run("cp \"$1\" seen; printf %s \"$1\" >name", "__EventParmFile__", "one\ntwo"), 0);
    EXPECT_THAT(read_file("seen"), HasSubstr("EVENTUSERID=ann\nEVENTLOCK=\n"));
    EXPECT_THAT(read_file("seen"), EndsWith("\nEVENTCHGDESC=one\ntwo\r\n\n"));
    EXPECT_FALSE(fs::exists(read_file("name")));
}

TEST_P(trigger_way, cancels_the_check_in_by_failing)
{
    EXPECT_EQ(run("exit 3"), VESK_E_TRIGGER_ABORTED);
    EXPECT_FALSE(fs::exists("a.txv"));
    EXPECT_EQ(read_file("a.txt"), "text\n");
}

TEST_P(trigger_way, cancels_it_by_dying_too)
{
    // The shell kills itself and leaves no exit code; death by a signal counts as a refusal as
    // well.
    EXPECT_EQ(run("kill -9 $$"), VESK_E_TRIGGER_ABORTED);
}

TEST_P(trigger_way, is_handed_none_of_the_engines_files_and_is_logged)
{
    set_environment("VESK_DEBUG_EXECS", "exec.log");
    // Counts the shell's open descriptors that lead to the workfile, the archive or a temporary
    // file. grep fails when it counts 0, and without the final true that would cancel the
    // check-in.
    ASSERT_EQ(run("ls -l /proc/$$/fd | grep -c -e 'a[.]t' -e '[.]tmp' >seen; true"), VESK_OK);
    EXPECT_EQ(read_file("seen"), "0\n");
    EXPECT_THAT(read_file("exec.log"), HasSubstr("-->returning rc=0, exitCode=0"));
}

TEST_F(trigger_host, says_why_a_trigger_could_not_be_run)
{
    write_file("script.bat", "true");
    EXPECT_EQ(check_in("script"), VESK_E_TRIGGER_BOXRELAY_MISSING);

    install_relay();
    EXPECT_EQ(check_in("missing"), VESK_E_TRIGGER_FAILED);

    // The parent of the script is the relay, so this kills the relay and not the script.
    write_file("script.bat", "kill -9 $PPID");
    EXPECT_EQ(check_in("script"), VESK_E_TRIGGER_FAILED) << "the relay dies";

    // Stands in for the relay and ends with success without ever running the script, which must
    // not pass for consent.
    write_program("BOXRELAY.EXE", "exit 0");
    EXPECT_EQ(check_in("script"), VESK_E_TRIGGER_TLVNDOS_MISSING) << "the relay never attaches";
    // Holds for all four failures above: none of them has let the archive be created.
    EXPECT_FALSE(fs::exists("a.txv"));
}

} // namespace
} // namespace vesk::test
