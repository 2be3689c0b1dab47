#include "tests/support/exports.h"
#include "tests/support/scratch.h"

namespace vesk::test {
namespace {

TEST(veskapi_library, exports_what_its_header_declares_and_nothing_else)
{
    EXPECT_EQ(exported_names(built("lib/libveskapi.so")),
              declared_names(source("include/veskapi.h")));
}

} // namespace
} // namespace vesk::test
