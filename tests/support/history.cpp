/*
 * Grows a random history of one file in an archive and in a map at the same time, then compares
 * them. Each step picks a parent, predicts the number the new revision will get, edits the
 * parent's text and checks it in. The map is ordered by the components of the numbers, and head
 * and is_tip depend on that order.
 */
#include "tests/support/history.h"

#include <algorithm>

namespace vesk::test {

// Every choice is drawn from this one generator, so the seed determines the sequence of draws.
random_history::random_history(std::string workfile_name, content kind, unsigned seed)
    : workfile(std::move(workfile_name)), kind_(kind), random_(seed)
{}

void random_history::run(int count, const std::vector<step>& steps)
{
    const std::string& first = texts[{1, 1}] = some_content() + some_content();
    ASSERT_EQ(put(workfile, first), VESK_OK);
    // Stops after the first step that fails, but still verifies what is there. The list of steps
    // must not be empty, or below would divide by zero.
    for (int taken = 0; taken < count && !::testing::Test::HasFailure(); ++taken)
        steps[below(steps.size())](*this);
    verify();
}

void random_history::add_to_trunk()
{
    add_after(head(), false);
}

void random_history::add_anywhere()
{
    add_after(any_revision(), false);
}

void random_history::add_new_branch()
{
    add_after(any_revision(), true);
}

void random_history::verify() const
{
    // Comparing inside EXPECT_TRUE keeps the texts, which can be long or binary, out of the
    // message; only the number is printed.
    for (const auto& [revision, text] : texts)
        EXPECT_TRUE(get(workfile, dotted(revision).c_str()) == text) << dotted(revision);
    EXPECT_TRUE(get(workfile) == texts.at(head()));
}

std::size_t random_history::below(std::size_t limit)
{
    return random_() % limit;
}

random_history::number random_history::any_revision()
{
    return std::next(texts.begin(), static_cast<std::ptrdiff_t>(below(texts.size())))->first;
}

random_history::number random_history::head() const
{
    return std::find_if(texts.rbegin(), texts.rend(),
                        [](const auto& each) { return each.first.size() == 2; })
        ->first;
}

bool random_history::is_tip(const number& revision) const
{
    return std::none_of(texts.upper_bound(revision), texts.end(), [&](const auto& later) {
        return later.first.size() == revision.size() &&
               std::equal(revision.begin(), revision.end() - 1, later.first.begin());
    });
}

std::string random_history::dotted(const number& revision)
{
    std::string text;
    for (const int component : revision)
        text += (text.empty() ? "" : ".") + std::to_string(component);
    return text;
}

void random_history::add_after(const number& parent, bool new_branch)
{
    // The number must be worked out before the map gets the new entry, which would count as a
    // successor or branch itself. Reading the revision back under this number shows that the
    // archive chose the same one.
    const number added = next_after(parent, new_branch);
    const std::string& text = texts[added] = edited(texts.at(parent));
    add_revision(workfile, text, dotted(parent).c_str(),
                 {.options = new_branch ? VESK_FLAGS{VESK_PUT_NEW_BRANCH} : 0});
    EXPECT_TRUE(get(workfile, dotted(added).c_str()) == text) << "new " << dotted(added);
}

random_history::number random_history::next_after(const number& parent, bool new_branch) const
{
    number next = parent;
    if (is_tip(parent) && !new_branch) {
        ++next.back();
        return next;
    }
    int highest_branch = 0;
    for (const auto& [revision, text] : texts)
        if (revision.size() > parent.size() &&
            std::equal(parent.begin(), parent.end(), revision.begin()))
            highest_branch = std::max(highest_branch, revision[parent.size()]);
    next.insert(next.end(), {highest_branch + 1, 0});
    return next;
}

// Lines repeat often and end in every way; bytes are anything but the start of a keyword.
std::string random_history::some_content()
{
    constexpr const char* line_ends[] = {"\n", "\n", "\r\n", "\r"};
    std::string made;
    if (kind_ == content::binary) {
        // Each draw is cut down to one byte. Dollar signs are removed afterwards, so the result
        // may be shorter than the length drawn, or empty.
        std::generate_n(std::back_inserter(made), below(3000), [&] { return random_(); });
        std::erase(made, '$');
    } else {
        for (std::size_t lines = below(30); lines > 0; --lines)
            made += "line " + std::to_string(below(40)) + line_ends[below(std::size(line_ends))];
    }
    return made;
}

// Now and then the text is emptied, or left as it is.
std::string random_history::edited(std::string text)
{
    if (below(12) == 0)
        return "";
    for (std::size_t edits = below(4); edits > 0; --edits) {
        const std::size_t at = below(text.size() + 1);
        // Cuts up to a third of the text. The added 1 keeps the limit above zero when the text is
        // empty.
        const std::string cut = text.substr(at, below(text.size() / 3 + 1));
        text.erase(at, cut.size());
        // Half the time the piece cut out is moved to another place, otherwise new content goes
        // in.
        text.insert(below(text.size() + 1), below(2) ? cut : some_content());
    }
    return text;
}

} // namespace vesk::test
