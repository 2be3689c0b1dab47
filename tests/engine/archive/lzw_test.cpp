/*
 * Checks the compressed form of texts in three ways: short sections with known bytes, long texts
 * whose codes must equal those of a plain model, and damaged sections. The fixture runs the engine
 * on a string and returns what it wrote; for a refused section the tests expect "<result 27>"
 * instead.
 */
#include "engine/archive/text/lzw.h"
#include "engine/framework/streams.h"
#include "tests/engine/archive/text_fixture.h"
#include "tests/support/random_text.h"

namespace vesk::test {
namespace {

using ::testing::HasSubstr;

// The code stream, by the plainest means.
std::string model_codes(std::string_view text)
{
    std::vector<bool> bits;
    std::map<std::pair<int, char>, int> entries;
    int width = 9;
    const auto emit = [&](int code) {
        for (int bit = 0; bit < width; ++bit)
            bits.push_back(code >> bit & 1);
    };
    // Takes the first byte unasked, so the text must not be empty.
    int prefix = static_cast<unsigned char>(text.front());
    for (const char byte : text.substr(1)) {
        if (entries.contains({prefix, byte})) {
            prefix = entries[{prefix, byte}];
            continue;
        }
        emit(prefix);
        // The prefix has gone out already, so a width changed here applies from the next code on.
        // Entries start at 257 because 256 is the clear code.
        if (const int next = 257 + static_cast<int>(entries.size()); next < 8192) {
            entries[{prefix, byte}] = next;
            // Entry 511 makes next + 1 equal to 512, and codes become 10 bits wide. Entry 8191
            // brings the width to 14 in the same way, so the last code before a clear code, and
            // the clear code itself, take 14 bits.
            width += next + 1 == 1 << width;
        } else {
            // The dictionary is full. The pair at hand is not entered, and its second byte becomes
            // the first prefix of the new round.
            emit(256);
            entries.clear();
            width = 9;
        }
        prefix = static_cast<unsigned char>(byte);
    }
    emit(prefix);
    std::string bytes((bits.size() + 7) / 8, '\0');
    // Bits fill a byte from the lowest up, so the 9-bit codes 97 and 98 begin 61 C4. Zeros pad the
    // last byte.
    for (std::size_t at = 0; at < bits.size(); ++at)
        bytes[at / 8] |= bits[at] << at % 8;
    return bytes;
}

class lzw : public text_test {
protected:
    std::string compressed(std::string_view text)
    {
        return written_by([&](xio_handle output) { lzw_compress(range_of(text), output); });
    }

    std::string expanded(std::string_view section)
    {
        return written_by([&](xio_handle output) { lzw_expand(range_of(section), output); });
    }
};

TEST_F(lzw, writes_and_reads_these_sections)
{
    // The two bytes before the codes are the length of the text, 0007 for seven letters.
    const std::pair<std::string, std::string> cases[] = {
        {"", "00 2329 0000"},
        {"a", "00 2329 0001  61 00"},
        {"abababa", "00 2329 0007  61 C4 04 1C 08"}, // 97 98 257 259, the last not yet defined
    };
    for (const auto& [text, section] : cases) {
        EXPECT_EQ(compressed(text), hex(section));
        EXPECT_EQ(expanded(hex(section)), text);
    }
    // After a leading 01 the text follows as it is.
    EXPECT_EQ(expanded(hex("01 0000 0003") + "abc"), "abc");
}

TEST_F(lzw, widens_and_clears_exactly_as_the_model_does)
{
    text_generator generator(1);
    std::string noise;
    std::generate_n(std::back_inserter(noise), 70'000, [&] { return generator.below(256); });
    for (const std::string& text :
         {noise, joined(generator.lines(20'000, 500)), std::string(80'000, 'x')}) {
        const std::string section = compressed(text);
        // The codes start after seven bytes, not five as in the short sections above, because a
        // length beyond 0x7FFF takes four bytes.
        EXPECT_TRUE(section.substr(7) == model_codes(text));
        EXPECT_TRUE(expanded(section) == text);
    }
    // Around the ends of the text at which the width changes, and the dictionary is cleared.
    for (const std::size_t from : {250, 8385})
        for (std::size_t length = from; length < from + 90; ++length)
            ASSERT_TRUE(expanded(compressed(noise.substr(0, length))) == noise.substr(0, length))
                << length;
}

TEST_F(lzw, awkward_texts_come_back_unchanged)
{
    for (unsigned seed = 0; seed < 100; ++seed) {
        const std::string text = text_generator(seed).awkward_pair().first;
        ASSERT_EQ(expanded(compressed(text)), text) << "seed " << seed;
    }
}

TEST_F(lzw, refuses_damaged_sections)
{
    output();
    // The bits of the last section give 97 and then 258. After one code the next entry is 257, the
    // highest that may be named, hence the message below.
    for (const char* section : {"02 2329 0001  61 00", // an unknown format
                                "00 2329 0001  01 01", // an entry as the first code
                                "00 2329 0001  00 01", // a clear code as the first code
                                "00 2329 0002  61 04 02"})
        EXPECT_EQ(expanded(hex(section)), "<result 27>") << section;
    stream_flush(standard_stream::error);
    EXPECT_THAT(output(), HasSubstr("test: bad decompression code (0102h), nextEntry = (0101h)\n"));

    const std::string text = joined(text_generator(1).lines(100, 20));
    const std::string section = compressed(text);
    for (std::size_t at = 0; at < section.size(); ++at) {
        EXPECT_EQ(expanded(section.substr(0, at)), "<result 27>") << at;
        std::string changed = section;
        changed[at] ^= 0x51;
        const std::string outcome = expanded(changed);
        // The section carries no checksum, so a changed byte can pass unnoticed, but the text must
        // not come out short.
        EXPECT_TRUE(outcome == "<result 27>" || outcome.size() >= text.size()) << at;
    }
}

} // namespace
} // namespace vesk::test
