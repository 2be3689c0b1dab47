// Where a hostile file is tried: a folder that the engine cannot leave, whatever the file says.
#pragma once

#include "platform/testing/file_faults.h"
#include "tests/support/engine.h"

namespace vesk::test {

// File calls outside the scratch folder fail. That also hides the home folder, and with it every
// program and driver. A file may describe gigabytes, so the disk is soon full and the host cancels
// long work.
class sandbox : public scratch_test {
public:
    sandbox();

    // Runs one trial with the default settings in the empty folder. Fails the test when the trial
    // leaves a descriptor open.
    void run(const std::function<void()>& trial);

    // Whether the running trial has met the full disk or the cancel.
    static bool is_exhausted();

    // How often it has tried to open a file outside.
    static int refused_opens();

private:
    int judge(const platform::testing::file_call& call) const;
    bool is_inside(std::string_view path) const;
};

// Takes out of the settings all that would start a program, or wait.
void disarm_settings();

} // namespace vesk::test
