// Real files in a folder that lives for one test.
#pragma once

#include "platform/testing/process.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace vesk::test {

using platform::testing::child_process;
using platform::testing::run_program;
using platform::testing::set_environment;

// The test runs in an empty current directory, as the user "ann", with the built home folder and
// none of the variables that steer the engine. The engine copies the environment at its first
// use, so a test sets its own variables before that.
class scratch_test : public ::testing::Test {
protected:
    scratch_test();
    ~scratch_test() override;

    // The full path of a name in the scratch folder.
    std::string path_of(std::string_view name) const { return root / name; }

    const std::filesystem::path root;
};

// Paths in the source tree and the build tree: `built("lib/libveskapi.so")`.
std::string source(std::string_view name);
std::string built(std::string_view name);

// Replaces a file, even a read-only one, and makes the folders on its way.
void write_file(const std::filesystem::path& path, std::string_view content);

// Fails the test when the file cannot be read.
std::string read_file(const std::filesystem::path& path);

// Judged by the mode, because root may write to anything.
bool is_writable(const std::filesystem::path& path);

// Whether another process could now have the file to itself: nobody shares it or denies writing.
bool nobody_holds(const std::filesystem::path& path);

// Every file in and below a folder, relative to it and sorted.
std::vector<std::string> list_files(const std::filesystem::path& folder = ".");

// The bytes that hexadecimal pairs stand for; blanks are ignored: `hex("40 00 00")`.
std::string hex(std::string_view pairs);

} // namespace vesk::test
