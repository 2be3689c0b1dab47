/*
 * Runs the C host as a program of its own, whose exit code counts failed checks, and compares the
 * library's exported names with those its header declares.
 */
#include "tests/support/exports.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

using veskapi_library = scratch_test;

TEST_F(veskapi_library, serves_a_host_written_in_c)
{
    const auto ended = run_program({built("bin/configuration_host")});
    EXPECT_EQ(ended.exit_code, 0) << ended.output;
}

TEST_F(veskapi_library, exports_what_its_header_declares_and_nothing_else)
{
    EXPECT_EQ(exported_names(built("lib/libveskapi.so")),
              declared_names(source("include/veskapi.h")));
}

} // namespace
} // namespace vesk::test
