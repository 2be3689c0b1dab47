// The operations that are tried at every point at which they can fail, each in its surroundings.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace vesk::test {

// Names this long do not fit inside a string, so every copy of one is an allocation that can fail.
inline const std::string the_workfile = "only_copy_of_it.c";
inline constexpr const char* the_archive = "only_copy_of_it.c_v";
inline constexpr const char* the_database = "site.db";
inline constexpr const char* the_journal = "journal.vcs";

struct operation {
    const char* name;
    void (*prepare)(); // fills the empty folder
    int (*run)();      // allocates nothing of its own
    const char* store = the_archive;
    int answer = 0; // when nothing goes wrong
};

struct surroundings {
    const char* name;
    std::string_view directives;
    bool small_cache = false; // scratch files reach the disk
    bool cold = false;        // the engine's start-up is part of the operation

    bool in_place() const { return directives.starts_with("NOARCHIVEWORK"); }
};

struct scenario {
    const operation& work;
    const surroundings& site;
};

std::span<const scenario> scenarios();

// Names the tests of a scenario.
std::ostream& operator<<(std::ostream& out, const scenario& each);

// Fails the test unless every revision that was prepared, and that no operation deletes, comes back
// exactly.
void expect_earlier_revisions();

} // namespace vesk::test
