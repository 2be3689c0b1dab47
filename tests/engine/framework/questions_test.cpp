#include "engine/framework/questions.h"

#include "tests/support/double_byte.h"
#include "tests/support/engine.h"

namespace vesk::test {
namespace {

using asking = engine_test;

// A host that sized its buffer for 198 bytes and a NUL never receives more.
TEST_F(asking, a_long_question_is_cut_to_fit_and_keeps_its_characters_whole)
{
    constexpr question writable{VESK_ASK_OVERWRITE_WORKFILE,
                                "A writable \"%s\" exists, check out anyway?",
                                {0, "A writable \"%s\" exists? "}};
    const auto asked = [&](const std::string& name) {
        EXPECT_TRUE(ask(writable, name));
        return std::exchange(questions, {}).at(0).text;
    };
    const auto whole = [&](const std::string& name) {
        return format_text(writable.for_host, name);
    };
    answer_questions(VESK_REPLY_YES);

    const std::string fitting(198 - whole("").size(), 'x');
    EXPECT_EQ(asked(fitting), whole(fitting));
    const std::string overlong(250, 'x');
    EXPECT_EQ(asked(overlong), whole(overlong).substr(0, 198));

    // The 198th byte begins a double-byte character only where the locale has them.
    const std::string mixed = std::string(185, 'x') + wide('a') + wide('b') + wide('c');
    EXPECT_EQ(asked(mixed), whole(mixed).substr(0, 198));
    use_double_byte_characters();
    EXPECT_EQ(asked(mixed), whole(mixed).substr(0, 197));
}

} // namespace
} // namespace vesk::test
