// The fixture of the link libraries' tests.
#pragma once

#include "tests/support/scratch.h"

#include <deque>
#include <functional>

namespace vesk::test {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

using texts = std::vector<std::string>;

// The home folder is "home" in the scratch folder, and begins empty.
class link_test : public scratch_test {
public:
    std::uint32_t on_call(const std::string& entry, const std::string& arguments, void* record);

protected:
    link_test();
    ~link_test() override;

    static void install_standins();
    static void install_double(const std::string& name);
    static void install_double_without_last_entries(const std::string& name);

    // The calls that the double has had since the last look: "VIMCloseSession 11". Being loaded and
    // unloaded shows as "load" and "unload".
    texts calls() { return std::exchange(calls_, {}); }

    // The double answers its next calls with these, in turn, and then with `usual_answer`.
    std::deque<std::uint32_t> answers;
    std::uint32_t usual_answer = 0;

    // Lets `step` calls through, and answers the next one with `failure`.
    void fail_step(std::size_t step, std::uint32_t failure);

    // Sees each record that REVISION could change.
    std::function<void(const std::string& entry, void* record)> change_record;

private:
    texts calls_;
};

// The first `count` of the calls, and then others.
texts first(std::size_t count, texts calls, const texts& then = {});

} // namespace vesk::test
