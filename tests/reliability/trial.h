// Runs one scenario over and over, each time from the same files.
//
// The clock stands still, so an operation that does its work always writes the same bytes. What a
// trial leaves can therefore be judged file by file: each is either the old one or the new one.
#pragma once

#include "tests/reliability/scenarios.h"
#include "tests/support/engine.h"

namespace vesk::test {

struct file_image {
    std::string content;
    bool writable;

    bool operator==(const file_image&) const = default;
};

using folder_image = std::map<std::string, file_image>;

folder_image take_image();

// From now on a write that would make a file longer fails, as does making a file.
void set_disk_full(bool full);

class trial_test : public engine_test, public ::testing::WithParamInterface<scenario> {
protected:
    void SetUp() override;

    static const operation& work() { return GetParam().work; }
    static const surroundings& site() { return GetParam().site; }

    // Runs checks in a copy of this process, and passes on their failure and their answer. A copy
    // that ends itself with the status 0 has answered true.
    static bool in_child(const std::function<bool()>& checks);

    // Calls `trial` with 1, 2, 3, ... until it fails, or answers that it did not reach that point.
    // Each call finds the old files, and an engine that remembers nothing of the last.
    void for_every_point(std::string_view what, const std::function<bool(int)>& trial) const;

    void restore_old_files() const;

    // Whether a file holds, or is missing, as before or as after the undisturbed operation.
    bool is_old(const folder_image& now, const std::string& name) const;
    bool is_new(const folder_image& now, const std::string& name) const;

    // Every file but the store is old or new, and none is new unless the store is.
    void expect_nothing_lost(const folder_image& now) const;

    // Files that were there neither before nor after the undisturbed operation.
    std::vector<std::string> strays(const folder_image& now) const;

    // Does the operation again if it did not take place, and then updates the store once more.
    void expect_work_to_go_on(const folder_image& now) const;

    folder_image old_files;
    folder_image new_files;

private:
    static void reset_engine();
};

} // namespace vesk::test
