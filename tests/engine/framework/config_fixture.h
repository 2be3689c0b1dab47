// Reading configuration text through the interface, and seeing what the host is told meanwhile.
#pragma once

#include "tests/support/scratch.h"
#include "veskapi.h"

#include <cstring>

namespace vesk::test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class config_test : public scratch_test {
protected:
    // The callbacks since the last `read`, one text for each.
    static inline std::vector<std::string> heard;

    static int read(std::string_view text, VESK_FLAGS flags = 0)
    {
        heard.clear();
        write_file("t.cfg", text);
        return VeskQueryConfiguration("t.cfg", nullptr, 0, flags);
    }

    // A number in decimal, a text as it is, a list with "|" between its texts.
    static std::string item(int number)
    {
        std::string buffer(2048, '\0');
        EXPECT_EQ(VeskQueryConfigurationItem(number, buffer.data(), buffer.size()), 0) << number;
        if (number <= VESK_CFG_PATHSEPARATOR || number == VESK_CFG_SCREEN ||
            number == VESK_CFG_SCREEN_HERCULES || number == VESK_CFG_TOUCH ||
            number == VESK_CFG_REFERENCEDIR_TRUNKONLY ||
            number == VESK_CFG_REFERENCEDIR_WRITEPROTECT) {
            std::int32_t value = 0;
            std::memcpy(&value, buffer.data(), sizeof value);
            return std::to_string(number == VESK_CFG_DIAGNOSTIC ? value : std::int16_t(value));
        }
        buffer.resize(buffer.find_last_not_of('\0') + 1);
        std::replace(buffer.begin(), buffer.end(), '\0', '|');
        return buffer;
    }

    static std::string alias(const char* name)
    {
        char value[4096];
        return VeskQueryAlias(name, value, sizeof value) == 0 ? value : "<none>";
    }

    // Each is heard as "result file:number line".
    static void listen_to_errors()
    {
        const auto hear = [](int16_t code, const char* line, const char* file, int16_t number) {
            return note(std::to_string(code) + ' ' + file + ':' + std::to_string(number) + ' ' +
                        line);
        };
        VeskRegisterCallback(VESK_CB_CFG_ERROR, VESK_PROCEDURE(+hear));
    }

    // Each is heard as "file>included depth", without the blank.
    static void listen_to_includes()
    {
        const auto hear = [](const char* file, const char* included, int16_t depth, int32_t) {
            return note(std::string(file) + '>' + included + std::to_string(depth));
        };
        VeskRegisterCallback(VESK_CB_CFG_INCLUDE, VESK_PROCEDURE(+hear));
    }

    static int16_t note(const std::string& text)
    {
        heard.push_back(text);
        return 0;
    }

    static void capture_output()
    {
        ASSERT_EQ(VeskRedirectOutput("out.txt", VESK_REDIRECT_OUTPUT | VESK_REDIRECT_ERROR), 0);
    }
    static std::string output() { return read_file("out.txt"); }
};

} // namespace vesk::test
