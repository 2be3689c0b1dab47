#include "engine/services/files/block_file.h"

#include "engine/services/files/file_replacement.h"
#include "engine/services/files/savepoint.h"
#include "platform/testing/file_faults.h"
#include "tests/support/scratch.h"

#include <cerrno>
#include <random>

namespace vesk::test {
namespace {

using namespace platform::testing;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr int block_size = 16;
constexpr int cached_blocks = 4;

// A cache so small that every few steps push a block out.
struct block_files : scratch_test {
    block_files() { xio_init(block_size, 0, cached_blocks); }
};

block_file scratch_file(std::string_view content = "", std::string_view directory = "")
{
    block_file file(xio_create_unique(directory, temporary_name_format, xio_flag::temporary));
    EXPECT_TRUE(xio_write(file.get(), content));
    xio_seek(file.get(), 0);
    return file;
}

std::string content_of(const block_file& file)
{
    std::string content(xio_size(file.get()), '?');
    EXPECT_EQ(xio_read_at(file.get(), 0, content.data(), content.size() + 1), std::ssize(content));
    return content;
}

// A block file beside a string that says what it has to hold.
struct modelled_file {
    void store(std::size_t position, const std::string& data)
    {
        if (data.empty())
            return;
        model.resize(std::max(model.size(), position + data.size()));
        model.replace(position, data.size(), data);
    }

    std::string part(std::size_t position, std::size_t length) const
    {
        return model.substr(std::min(position, model.size()), length);
    }

    block_file file;
    std::string model;
};

// `other` may be the file itself.
void random_step(std::mt19937& random, modelled_file& one, modelled_file& other)
{
    const xio_handle handle = one.file.get();
    const auto below = [&](std::size_t limit) { return static_cast<int>(random() % limit); };
    const int anywhere = below(one.model.size() % 300 + 40);
    const int position = below(3) == 0 ? anywhere / block_size * block_size : anywhere;
    std::string data(below(below(2) ? 6 : 80), '\0');
    std::generate(data.begin(), data.end(), [&] { return static_cast<char>(1 + below(255)); });
    ASSERT_EQ(xio_seek(handle, position), position);

    const int step = below(10);
    if (step < 4) {
        ASSERT_TRUE(xio_write(handle, data));
        one.store(position, data);
    } else if (step < 6) {
        const std::string expected = one.part(position, data.size());
        data.resize(xio_read(handle, data.data(), data.size()));
        ASSERT_EQ(data, expected);
    } else if (step < 7) {
        const std::string expected = one.part(position, 1);
        ASSERT_EQ(xio_read_byte(handle), expected.empty() ? -1 : expected[0] & 0xFF);
    } else if (step < 8) {
        ASSERT_TRUE(xio_truncate(handle));
        one.model.resize(position);
    } else {
        const int to = below(other.model.size() % 300 + 20);
        const std::string moved = one.part(position, data.size());
        ASSERT_EQ(xio_copy(handle, std::ssize(data), other.file.get(), to), std::ssize(moved));
        other.store(to, moved);
    }
    ASSERT_EQ(xio_size(handle), std::ssize(one.model));
}

TEST_F(block_files, random_work_on_files_that_share_the_cache_agrees_with_a_model)
{
    for (unsigned seed = 0; seed < 40; ++seed) {
        std::mt19937 random(seed);
        modelled_file files[] = {{block_file(xio_create("kept", 0))}, {scratch_file()}};
        for (int step = 0; step < 500; ++step) {
            const unsigned choice = random();
            ASSERT_NO_FATAL_FAILURE(random_step(random, files[choice & 1], files[choice >> 1 & 1]))
                << "seed " << seed << ", step " << step;
        }
        ASSERT_EQ(content_of(files[1].file), files[1].model);
        ASSERT_TRUE(files[0].file.close());
        ASSERT_EQ(read_file("kept"), files[0].model);
    }
    EXPECT_THAT(list_files(), ElementsAre("kept"));
}

TEST_F(block_files, a_savepoint_undoes_random_work_exactly)
{
    std::mt19937 random(1);
    modelled_file changed{block_file(xio_create("a", 0))};
    for (int round = 0; round < 200; ++round) {
        for (int step = 0; step < 3; ++step)
            ASSERT_NO_FATAL_FAILURE(random_step(random, changed, changed));
        const std::string before = changed.model;
        savepoint saved(changed.file.get(), scratch_file());
        for (int step = 0; step < 8; ++step)
            ASSERT_NO_FATAL_FAILURE(random_step(random, changed, changed));
        ASSERT_TRUE(saved.roll_back());
        ASSERT_EQ(content_of(changed.file), changed.model = before);
    }
}

TEST_F(block_files, three_hundred_megabytes_pass_through_a_scratch_file_intact)
{
    constexpr int pieces = 3000;
    ASSERT_TRUE(xio_init(4096, 0, 256)); // so that block numbers outgrow 16 bits
    const auto piece = [](int number) {
        return std::to_string(number) + std::string(104'857, static_cast<char>(number));
    };
    block_file source = scratch_file();
    for (int number = 0; number < pieces; ++number)
        ASSERT_TRUE(xio_write(source.get(), piece(number)));
    block_file copy(xio_create("big", 0));
    xio_seek(source.get(), 0);
    ASSERT_GE(xio_copy(source.get(), to_the_end, copy.get()), 300 << 20);
    ASSERT_TRUE(source.close() && copy.close());

    copy = block_file(xio_open("big", 0));
    for (int number = 0; number < pieces; ++number) {
        const std::string expected = piece(number);
        std::string found(expected.size(), '\0');
        xio_read(copy.get(), found.data(), found.size());
        ASSERT_TRUE(found == expected) << "piece " << number;
    }
    EXPECT_EQ(xio_read_byte(copy.get()), -1);
}

TEST_F(block_files, a_scratch_file_that_fits_in_the_cache_makes_no_file_call)
{
    std::vector<std::string> calls;
    const intercepted_files seen(recording(calls));
    block_file file = scratch_file(std::string(block_size * cached_blocks, 'x'));
    EXPECT_EQ(content_of(file).back(), 'x');
    EXPECT_TRUE(file.close());
    EXPECT_THAT(calls, IsEmpty());
}

// A file that is read on in small steps comes in by runs of blocks, which stop at a block that is
// cached already. Changes go back in runs as well, and the first blocks of a new file wait in the
// cache for them.
TEST_F(block_files, are_read_and_written_in_runs_of_blocks)
{
    ASSERT_TRUE(xio_init(block_size, 0, 64));
    std::string text(20 * block_size, '.');
    for (std::size_t at = 0; at < text.size(); ++at)
        text[at] = static_cast<char>('a' + at % 23);
    write_file("old", text);
    std::vector<std::string> calls;
    {
        block_file old(xio_open("old", xio_flag::read_write));
        const intercepted_files seen(recording(calls));
        ASSERT_TRUE(xio_write_at(old.get(), block_size, std::string(block_size, '1')));
        text.replace(block_size, block_size, block_size, '1');
        std::string read(text.size(), '?');
        for (std::size_t at = 0; at < text.size(); at += 4)
            ASSERT_EQ(xio_read_at(old.get(), at, &read[at], 4), 4);
        EXPECT_EQ(read, text);
        for (std::size_t at = 0; at < text.size(); at += 10)
            ASSERT_TRUE(xio_write_at(old.get(), at, std::string(10, '2')));
        EXPECT_TRUE(old.close());
    }
    EXPECT_THAT(calls, ElementsAre("read", "read", "read", "write", "write", "close"));
    EXPECT_EQ(read_file("old"), std::string(text.size(), '2'));

    calls.clear();
    block_file made(xio_create("new", 0));
    const intercepted_files seen(recording(calls));
    ASSERT_TRUE(xio_write(made.get(), std::string(3 * block_size, 'x')));
    for (int piece = 0; piece < 10; ++piece)
        ASSERT_TRUE(xio_write(made.get(), std::string(10, 'y')));
    EXPECT_EQ(content_of(made).substr(0, block_size), std::string(block_size, 'x'));
    EXPECT_TRUE(made.close());
    EXPECT_THAT(calls, ElementsAre("write", "close"));
    EXPECT_EQ(read_file("new"), std::string(3 * block_size, 'x') + std::string(100, 'y'));
}

TEST_F(block_files, a_scratch_file_takes_a_free_name_and_is_removed_from_anywhere)
{
    write_file("100%d/vesk0000.tmp", "someone else's");
    std::filesystem::create_symlink("../victim", "100%d/vesk0001.tmp");
    block_file file = scratch_file(std::string(200, 'x'), "100%d");
    EXPECT_THAT(list_files("100%d"), ElementsAre("vesk0000.tmp", "vesk0001.tmp", "vesk0002.tmp"));

    std::filesystem::current_path("100%d");
    EXPECT_TRUE(file.close());
    EXPECT_THAT(list_files(root), ElementsAre("100%d/vesk0000.tmp", "100%d/vesk0001.tmp"));
    EXPECT_EQ(read_file("vesk0000.tmp"), "someone else's");
}

TEST_F(block_files, a_failed_write_back_is_a_write_error_and_loses_nothing)
{
    const std::string text(block_size * cached_blocks, 'x');
    const block_file filling = scratch_file(text);
    const block_file late = scratch_file();
    {
        const intercepted_files full(failing("write", ENOSPC));
        EXPECT_FALSE(xio_write(late.get(), "y"));
        EXPECT_EQ(xio_error(), xio_errors::cant_write);
    }
    EXPECT_EQ(content_of(filling), text);
}

TEST_F(block_files, closing_reports_a_failed_write_or_close_and_frees_the_handle)
{
    for (const auto& [call, error] :
         {std::pair{"write", xio_errors::cant_write}, {"close", xio_errors::cant_close}}) {
        const xio_handle file = xio_create("a", 0);
        xio_write(file, "text");
        const intercepted_files faulty(failing(call, EIO));
        EXPECT_FALSE(xio_close(file));
        EXPECT_EQ(xio_error(), error);
        EXPECT_EQ(xio_size(file), -1);
        EXPECT_EQ(xio_error(), xio_errors::bad_handle);
    }
}

TEST_F(block_files, misuse_is_refused_with_its_reason)
{
    const auto reason = [](bool succeeded) { return succeeded ? xio_errors::none : xio_error(); };
    write_file("a", "text");
    EXPECT_EQ(reason(xio_init(block_size, 2, 1)), xio_errors::bad_init);
    // Blocks of no bytes, or no blocks at all. A large cache is taken, and only its minimum is
    // made.
    EXPECT_EQ(reason(xio_init(0, 0, 1)), xio_errors::bad_init);
    EXPECT_EQ(reason(xio_init(block_size, 0, 0)), xio_errors::bad_init);
    EXPECT_EQ(reason(xio_init(0xFFFF, 2, 0xFFFF)), xio_errors::none);
    EXPECT_EQ(xio_release_buffers(0), 2);
    ASSERT_TRUE(xio_init(block_size, 0, cached_blocks));
    EXPECT_EQ(reason(xio_open("missing", 0) != no_file), xio_errors::cant_open);
    EXPECT_EQ(reason(xio_open(".", 0) != no_file), xio_errors::cant_open);

    const xio_handle reader = xio_open("a", xio_flag::deny_write);
    EXPECT_EQ(reason(xio_write(reader, "x")), xio_errors::not_writable);
    EXPECT_EQ(reason(xio_truncate(reader)), xio_errors::not_writable);
    EXPECT_EQ(reason(xio_seek(reader, -1) >= 0), xio_errors::cant_seek);
    EXPECT_EQ(reason(xio_init(block_size, 0, 1)), xio_errors::bad_init);
    EXPECT_EQ(reason(xio_open("a", xio_flag::read_write | xio_flag::deny_all) != no_file),
              xio_errors::sharing_violation);

    for (int count = 1; count < 16; ++count)
        ASSERT_NE(xio_open("a", 0), no_file);
    EXPECT_EQ(reason(xio_create("a", 0) != no_file), xio_errors::no_slot);
    EXPECT_EQ(read_file("a"), "text");
    EXPECT_TRUE(xio_close_all());
    EXPECT_EQ(xio_release_buffers(-1), 0);
}

TEST_F(block_files, only_a_regular_file_is_opened)
{
    for (const unsigned flags : {0U, xio_flag::read_write}) {
        const served_pipe pipe("pipe", "text");
        for (const char* name : {"pipe", "/dev/null", "."}) {
            EXPECT_EQ(xio_open(name, flags), no_file) << name << ' ' << flags;
            EXPECT_EQ(xio_error(), xio_errors::cant_open);
        }
    }
}

TEST_F(block_files, a_pinned_block_stays_while_others_pass_through)
{
    const block_file file = scratch_file();
    char* pinned = xio_pin_block(file.get(), 0);
    std::string_view("abc").copy(pinned, 3);
    const block_file other = scratch_file(std::string(200, 'x'));
    EXPECT_EQ(xio_release_buffers(-1), -1);
    EXPECT_TRUE(xio_unpin_block(pinned, 3));
    EXPECT_FALSE(xio_unpin_block(pinned, 0));
    EXPECT_EQ(xio_error(), xio_errors::not_pinned);
    EXPECT_FALSE(xio_unpin_block("elsewhere", 0));
    EXPECT_EQ(xio_error(), xio_errors::not_a_block);
    EXPECT_EQ(content_of(file), "abc");
}

TEST_F(block_files, lines_end_by_their_rule_also_across_blocks)
{
    const auto lines = [](std::string_view text, std::size_t room, line_rule rule = {}) {
        const block_file file = scratch_file(text);
        std::vector<std::string> found;
        for (std::string line; xio_gets(file.get(), line, room, rule) > 0; line.clear())
            found.push_back(line);
        return found;
    };
    EXPECT_THAT(lines("fifteen letters\r\na\r\rb\n\nc", 99),
                ElementsAre("fifteen letters\r\n", "a\r", "\r", "b\n", "\n", "c"));
    EXPECT_THAT(lines("ab\r\ncdef", 3), ElementsAre("ab\r", "\n", "cde", "f"));
    EXPECT_THAT(lines("a\r\nb;c", 99, {.terminator = ';'}), ElementsAre("a\r\nb;", "c"));
    EXPECT_THAT(lines("a\x8Az", 99), ElementsAre("a\x8Az"));
    EXPECT_THAT(lines("a\x8Az", 99, {.eight_bit = false}), ElementsAre("a\x8A", "z"));
}

TEST_F(block_files, searching_and_comparing_keep_the_position)
{
    using enum compare_mode;
    const block_file file = scratch_file("..a hay nEEDLE, ne\xE5\x64le, needle");
    xio_seek(file.get(), 2);
    EXPECT_EQ(xio_search(file.get(), "needle", to_the_end, folded_7bit), 6);
    EXPECT_EQ(xio_search(file.get(), "needle", to_the_end, exact_7bit), 14);
    EXPECT_EQ(xio_search(file.get(), "needle", 28, exact), 22);
    EXPECT_EQ(xio_search(file.get(), "needle", 27, exact), -1);
    const comparison_outcome compared = xio_compare(file.get(), "a hat", exact);
    EXPECT_EQ(compared.difference, 'y' - 't');
    EXPECT_EQ(compared.equal, 4U);
    EXPECT_EQ(xio_tell(file.get()), 2);
}

} // namespace
} // namespace vesk::test
