#include "engine/framework/abort.h"
#include "engine/framework/streams.h"
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

using streams = engine_test;

TEST_F(streams, output_that_was_refused_is_not_forgotten_over_a_message_or_a_nested_call)
{
    ASSERT_EQ(VeskRedirectOutput("/dev/full", VESK_REDIRECT_OUTPUT), VESK_OK);
    ASSERT_EQ(VeskRedirectOutput("err", VESK_REDIRECT_ERROR), VESK_OK);
    attempt([] {
        stream_write(standard_stream::output, "text");
        ::errmsg("meanwhile");
        EXPECT_FALSE(stream_flush(standard_stream::output));
    });

    ::Report(VESK_TO_OUTPUT, "refused in an earlier call");
    EXPECT_TRUE(stream_flush(standard_stream::output));
}

} // namespace
} // namespace vesk::test
