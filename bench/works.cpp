/*
 * Defines each work as three steps: one builds the files and archives, one does what is timed, and
 * one checks the outcome. The steps share no memory, since each runs in its own process; they meet
 * only in files with agreed names, such as "expected", "oldest" and "report", and in lists and
 * texts that are built again from the job. The checks remove what they have read, which is what
 * lets a work that leaves its archive unchanged be timed again.
 */
#include "bench/works.h"

#include "bench/texts.h"

namespace vesk::bench {
namespace {

namespace fs = std::filesystem;

// The numbers of files, revisions and edits are scaled by the job, as are the large and huge
// sizes. file_bytes and revision_bytes are not, so that a growth row varies only the number of
// files or revisions.
constexpr std::size_t file_count = 500;
constexpr std::size_t file_bytes = 16'000;
constexpr std::size_t revision_count = 1000;
constexpr std::size_t revision_bytes = 100'000;
constexpr std::size_t edit_count = 2000;
constexpr std::size_t large_bytes = 20'000'000;
constexpr std::size_t huge_bytes = 300'000'000;

const std::string file = "text.txt";

// Also removes the file, so that it can be checked out again.
void expect_text(const std::string& name, std::string_view expected)
{
    // The comparison comes first, so a file with the wrong text is not removed by this call.
    require(read_text(name) == expected, name + " has the wrong text");
    fs::remove(name);
}

void expect_in_report(const std::string& text)
{
    require(read_text("report").find(text) != text.npos, "the report lacks " + text);
    fs::remove("report");
}

// Many small files. A copy of each stays in "expected".

names many_files(const job& job)
{
    // The names follow from the job alone, so every step arrives at the same list: a shrink of 10
    // gives file0.txt to file49.txt.
    names files;
    while (files.size() < job.scaled(file_count))
        files.push_back("file" + std::to_string(files.size()) + ".txt");
    return files;
}

void write_with_copy(const std::string& name, std::string_view text)
{
    // This does nothing when the directory is already there, as it is from the second file on.
    fs::create_directory("expected");
    write_text(name, text);
    write_text("expected/" + name, text);
}

void write_many(const job& job)
{
    const std::string all = source_text(job.scaled(file_count) * file_bytes);
    std::size_t start = 0;
    std::size_t share = 0;
    for (const std::string& name : many_files(job)) {
        // Each file ends with the first line that reaches its share. If that line ends at byte
        // 16,020, the next file starts there and runs to the first line end at or after 32,000, so
        // the excess does not add up. The text is at least as long as all shares and ends in a
        // newline, so the search finds one.
        const std::size_t end = all.find('\n', (share += file_bytes) - 1) + 1;
        write_with_copy(name, all.substr(start, end - start));
        start = end;
    }
}

void add_many(const job& job)
{
    job.with.add(many_files(job));
}

void edit_many(const job& job)
{
    write_many(job);
    add_many(job);
    // The check-in may have taken the working files away, and the edit below reads them. It also
    // replaces the copies in "expected", so the check is against the second revision.
    job.with.lock(many_files(job));
    for (const std::string& name : many_files(job))
        write_with_copy(name, edited(read_text(name), 1));
}

void remove_many(const job& job)
{
    // Some tools leave the working files after a check-in and some remove them. fs::remove accepts
    // both.
    for (const std::string& name : many_files(job))
        fs::remove(name);
}

void expect_many(const job& job)
{
    for (const std::string& name : many_files(job))
        expect_text(name, read_text("expected/" + name));
}

void expect_many_stored(const job& job)
{
    // Without this, files left over from the check-in could pass for the result of the check-out.
    remove_many(job);
    job.with.check_out(many_files(job));
    expect_many(job);
}

// One file with a long history. Its first text stays in "oldest".

void start_history(const job& job, std::string_view text)
{
    write_text("oldest", text);
    write_text(file, text);
    job.with.add({file});
    job.with.lock({file});
}

void extend_history(const job& job)
{
    std::string text = read_text(file);
    // The timed part of long_history includes making and writing each text, which is the same work
    // for every tool.
    for (std::size_t number = 0; number < job.scaled(revision_count); ++number) {
        revise(text, number);
        write_text(file, text);
        job.with.check_in_and_lock({file});
    }
}

void make_history(const job& job)
{
    start_history(job, source_text(revision_bytes));
    extend_history(job);
    // The last check-in leaves the file in place. Without it, whatever `verify` reads must come
    // from the check-out.
    fs::remove(file);
}

void get_oldest(const job& job)
{
    job.with.check_out_oldest(file);
}

void expect_oldest(const job& /*job*/)
{
    expect_text(file, read_text("oldest"));
}

// Asks for the first revision after a newer one has gone in, and so shows that the check-in kept
// the older text within reach.
void expect_oldest_stored(const job& job)
{
    fs::remove(file);
    get_oldest(job);
    expect_oldest(job);
}

// One large text, with many edits.

std::string large_text(const job& job)
{
    return (job.repeated_lines ? repeated_text : source_text)(job.scaled(large_bytes));
}

void edit_large(const job& job)
{
    start_history(job, large_text(job));
    // Size and edits shrink together, so the edits stay about as dense: one for every 10,000
    // bytes, at full size or at a tenth.
    write_text(file, edited(read_text(file), job.scaled(edit_count)));
}

void write_three(const job& job)
{
    const std::string base = large_text(job);
    write_text("base.txt", base);
    // Both sides start from the same base, and their edits fall on different lines, so the merge
    // has no conflict to report.
    write_text("mine.txt", extended(base, job.scaled(edit_count), {0}));
    write_text("theirs.txt", extended(base, job.scaled(edit_count), {1}));
}

} // namespace

// Not repeatable, because the timed step itself creates the archives; a second run would no longer
// be a first check-in.
const work first_check_in = {write_many, add_many, expect_many_stored};

const work edit_check_in = {edit_many, [](const job& job) { job.with.check_in(many_files(job)); },
                            expect_many_stored};

const work check_out_all = {
    .prepare =
        [](const job& job) {
            edit_many(job);
            job.with.check_in(many_files(job));
            remove_many(job);
        },
    .timed = [](const job& job) { job.with.check_out(many_files(job)); },
    .verify = expect_many,
    .repeatable = true,
};

const work long_history = {[](const job& job) { start_history(job, source_text(revision_bytes)); },
                           extend_history, expect_oldest_stored};

// Repeatable, since the check-out leaves the archive's text alone and expect_oldest removes the
// file it wrote.
const work oldest_check_out = {make_history, get_oldest, expect_oldest, true};

const work history_report = {
    .prepare = make_history,
    .timed = [](const job& job) { job.with.log(file); },
    .verify =
        [](const job& job) {
            // The first check-in makes 1.1 and each later one adds a number, so 1,000 of them end
            // at 1.1001 and the report must also list 1.1000.
            expect_in_report(" 1." + std::to_string(job.scaled(revision_count)));
        },
    .repeatable = true,
};

const work large_check_in = {edit_large, [](const job& job) { job.with.check_in({file}); },
                             expect_oldest_stored};

const work large_check_out = {
    .prepare =
        [](const job& job) {
            edit_large(job);
            job.with.check_in({file});
        },
    .timed = get_oldest,
    .verify = expect_oldest,
    .repeatable = true,
};

const work large_comparison = {
    .prepare =
        [](const job& job) {
            write_text("oldest", large_text(job));
            write_text(file, edited(read_text("oldest"), job.scaled(edit_count)));
        },
    .timed = [](const job& job) { job.with.compare("oldest", file); },
    .verify = [](const job&) { expect_in_report("// edit"); },
    .repeatable = true,
};

// Not repeatable, as the result overwrites mine.txt. The expected text is built from the base with
// both sides' edits at once.
const work large_merge = {
    .prepare = write_three,
    .timed = [](const job& job) { job.with.merge("base.txt", "mine.txt", "theirs.txt"); },
    .verify =
        [](const job& job) {
            expect_text("mine.txt",
                        extended(read_text("base.txt"), job.scaled(edit_count), {0, 1}));
        },
};

const work huge_round_trip = {
    .prepare =
        [](const job& job) {
            const std::string text = source_text(job.scaled(huge_bytes));
            write_with_copy(file, text);
            write_with_copy("newer", edited(text, job.scaled(edit_count)));
        },
    .timed =
        [](const job& job) {
            job.with.add({file});
            job.with.lock({file});
            // Renaming puts the second text in place without copying 300 MB inside the timed step.
            // The later rename moves the newest revision aside, so that the oldest can be checked
            // out under the same name and both can be verified.
            fs::rename("newer", file);
            job.with.check_in({file});
            job.with.check_out({file});
            fs::rename(file, "newer");
            get_oldest(job);
        },
    .verify =
        [](const job&) {
            for (const std::string& name : names{file, "newer"})
                expect_text(name, read_text("expected/" + name));
        },
};

} // namespace vesk::bench
