/*
 * Checks how a program is recognised from the head of its file, how a command line is completed,
 * and what is made of a run's outcome. GetAppType judges the head alone, while
 * QualifyAndGetAppType also weighs the name and the search path to give a kind and a full line.
 * ExecSync starts and awaits the program, and its log is read from the file that VESK_DEBUG_EXECS
 * names.
 */
#include "engine/services/programs/dos_box.h"
#include "engine/services/programs/execute.h"
#include "tests/support/scratch.h"

#include <cstdio>

#include <unistd.h>

namespace vesk::test {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using programs = scratch_test;

// A DOS header that points to the new header behind it.
std::string executable(std::string_view signature, char target = 0, char flags = 0)
{
    std::string bytes = "MZ" + std::string(126, '\0');
    // The offset of the new header is stored at 60, low byte first, so with zeros behind it the
    // single byte 64 is enough. The highest byte set below is 64 + 54 = 118, within the 128 made
    // here.
    bytes[60] = 64;
    bytes.replace(64, 2, signature);
    bytes[64 + 13] = flags;
    bytes[64 + 54] = target;
    return bytes;
}

TEST_F(programs, the_head_of_a_file_decides_how_it_is_run)
{
    // short.exe ends before the offset can be read and still counts as a DOS program. start.PIF is
    // empty and goes by its extension alone.
    const std::tuple<const char*, std::string, app_header, app_kind> cases[] = {
        {"short.exe", "MZ", app_header::dos, app_kind::dos},
        {"windows.exe", executable("NE", 2), app_header::windows, app_kind::windows},
        {"other.exe", executable("NE", 4), app_header::dos, app_kind::dos},
        {"os2.exe", executable("NE", 1, 1), app_header::os2, app_kind::dos},
        {"both.exe", executable("NE", 1, 2), app_header::os2_compatible, app_kind::dos},
        {"pm.exe", executable("NE", 1, 3), app_header::os2_presentation, app_kind::dos},
        {"linear.exe", executable("LX"), app_header::linear, app_kind::dos},
        {"win32.exe", executable("PE"), app_header::portable, app_kind::win32},
        {"start.PIF", "", app_header::not_executable, app_kind::pif},
        {"unmarked", "#!/bin/sh\n", app_header::not_executable, app_kind::dos},
    };
    for (const auto& [name, content, header, kind] : cases) {
        write_file(name, content);
        EXPECT_EQ(GetAppType(name), header) << name;
        EXPECT_EQ(QualifyAndGetAppType(name).kind, kind) << name;
    }
    EXPECT_EQ(GetAppType("missing"), app_header::unreadable);
}

TEST_F(programs, a_relays_reply_gives_an_exit_code_only_when_it_fits)
{
    // The two large numbers are 2 to the 32nd power and 2 more than that: cut to 32 bits they
    // would pass for the codes 0 and 2.
    const std::tuple<const char*, exec_status, int> cases[] = {
        {"return code is 3", exec_status::ok, 3},
        {"exec error is 2", exec_status::relay_exec_error, 2},
        {"return code is 4294967296", exec_status::relay_exec_error, 0},
        {"exec error is 4294967298", exec_status::relay_exec_error, 0},
        {"done", exec_status::relay_exec_error, 0},
    };
    for (const auto& [reply, status, exit_code] : cases) {
        const exec_outcome outcome = relay_reply_outcome(reply);
        EXPECT_EQ(outcome.status, status) << reply;
        EXPECT_EQ(outcome.exit_code, exit_code) << reply;
    }
}

TEST_F(programs, only_a_bare_name_gets_extensions_and_the_search_path)
{
    set_environment("PATH", "first:second");
    for (const char* name : {"second/tool.bat", "second/tool.com", "second/sub/deep.exe"})
        write_file(name, "");
    // The com file is preferred to the bat file beside it, and the arguments keep their tab and
    // double blank.
    EXPECT_EQ(QualifyAndGetAppType("tool\t-a  b").line, path_of("second/tool.com") + "\t-a  b");
    EXPECT_EQ(QualifyAndGetAppType("tool.bat").line, path_of("second/tool.bat"));
    EXPECT_EQ(QualifyAndGetAppType("tool.exe").line, "tool.exe");
    // second/sub/deep.exe exists, but a name with a directory is neither completed nor looked for
    // along the path.
    EXPECT_EQ(QualifyAndGetAppType("sub/deep").line, "sub/deep");
}

// No message loop runs while a program is awaited, and the table shows the one it started.
TEST_F(programs, the_log_tells_how_the_wait_ended)
{
    set_environment("VESK_DEBUG_EXECS", "exec.log");
    EXPECT_EQ(ExecSync("missing", app_kind::windows, {}).status, exec_status::not_started);
    EXPECT_THAT(read_file("exec.log"),
                HasSubstr("TaskData:  Task (parent)  Inst  UserData  rc  Status\n"));
    // A program that never started leaves no row in the table.
    EXPECT_THAT(read_file("exec.log"), Not(HasSubstr("[00]")));

    write_file("tool", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions("tool", std::filesystem::perms::owner_all);
    ASSERT_EQ(ExecSync("./tool", app_kind::windows, {}).exit_code, 3);
    const std::string log = read_file("exec.log");
    EXPECT_THAT(log,
                HasSubstr("\t-->GetMessageReturnedFALSE=0\n\t-->numberOfMessagesDispatched=0\n"));
    char parent[16];
    // This process is the parent of the program, so its number has to stand in the row's second
    // column.
    std::snprintf(parent, sizeof parent, "%04x", static_cast<unsigned>(getpid()));
    EXPECT_THAT(log, ContainsRegex("\n *\\[00\\]:      [0-9a-f]{4,}   " + std::string(parent) +
                                   "    [0-9a-f]{4,}  00000000  003  Dead\n"));
}

} // namespace
} // namespace vesk::test
