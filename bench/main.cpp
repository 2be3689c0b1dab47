// Times Vesk and its yardsticks on the same work, and prints one table for each folder given.
// Usage: vesk_bench [--shrink=N] [--benchmark_repetitions=N] [--benchmark_filter=REGEX] FOLDER...
#include "bench/works.h"
#include "platform/testing/process.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

namespace vesk::bench {
namespace {

namespace fs = std::filesystem;
using platform::testing::child_process;

// A row without yardsticks shows growth: it compares the work with a tenth of itself.
struct row {
    std::string title;
    const work& measured;
    std::vector<const tool*> yardsticks; // the fastest counts
    double goal;                         // the highest ratio that meets it; 0 for none
    bool repeated_lines = false;
};

// Work that is linear in its size gives a ratio of 10 against a tenth of itself, and quadratic
// work gives 100. So 15 lets linear work cost half as much again before it misses.
constexpr double growth_goal = 15;

// The title is part of every benchmark's name, so no two may be the same. This lets edit_check_in,
// oldest_check_out and large_check_in stand in several rows, measured afresh for each.
const row rows[] = {
    {"first check-in of 500 files", first_check_in, {&rcs_tool}, 1.0},
    {"check-in of a small edit to each", edit_check_in, {&git_tool}, 0.7},
    {"check-out of all 500", check_out_all, {&rcs_tool, &git_tool}, 0.8},
    {"1,000 check-ins of one file", long_history, {&rcs_tool}, 0.1},
    {"check-out of the oldest", oldest_check_out, {&rcs_tool}, 1.0},
    {"full archive report", history_report, {&rcs_tool}, 0.7},
    {"check-in of 2,000 edits to 20 MB", large_check_in, {&rcs_tool}, 0.7},
    {"check-out of its earlier revision", large_check_out, {&rcs_tool}, 0.5},
    {"difference report of the two", large_comparison, {&diff_tool}, 1.0},
    {"three-way merge of that size", large_merge, {&git_tool}, 0.5},
    {"growth: files", edit_check_in, {}, growth_goal},
    {"growth: revisions read", oldest_check_out, {}, growth_goal},
    {"growth: text", large_check_in, {}, growth_goal},
    {"growth: text of one line repeated", large_check_in, {}, growth_goal, true},
    {"300 MB in twice and both out", huge_round_trip, {}, 0},
};

// Vesk at full size comes first, because print_row takes the front entry as Vesk's own figure. A
// growth row adds Vesk at ten times the shrink: with --shrink=2, its jobs are 1/2 and 1/20 of the
// work.
std::vector<job> jobs_of(const row& row, std::size_t shrink)
{
    std::vector<job> jobs{{vesk_tool, shrink, row.repeated_lines}};
    for (const tool* yardstick : row.yardsticks)
        jobs.push_back({*yardstick, shrink});
    if (row.goal == growth_goal)
        jobs.push_back({vesk_tool, shrink * 10, row.repeated_lines});
    return jobs;
}

// The key of a measurement, built once to register it and again to print it. The shrink tells the
// two jobs of a growth row apart, as in "Vesk 1/1" and "Vesk 1/10".
std::string name_of(const std::string& folder, const row& row, const job& job)
{
    return folder + ": " + row.title + ": " + job.with.name + " 1/" + std::to_string(job.shrink);
}

// The peak memory in kilobytes; nothing when the step failed.
std::optional<long> run_step(void (*step)(const job&), const job& job, const fs::path& directory)
{
    // Only the child changes its directory, so the parent's stays put, and each peak belongs to
    // one step. The exception has to become an exit code, since it cannot cross to the parent.
    child_process child([&] {
        try {
            fs::current_path(directory);
            step(job);
            return 0;
        } catch (const std::exception& failure) {
            std::fprintf(stderr, "%s\n", failure.what());
            return 1;
        }
    });
    return child.wait() == 0 ? std::optional(child.peak_kilobytes()) : std::nullopt;
}

// One directory serves all measurements in a folder, one after the other.
class workplace {
public:
    explicit workplace(const std::string& folder)
        : directory_(platform::testing::make_unique_directory(fs::absolute(folder) / "vesk-bench-"))
    {}
    workplace(const workplace&) = delete;
    ~workplace() { fs::remove_all(directory_); }

    void measure(benchmark::State& state, const work& work, const job& job, const std::string& name)
    {
        for ([[maybe_unused]] const auto round : state) {
            // Repetitions of a repeatable work use the directory as `verify` left it. A different
            // name in between means that another work has replaced the contents, so they are
            // prepared again.
            const bool ready = (work.repeatable && prepared_for_ == name) || prepare(work, job);
            prepared_for_ = name;
            // The clock covers the start and end of the child process as well as the step, for
            // every tool alike. Preparing and verifying stay outside it.
            const auto start = std::chrono::steady_clock::now();
            const auto peak = ready ? run_step(work.timed, job, directory_) : std::nullopt;
            const std::chrono::duration<double> taken = std::chrono::steady_clock::now() - start;
            state.SetIterationTime(taken.count());
            state.counters["kilobytes"] = static_cast<double>(peak.value_or(0));
            if (!peak || !run_step(work.verify, job, directory_)) {
                // SkipWithError does not leave a range-based loop by itself, hence the break.
                state.SkipWithError("failed");
                break;
            }
        }
    }

private:
    bool prepare(const work& work, const job& job) const
    {
        fs::remove_all(directory_);
        fs::create_directory(directory_);
        return run_step(work.prepare, job, directory_).has_value();
    }

    fs::path directory_;
    std::string prepared_for_;
};

class table : public benchmark::BenchmarkReporter {
public:
    bool failed() const { return failed_; }

    bool ReportContext(const Context& /*context*/) override { return true; }

    // The median follows the single runs, and takes their place.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // Without repetitions the only run stands. With runs of 10, 20 and 90 ms the entry ends at
        // 90, until the median makes it 20; the other aggregates are passed over. The key is
        // function_name because the full name carries suffixes for the iterations and the manual
        // time.
        for (const Run& run : runs) {
            const std::string& name = run.run_name.function_name;
            if (run.error_occurred) {
                std::fprintf(stderr, "%s failed\n", name.c_str());
                failed_ = true;
            } else if (run.run_type == Run::RT_Iteration || run.aggregate_name == "median") {
                figures_[name] = {run.GetAdjustedRealTime(), run.counters.at("kilobytes") / 1024};
            }
        }
    }

    void print(const std::string& folder, std::size_t shrink) const
    {
        std::printf(
            "\nIn %s:\n\n| %-34s | Vesk ms |  MB | Against |      ms |  MB | Ratio | Goal |\n"
            "|:--|--:|--:|:--|--:|--:|--:|--:|\n",
            folder.c_str(), "Work");
        for (const row& row : rows)
            print_row(folder, row, jobs_of(row, shrink));
    }

private:
    struct figure {
        double milliseconds;
        double megabytes;
    };

    void print_row(const std::string& folder, const row& row, const std::vector<job>& jobs) const
    {
        std::vector<std::pair<figure, const char*>> measured;
        for (const job& job : jobs)
            if (const auto found = figures_.find(name_of(folder, row, job));
                found != figures_.end())
                measured.emplace_back(found->second,
                                      &job.with == &vesk_tool ? "a tenth" : job.with.name);
        // A job that failed or was filtered out has no figure. The row is then left out whole, as
        // a ratio to the remaining jobs could name the wrong yardstick.
        if (measured.size() != jobs.size())
            return;
        const figure ours = measured.front().first;
        std::printf("| %-34s | %7.1f | %3.0f |", row.title.c_str(), ours.milliseconds,
                    ours.megabytes);
        // The search skips Vesk's own entry. When nothing follows it, the row has no yardstick and
        // its last columns stay blank.
        const auto best =
            std::min_element(measured.begin() + 1, measured.end(), [](auto& left, auto& right) {
                return left.first.milliseconds < right.first.milliseconds;
            });
        if (best == measured.end()) {
            std::puts(" | | | | |");
            return;
        }
        // With Vesk at 45 ms, rcs at 100 and git at 50, git counts: the ratio is 0.90 and misses a
        // goal of 0.8. The unrounded ratio decides, so 0.704 is printed as 0.70 and still misses
        // 0.7.
        const double ratio = ours.milliseconds / best->first.milliseconds;
        std::printf(" %-7s | %7.1f | %3.0f | %5.2f | %4.1f%s |\n", best->second,
                    best->first.milliseconds, best->first.megabytes, ratio, row.goal,
                    ratio > row.goal ? " missed" : "");
    }

    std::map<std::string, figure> figures_;
    bool failed_ = false;
};

bool measure_in(const std::string& folder, std::size_t shrink)
{
    workplace place(folder);
    // The benchmarks of the folder before refer to its workplace, which is gone by now.
    benchmark::ClearRegisteredBenchmarks();
    for (const row& row : rows)
        for (const job& job : jobs_of(row, shrink)) {
            const std::string name = name_of(folder, row, job);
            // The job is copied because the vector from jobs_of ends with this loop, before
            // anything runs. `place` and the static rows outlive the run, so references do for
            // them.
            const auto measure = [&place, &row, job, name](benchmark::State& state) {
                place.measure(state, row.measured, job, name);
            };
            benchmark::RegisterBenchmark(name.c_str(), measure)
                ->Iterations(1)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond);
        }
    table results;
    benchmark::RunSpecifiedBenchmarks(&results);
    results.print(folder, shrink);
    return !results.failed();
}

} // namespace
} // namespace vesk::bench

int main(int count, char** arguments)
{
    benchmark::Initialize(&count, arguments);
    // Set before any step starts, so that the child processes inherit it. Git then ignores the
    // settings of the user and the machine, which could change its speed.
    for (const char* name : {"GIT_CONFIG_GLOBAL", "GIT_CONFIG_SYSTEM"})
        vesk::platform::testing::set_environment(name, "/dev/null");
    for (const char* name : {"VCSID", "LOGNAME"})
        vesk::platform::testing::set_environment(name, "bench");

    constexpr std::string_view shrink_option = "--shrink=";
    std::size_t shrink = 1;
    bool right = true;
    // Arguments take effect in order, so a --shrink holds for the folders after it. `&=` does not
    // short-circuit: after a failure in one folder the next is still measured.
    for (const std::string& argument : vesk::bench::names(arguments + 1, arguments + count))
        if (argument.starts_with(shrink_option))
            shrink = std::stoul(argument.substr(shrink_option.size()));
        else
            right &= vesk::bench::measure_in(argument, shrink);
    return right ? 0 : 1;
}
