// A random history of one file, kept both in an archive and in a map, so that the two can be held
// against each other. A test mixes the steps below with steps of its own, which change the archive
// through the interface and `texts` to match.
#pragma once

#include "tests/support/engine.h"

#include <random>

namespace vesk::test {

class random_history {
public:
    enum class content { text, binary };

    using number = std::vector<int>;
    using step = std::function<void(random_history&)>;

    random_history(std::string workfile, content kind, unsigned seed);

    // Begins with a first revision, takes that many steps, each drawn from the list, and verifies.
    void run(int count, const std::vector<step>& steps);

    // Check in an edit: after the head, after any revision, or as a new branch even from a tip.
    void add_to_trunk();
    void add_anywhere();
    void add_new_branch();

    // Every revision of the map comes out of the archive exactly.
    void verify() const;

    std::size_t below(std::size_t limit);
    number any_revision();
    number head() const;
    bool is_tip(const number& revision) const;
    static std::string dotted(const number& revision);

    const std::string workfile;
    std::map<number, std::string> texts;

private:
    void add_after(const number& parent, bool new_branch);
    number next_after(const number& parent, bool new_branch) const;
    std::string some_content();
    std::string edited(std::string text);

    content kind_;
    std::mt19937 random_;
};

} // namespace vesk::test
