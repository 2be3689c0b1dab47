// The three links as files that a host is given.
#include "tests/links/link_test.h"
#include "tests/support/exports.h"

namespace vesk::test {
namespace {

using ::testing::Not;

using link_libraries = link_test;

// The sizes are pinned as well, because a name that vanished from both a header and its library
// would leave the two lists equal.
const std::pair<std::string, std::size_t> export_counts[] = {
    {"srcgate", 13}, {"postgate", 10}, {"mapigate", 6}};

TEST_F(link_libraries, export_what_their_headers_declare_and_need_no_other_of_ours)
{
    for (const auto& [name, count] : export_counts) {
        const std::string library = built("lib/lib" + name + ".so");
        EXPECT_EQ(exported_names(library), declared_names(source("include/" + name + ".h")));
        EXPECT_EQ(exported_names(library).size(), count);

        const std::string needs = run_program({"readelf", "--dynamic", library}).output;
        // Shows that readelf really listed the dependencies. Otherwise an empty output would
        // satisfy the checks below.
        EXPECT_THAT(needs, HasSubstr("Shared library: [libc.so"));
        for (const std::string other : {"veskapi", "srcgate", "postgate", "mapigate", "huepick"})
            EXPECT_THAT(needs, Not(HasSubstr("Shared library: [lib" + other)));
    }
}

TEST_F(link_libraries, serve_a_c_host_with_nothing_set_up)
{
    install_standins();
    // With VESK_HOME unset, the links have to find their home in the vesk folder beside the
    // libraries. The files expected there at the end show that they did.
    std::filesystem::create_directory("lib");
    std::filesystem::rename("home", "lib/vesk");
    for (const auto& entry : std::filesystem::directory_iterator(built("lib")))
        if (const std::string name = entry.path().filename(); name.find("gate.so") != name.npos)
            std::filesystem::copy_file(entry, "lib/" + name);
    set_environment("LD_LIBRARY_PATH", path_of("lib").c_str());
    set_environment("VESK_HOME", nullptr);
    // The host deletes this file between check-in and check-out, so its text can come back just
    // from the archive.
    write_file("work/a.txt", "kept\n");

    ASSERT_EQ(run_program({built("bin/links_host")}).exit_code, 0);
    EXPECT_EQ(read_file("work/a.txt"), "kept\n");
    EXPECT_EQ(read_file("lib/vesk/MKSRCS.RC"), "worktoarch work=archive\n");
    // One message from each mail link.
    EXPECT_EQ(list_files("lib/vesk/mail/bob/new").size(), 2U);
}

TEST_F(link_libraries, a_missing_mapi_rings_the_terminal_and_leaves_the_streams_alone)
{
    const std::string host = built("bin/links_host");
    // The shell sends both output streams to a file, so what the parent reads from the terminal
    // came by another way. It reads up to nine bytes, so that anything beside the bell would show
    // too.
    const char* on_a_terminal =
        "import os, pty, sys\n"
        "child, terminal = pty.fork()\n"
        "if child == 0:\n"
        "    os.execlp('sh', 'sh', '-c', '\"$0\" >streams 2>&1', sys.argv[1])\n"
        "os.write(1, os.read(terminal, 9))\n"
        "os.wait()\n";
    EXPECT_EQ(run_program({"python3", "-c", on_a_terminal, host}).output, "\a");
    EXPECT_EQ(read_file("streams"), "");
}

} // namespace
} // namespace vesk::test
