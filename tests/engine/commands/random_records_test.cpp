// Random changes of every kind, with what the archive says about each revision checked against a
// map in memory.
#include "tests/support/engine.h"

#include <random>
#include <set>

namespace vesk::test {
namespace {

struct revision_facts {
    std::string text;
    std::string description;
    std::string attribute; // the value of "key"
    std::set<std::string> labels;
    std::set<std::string> lockers;

    auto tied() const { return std::tie(text, description, attribute, labels, lockers); }
};

using archive_facts = std::map<std::string, revision_facts>;

std::string attribute_of(const std::string& revision)
{
    char entry[200];
    if (VeskGetExtRevAttribute(VESK_NO_HANDLE, "a.c", revision.c_str(), "key", entry, sizeof entry))
        return "";
    return {entry + 2 + sizeof "key", entry + 2 + entry[0]};
}

archive_facts read_archive()
{
    REVTREENODE* list = nullptr;
    EXPECT_EQ(VeskRevTreeInfo(VESK_NO_HANDLE, "a.c", &list, 1), VESK_OK);
    archive_facts found;
    revision_facts* current = nullptr;
    for (const REVTREENODE* node = list; node; node = node->next) {
        const std::string text = reinterpret_cast<const char*>(node) + offsetof(REVTREENODE, text);
        if (node->kind & VESK_NODE_REVISION)
            current = &(found[text] = {get("a.c", text.c_str()), "", attribute_of(text)});
        else if (node->kind == VESK_NODE_DESCRIPTION)
            current->description = text.substr(0, text.find('\r'));
        else if (node->kind == VESK_NODE_VERSION)
            current->labels.insert(text);
        else if (node->kind == VESK_NODE_LOCKER)
            current->lockers.insert(text);
    }
    VeskRevTreeInfo(VESK_NO_HANDLE, nullptr, &list, 0);
    return found;
}

class random_changes {
public:
    explicit random_changes(unsigned seed) : random_(seed) { check_in(nullptr, {}); }

    void step()
    {
        auto& [number, facts] = *std::next(model_.begin(), below(model_.size()));
        const unsigned choice = below(7);
        if (choice < 2 && facts.lockers.empty())
            check_in(number.c_str(), facts.text);
        else if (choice == 2)
            remove(number);
        else if (choice == 3)
            describe(number, facts);
        else if (choice == 4)
            EXPECT_EQ(logfile_compress("a.c", below(2), 0, 0), VESK_OK);
        else
            change_through_handle();

        const archive_facts found = read_archive();
        ASSERT_EQ(found.size(), model_.size());
        for (const auto& [each, expected] : model_)
            ASSERT_EQ(found.at(each).tied(), expected.tied()) << each;
    }

private:
    unsigned below(std::size_t limit) { return random_() % limit; }
    std::string word() { return std::string(1 + below(40), static_cast<char>('a' + below(26))); }

    void check_in(const char* parent, std::string text)
    {
        text.insert(below(text.size() + 1), word() + '\n');
        const std::string description = word();
        ASSERT_EQ(parent ? lock("a.c", parent, "cy") : VESK_OK, VESK_OK);
        ASSERT_EQ(put("a.c", text, {.user = "cy", .description = description.c_str()}), VESK_OK);
        for (const auto& [number, facts] : read_archive())
            model_.try_emplace(number, revision_facts{text, description});
    }

    void remove(const std::string number)
    {
        if (model_.size() == 1)
            return;
        const auto next = model_.upper_bound(number);
        const bool has_branch = next != model_.end() && next->first.starts_with(number + '.');
        const int expected = !model_[number].lockers.empty() ? VESK_E_LOCKED_REVISION
                             : has_branch                    ? VESK_E_BRANCH_REVISION
                                                             : VESK_OK;
        EXPECT_EQ(VeskDeleteRevision(VESK_NO_HANDLE, "a.c", number.c_str(), 0), expected) << number;
        if (expected == VESK_OK)
            model_.erase(number);
    }

    void describe(const std::string& number, revision_facts& facts)
    {
        facts.description = word();
        VESK_CHANGE_REQUEST request{};
        request.revision = number.c_str();
        request.change_desc = facts.description.c_str();
        EXPECT_EQ(ModifyLogfile("a.c", nullptr, &request, 0, 0), VESK_OK);
    }

    // Several changes, which are then committed or cancelled together.
    void change_through_handle()
    {
        const archive_facts before = model_;
        const ARCHIVEHANDLE handle = open_for_update("a.c");
        for (unsigned count = 1 + below(4); count > 0; --count) {
            auto& [number, facts] = *std::next(model_.begin(), below(model_.size()));
            EXPECT_EQ(change_one_thing(handle, number.c_str(), facts), VESK_OK);
        }
        const bool cancel = below(4) == 0;
        EXPECT_EQ(cancel ? VeskCancelUpdate(handle) : VeskCloseArchive(handle), VESK_OK);
        if (cancel)
            model_ = before;
    }

    int change_one_thing(ARCHIVEHANDLE handle, const char* number, revision_facts& facts)
    {
        const unsigned choice = below(3);
        if (choice == 0) {
            const std::string label = "v" + std::to_string(below(4));
            for (auto& [each, other] : model_)
                other.labels.erase(label);
            facts.labels.insert(label);
            return VeskAssignVersion(handle, nullptr, label.c_str(), number, VESK_VERSION_MOVE);
        }
        if (choice == 1) {
            facts.attribute = below(4) == 0 ? "" : word();
            const std::string body = std::string("key") + '\0' + facts.attribute;
            const std::string entry = std::string{static_cast<char>(body.size()), '\0'} + body;
            return VeskPutExtRevAttribute(handle, nullptr, number, entry.data(), 1);
        }
        if (facts.lockers.erase("ann"))
            return VeskUnLockRevision(handle, nullptr, number, "ann");
        facts.lockers.insert("ann");
        return VeskLockRevision(handle, nullptr, number, nullptr);
    }

    std::mt19937 random_;
    archive_facts model_;
};

using random_records = engine_test;

TEST_F(random_records, every_revision_keeps_its_text_description_attribute_labels_and_locks)
{
    unsigned seed = 0;
    for (const std::string directives :
         {"", "NOARCHIVEWORK\n", "COMPRESSDELTA\nCOMPRESSWORKIMAGE\n", "NOGENERATEDELTA\n"}) {
        SCOPED_TRACE(directives);
        configure("MULTILOCK USER\n" + directives + "NOTRANSLATE\n");
        std::filesystem::remove("a.c_v");
        random_changes work(++seed);
        for (int step = 0; step < 60; ++step)
            ASSERT_NO_FATAL_FAILURE(work.step()) << "step " << step;
    }
}

} // namespace
} // namespace vesk::test
