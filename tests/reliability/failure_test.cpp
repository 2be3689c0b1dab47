// Every file call, callback and allocation of an operation fails in turn.
#include "engine/services/files/block_cache.h"
#include "platform/testing/file_faults.h"
#include "tests/reliability/failing_allocation.h"
#include "tests/reliability/trial.h"
#include "tests/support/random_text.h"

#include <cerrno>

namespace vesk::test {
namespace {

using platform::testing::file_call;
using platform::testing::intercepted_files;
using platform::testing::open_descriptor_count;
using ::testing::IsEmpty;

enum class span { once, from_then_on };

// Counts the occasions for one kind of failure.
struct countdown {
    int point = 0;
    span lasting = span::once;
    int passed = 0;
    std::string first_victim; // for the report

    // Counts first, then compares: with point 3, once strikes at the third occasion alone,
    // from_then_on at the third, the fourth and so on.
    bool strikes() { return ++passed == point || (lasting == span::from_then_on && has_struck()); }
    // Also shows when a sweep is over: an operation with 40 occasions never reaches point 41.
    bool has_struck() const { return passed >= point; }
};

// Global because the allocation hook and the engine's callbacks are plain function pointers, which
// carry no state. try_at() assigns it anew for each trial, which also resets the count and the
// victim.
countdown fault;

// ---- The kinds of failure: each runs the operation under its own

template <int Error>
int with_failing_files(const operation& work)
{
    const intercepted_files files([](const file_call& call) {
        const bool strikes = fault.strikes();
        // True at the first strike alone, since the count goes on rising, so a lasting failure is
        // still reported by the call that began it.
        if (fault.passed == fault.point)
            fault.first_victim = std::string(call.name) + ' ' + std::string(call.path);
        return strikes ? Error : 0;
    });
    return work.run();
}

// Unlike the above, this leaves every call working that needs no room.
int with_filling_disk(const operation& work)
{
    const intercepted_files files([](const file_call&) {
        set_disk_full(fault.strikes());
        return 0;
    });
    const int code = work.run();
    set_disk_full(false);
    return code;
}

int with_cancelling_host(const operation& work)
{
    // The callbacks stay registered after this returns. The flag stops them from failing or
    // counting when the engine calls them during the later checks; it is static because lambdas
    // without captures can read it.
    static bool running;
    const auto yield = []() -> int16_t { return running && fault.strikes(); };
    const auto progress = [](int16_t, const char*) -> int16_t {
        return running && fault.strikes();
    };
    const auto changed = [](const char*, const char*, uint32_t, int16_t, int32_t) -> int16_t {
        return running && fault.strikes();
    };
    const auto question = [](const char*, int16_t, int32_t) -> int16_t {
        // Binds as (running && strikes) ? cancel : yes, so the host consents unless it is this
        // question's turn to fail.
        return running && fault.strikes() ? VESK_REPLY_CANCEL : VESK_REPLY_YES;
    };
    VeskRegisterCallback(VESK_CB_YIELD, VESK_PROCEDURE(+yield));
    VeskRegisterCallback(VESK_CB_DIFF_PROGRESS, VESK_PROCEDURE(+progress));
    VeskRegisterCallback(VESK_CB_ARCHIVE_CHANGED, VESK_PROCEDURE(+changed));
    VeskRegisterCallback(VESK_CB_QUESTION, VESK_PROCEDURE(+question));
    running = true;
    const int code = work.run();
    running = false;
    return code;
}

int with_failing_allocations(const operation& work)
{
    // The hook is taken away right after run(), because the checks allocate too. strikes() itself
    // only counts, so it meets the hook's ban on allocating.
    allocation_fails = [] { return fault.strikes(); };
    const int code = work.run();
    allocation_fails = nullptr;
    return code;
}

struct hazard {
    const char* name;
    int (*run)(const operation&);
    span lasting;
    bool blocks_clean_up = false; // not even a file's removal or restoration works
};

// ---- The promise

class failure : public trial_test {
protected:
    // A process can start the engine only once. Otherwise it lives through all the failures, which
    // is faster, and shows the sanitizer what they leak.
    void try_everywhere(std::initializer_list<hazard> hazards) const
    {
        for (const hazard& each : hazards)
            for_every_point(each.name, [&](int point) {
                const auto trial = [&] { return try_at(each, point); };
                return site().cold ? in_child(trial) : trial();
            });
    }

private:
    bool try_at(const hazard& each, int point) const
    {
        // Counted before the operation and compared right after it, so a descriptor left open on
        // an error path shows in the very trial that leaks it.
        const int descriptors = open_descriptor_count();
        fault = {point, each.lasting};
        const int code = each.run(work());
        SCOPED_TRACE(fault.first_victim + " answered " + std::to_string(code));
        EXPECT_EQ(open_descriptor_count(), descriptors);
        EXPECT_THAT(xio.slots, ::testing::Each(::testing::IsNull()));

        const folder_image now = take_image();
        expect_nothing_lost(now);
        if (code == VESK_OK)
            expect_whole_work(now);
        if (each.blocks_clean_up) {
            // Where removal itself fails, leftovers are excused and cleared by hand, so that the
            // work can go on.
            for (const std::string& name : strays(now))
                std::filesystem::remove(name);
        } else {
            EXPECT_THAT(strays(now), IsEmpty());
            expect_whole_journal(now);
        }
        // A store that is neither old nor new passes only if it is updated in place and the
        // failure also blocks its restoration; a single failed call must still leave it whole.
        if (is_old(now, work().store) || is_new(now, work().store))
            expect_work_to_go_on(now);
        else
            EXPECT_TRUE(site().in_place() && each.blocks_clean_up) << "the store is damaged";
        return fault.has_struck();
    }

    // A file that could not be deleted, and a journal that could not be written, are only reported.
    void expect_whole_work(const folder_image& now) const
    {
        // Scenarios that expect a refusal fail here when a fault turns it into success.
        EXPECT_EQ(work().answer, VESK_OK);
        for (const auto& [name, image] : new_files)
            EXPECT_TRUE(name == the_journal || (now.contains(name) && now.at(name) == image))
                << name << " is not the new one";
    }

    // Lines may be missing, but none may be torn, foreign or repeated more often than in the full
    // journal.
    void expect_whole_journal(const folder_image& now) const
    {
        if (!is_old(now, the_journal)) {
            EXPECT_THAT(lines_of(now.at(the_journal).content),
                        ::testing::IsSubsetOf(lines_of(new_files.at(the_journal).content)));
        }
    }
};

TEST_P(failure, of_any_file_call_loses_nothing)
{
    // A lasting error hits removals as well, hence the last flag. A full disk does not, so there
    // the folder must end up without strays.
    try_everywhere({{"ENOSPC once", with_failing_files<ENOSPC>, span::once},
                    {"EIO once", with_failing_files<EIO>, span::once},
                    {"ENOSPC from then on", with_failing_files<ENOSPC>, span::from_then_on, true},
                    {"EIO from then on", with_failing_files<EIO>, span::from_then_on, true},
                    {"disk filling up", with_filling_disk, span::from_then_on}});
}

TEST_P(failure, of_any_callback_loses_nothing)
{
    try_everywhere({{"cancel once", with_cancelling_host, span::once},
                    {"cancel from then on", with_cancelling_host, span::from_then_on}});
}

TEST_P(failure, of_any_allocation_loses_nothing)
{
    try_everywhere({{"no memory once", with_failing_allocations, span::once},
                    {"no memory from then on", with_failing_allocations, span::from_then_on}});
}

INSTANTIATE_TEST_SUITE_P(, failure, ::testing::ValuesIn(scenarios().begin(), scenarios().end()),
                         ::testing::PrintToStringParamName());

} // namespace
} // namespace vesk::test
