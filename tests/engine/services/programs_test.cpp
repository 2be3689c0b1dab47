#include "engine/services/programs/execute.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

using programs = scratch_test;

// A DOS header that points to the new header behind it.
std::string executable(std::string_view signature, char target = 0, char flags = 0)
{
    std::string bytes = "MZ" + std::string(126, '\0');
    bytes[60] = 64;
    bytes.replace(64, 2, signature);
    bytes[64 + 13] = flags;
    bytes[64 + 54] = target;
    return bytes;
}

TEST_F(programs, the_head_of_a_file_decides_how_it_is_run)
{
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

TEST_F(programs, only_a_bare_name_gets_extensions_and_the_search_path)
{
    set_environment("PATH", "first:second");
    for (const char* name : {"second/tool.bat", "second/tool.com", "second/sub/deep.exe"})
        write_file(name, "");
    EXPECT_EQ(QualifyAndGetAppType("tool\t-a  b").line, path_of("second/tool.com") + "\t-a  b");
    EXPECT_EQ(QualifyAndGetAppType("tool.bat").line, path_of("second/tool.bat"));
    EXPECT_EQ(QualifyAndGetAppType("tool.exe").line, "tool.exe");
    EXPECT_EQ(QualifyAndGetAppType("sub/deep").line, "sub/deep");
}

} // namespace
} // namespace vesk::test
