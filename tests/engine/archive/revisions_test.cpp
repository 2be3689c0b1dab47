/*
 * Checks how revision numbers are read, ordered, looked up, selected by ranges and handed out for
 * new revisions. The tests that need an archive build its bytes from lists of numbers and name or
 * lock records, load it through the fixture and compare tables of input with expected results. A
 * load replaces the archive of the load before, so tables whose header varies load again for each
 * case.
 */
#include "engine/archive/revisions/rev_spec.h"
#include "engine/framework/errors.h"
#include "tests/engine/archive/store_fixture.h"

namespace vesk::test {
namespace {

using bytes::named;

class revisions : public store_test {
protected:
    // The names take awkward forms: rel-1 looks like an offset, 7up like a number and a*b like a
    // range, none points at a branch without revisions, and qa has two records with different
    // values. Branch 1.1.2 is left out, so 1.1 has a gap between its branches 1 and 3.
    arc_context& history(const std::string& header = "", read_scope scope = read_scope::head)
    {
        return load(
            bytes::archive_of(
                {"1.0", "1.1", "1.1.1.0", "1.1.1.1", "1.1.1.0.1.0", "1.1.3.0", "1.2", "2.0", "2.1"},
                header + named('S', "rel-1", "1.1") + named('S', "side", "1.1.1") +
                    named('S', "7up", "1.2") + named('S', "a*b", "1.0") + named('S', "qa", "1.0") +
                    named('S', "trunk", "1") + named('S', "none", "1.2.1") +
                    named('^', "qa", "2.0")),
            scope);
    }

    // Lets one table column hold either a revision or an error, since both are compared as text.
    static std::string code(result error) { return "error " + std::to_string(error); }
};

TEST_F(revisions, numbers_are_read_strictly_and_ordered_by_value)
{
    // An empty part counts as 0, so 1..02 becomes 1.0.2, and a lone 3 gains a second part.
    const std::pair<const char*, const char*> readable[] = {
        {"3", "3.0"}, {"1.2.3", "1.2.3"}, {"1..02", "1.0.2"}, {"65535.65535", "65535.65535"}};
    for (const auto& [text, canonical] : readable)
        EXPECT_EQ(rev_to_string(number(text)), canonical);
    // Cut to 16 bits 65537 would become 1, as would 4294967297 cut to 32, so the range must be
    // checked before a part is narrowed.
    for (const std::string& bad :
         std::vector<std::string>{"1.a", "1.65537", "1.4294967297", "1 ", std::string(127, '.')})
        EXPECT_FALSE(rev_from_string(bad)) << bad;

    // The first byte counts those that follow, 8 for four parts, and 258 is stored as 01 02, high
    // byte first.
    EXPECT_EQ(number("1.3.1.258").stored(), hex("08 0001 0003 0001 0102"));
    EXPECT_LT(number("1.9"), number("1.10"));
    // Compared as signed bytes, 128 would come before 127.
    EXPECT_LT(number("1.127"), number("1.128"));
    // A number with fewer parts sorts first, whatever the parts are.
    EXPECT_LT(number("9.9"), number("1.0.1.0"));
}

TEST_F(revisions, specifications_are_resolved)
{
    const std::pair<const char*, std::string> cases[] = {
        {"", "2.1"},
        {"2", "2.0"},
        {"1.1.1", "1.1.1.1"},
        {"9.9", "9.9"},
        {"side", "1.1.1.1"},
        {"trunk", "1.2"},
        {"qa", "2.0"},
        {"\1qa", "1.0"},
        {"\\7up", "1.2"},
        {"rel-1", "1.1"},
        {"rel-1-1", "1.0"},
        {"1.1+2", "2.0"},
        {"-1", "2.0"},
        {"1.2-#", "1.0"},
        {"1.0+#-1", "2.0"},
        {"side-#", "1.1.1.0"},
        {"1.1.1.0+#", "1.1.1.1"},
        {"side-2", code(gen_err::no_revision)},
        {"1.0+5", code(gen_err::no_revision)},
        {"1.0+4294967297", code(gen_err::no_revision)},
        {"1.2.1", code(gen_err::no_revision)},
        {"none", code(gen_err::no_version)},
        {"other+1", code(gen_err::no_version)},
        {"\2side", code(gen_err::no_group)},
        {"\3side", code(gen_err::bad_revision)},
        {"7up", code(gen_err::bad_revision)},
        {"1.1-#1", code(gen_err::bad_revision)},
        {"1.1+", code(gen_err::bad_revision)},
    };
    for (const auto& [text, expected] : cases) {
        const auto found = rev_lookup_spec(history(), text, spec_kind::any);
        EXPECT_EQ(found ? rev_to_string(*found) : code(found.error()), expected) << text;
    }
    EXPECT_EQ(*rev_lookup_spec(history(), "side", spec_kind::any, branch_rule::keep),
              number("1.1.1"));
    // The specification alone resolves to 9.9 in the table above; it is the search for its node
    // that fails.
    EXPECT_EQ(rev_lookup_node(history(), "9.9", spec_kind::any).error(), gen_err::no_revision);
    EXPECT_EQ(rev_lookup_spec(load(bytes::archive({})), "", spec_kind::any).error(),
              gen_err::no_revision);
}

TEST_F(revisions, ranges_select_revisions)
{
    const std::pair<std::optional<std::string_view>, std::string> cases[] = {
        {std::nullopt, "1.0 1.1 1.1.1.0 1.1.1.1 1.1.1.0.1.0 1.1.3.0 1.2 2.0 2.1 "},
        {"", "2.1 "},
        {"*", "1.0 1.1 1.2 2.0 2.1 "},
        {"*1.1", "1.0 1.1 "},
        {"*1.1.1.1", "1.1.1.0 1.1.1.1 "},
        {"1.1*", "1.1 1.2 "},
        {"2.0*1.2", "1.2 2.0 "},
        {"1.1.1.0*+", "1.1.1.0 1.1.1.1 1.1.1.0.1.0 "},
        {"1.1+", "1.1 1.1.1.0 1.1.1.1 1.1.1.0.1.0 1.1.3.0 "},
        {"1.1.1", "1.1.1.0 1.1.1.1 "},
        {"a\\*b*rel-1", "1.0 1.1 "},
        {"qa", "1.0 "},
        {"\\qa", "2.0 "},
        {"2.1-1", "2.0 "},
        {"1.0*1.5", code(VESK_E_NO_REVISION)},
        {"1.2.1", code(VESK_E_NO_REVISION)},
        {"other", code(gen_err::no_version)},
        {"1.0*1.1.1.0", code(VESK_E_BAD_REVISION)},
        {"1.1.1.0*1.1.3.0", code(VESK_E_BAD_REVISION)},
        {"1.1.1*1.1.1.1", code(VESK_E_BAD_REVISION)},
        {"1.1.1.0*side", code(VESK_E_BAD_REVISION)},
    };
    for (const auto& [text, expected] : cases) {
        arc_context& archive = history();
        const auto range = rev_parse_range(archive, text);
        std::string selected = range ? "" : code(range.error());
        // The walk follows the file, so 2.0*1.2 is expected as 1.2 and then 2.0.
        for (const rev_node* each : archive.tree.in_file_order())
            if (range && rev_in_range(each->number, *range))
                selected += rev_to_string(each->number) + ' ';
        EXPECT_EQ(selected, expected) << text.value_or("no text");
    }
}

TEST_F(revisions, the_next_number_continues_a_line_or_starts_a_branch)
{
    const std::string head_locked = bytes::lock("jo", "2.1", "2.2");
    // 1.2 already has a successor, 2.0, so it gets a branch. 1.1 gets branch 4, one past its
    // highest, and the gap at 2 stays open. Jo's lock on 2.1 reserves 2.2, which forces a branch
    // unless locks are counted, and then 2.3 is next.
    const struct {
        const char* after;
        std::string header;
        numbering_options options;
        const char* expected;
    } cases[] = {
        {"2.1", "", {}, "2.2"},
        {"1.1.1.1", "", {}, "1.1.1.2"},
        {"1.2", "", {}, "1.2.1.0"},
        {"1.1", "", {}, "1.1.4.0"},
        {"1.1.1.0", "", {}, "1.1.1.0.2.0"},
        {"2.1", "", {.force_branch = true}, "2.1.1.0"},
        {"2.1", head_locked, {}, "2.1.1.0"},
        {"2.1", head_locked, {.count_locks = true}, "2.3"},
        {"2.1", head_locked + bytes::lock("al", "2.1", "2.1.1.0"), {}, "2.1.2.0"},
    };
    for (const auto& each : cases) {
        arc_context& archive = history(each.header);
        EXPECT_EQ(rev_next_number(archive, node(archive, each.after), each.options),
                  number(each.expected));
    }

    arc_context& branched = load(bytes::archive_of({"1.1.1.0", "1.1"}), read_scope::head);
    EXPECT_EQ(rev_next_number(branched, *rev_head(branched), {.force_branch = true}),
              number("1.1.2.0"));
    arc_context& full = load(bytes::archive_of({"1.65535"}));
    EXPECT_EQ(attempt([&] { rev_next_number(full, *rev_head(full)); }), VESK_E_INTERNAL);
}

// A lock that could reserve no number is read all the same, without one.
TEST_F(revisions, no_number_is_left_after_the_last_branch_number)
{
    arc_context& archive =
        load(bytes::archive_of({"1.1", "1.1.65535.0", "1.2"}, named('R', "jo", "1.1")));
    EXPECT_EQ(archive.locks[0].target, rev_num());
    const rev_node& last_branched = node(archive, "1.1");
    // Running out of branch numbers gives an empty result here, while the checked call below
    // aborts.
    EXPECT_EQ(rev_next_number(archive, last_branched), std::nullopt);
    EXPECT_EQ(rev_next_number(archive, *rev_head(archive), {.force_branch = true}),
              number("1.2.1.0"));
    EXPECT_EQ(attempt([&] { rev_next_number_checked(archive, last_branched); }), VESK_E_INTERNAL);
}

TEST_F(revisions, the_base_of_a_pending_branch_is_followed_by_a_branch)
{
    settings.baseVers = "base";
    settings.branchVers = settings.defVers = "mine";
    // While both names stand for 2.1 the branch is still to come, so 2.1 gets 2.1.1.0. Once mine
    // names a branch, the head continues as 2.2.
    for (const auto& [mine, expected] : {std::pair{"2.1", "2.1.1.0"}, {"1.1.1", "2.2"}}) {
        arc_context& archive = history(named('S', "base", "2.1") + named('S', "mine", mine));
        EXPECT_EQ(rev_next_number(archive, *rev_head(archive)), number(expected));
    }
}

TEST_F(revisions, a_new_node_is_linked_to_what_it_follows)
{
    const std::pair<const char*, const char*> placed[] = {
        {"3.0", "2.1"}, {"1.1.1.5", "1.1.1.1"}, {"1.1.2", "1.1"}, {"2.1.1.0", "2.1"}};
    arc_context& archive = history();
    // Parents and branch lists are found among the nodes in the tree, so the whole archive has to
    // be read first.
    log_extend_scope(archive, read_scope::everything);
    for (const auto& [added, parent] : placed) {
        EXPECT_EQ(archive.tree.parent_of(number(added))->number, number(parent));
        const rev_node& linked = *archive.tree.insert(number(added)).node;
        // The first node of a branch has no older one and hangs on its branch point instead.
        EXPECT_EQ((linked.older ? linked.older : linked.branch_point)->number, number(parent));
    }
    EXPECT_EQ(archive.tree.insert(number("1.2")).status, insertion::exists);
    EXPECT_EQ(archive.tree.insert(number("4.0.1.0")).status, insertion::no_parent);

    std::vector<int> branches;
    // Branch 2, added last, must land between 3 and 1, as the list runs from the highest number
    // down.
    for (const branch_link& branch : node(archive, "1.1").branches)
        branches.push_back(branch.number);
    EXPECT_THAT(branches, ElementsAre(3, 2, 1));
}

} // namespace
} // namespace vesk::test
