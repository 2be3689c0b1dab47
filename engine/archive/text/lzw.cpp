#include "engine/archive/text/lzw.h"

#include "engine/archive/format/log_reader.h"
#include "engine/archive/format/log_writer.h"
#include "engine/archive/text/range_io.h"
#include "engine/framework/abort.h"
#include "engine/framework/common_messages.h"
#include "platform/paths.h"
#include "veskapi.h"

#include <array>

namespace vesk {
namespace {

constexpr char coded_format = 0;
constexpr char plain_format = 1;
constexpr std::uint16_t announced_table_size = 9001;

using lzw_code = std::uint16_t;

constexpr lzw_code clear_code = 256;
constexpr lzw_code first_entry = 257;
constexpr lzw_code code_count = 8192;
constexpr int first_width = 9;
constexpr int byte_bits = 8;

class lzw_encoder {
public:
    explicit lzw_encoder(range_writer& output) : output_(output) {}

    void encode(range_reader& input)
    {
        if (input.ahead().empty())
            return;
        lzw_code prefix = static_cast<unsigned char>(input.take(1).front());
        for (std::string_view piece; !(piece = input.take(max_length)).empty();)
            for (const unsigned char byte : piece)
                prefix = extend(prefix, byte);
        emit(prefix);
        emit_bytes((pending_bits_ + byte_bits - 1) / byte_bits);
    }

private:
    static constexpr int slot_bits = 15;
    static constexpr std::uint32_t slot_count = 1 << slot_bits;
    static constexpr std::uint32_t golden_ratio = 0x9E3779B1;
    static constexpr int bytes_at_once = 4;

    // Answers the code of the longer string when there is one; else starts anew with the byte.
    lzw_code extend(lzw_code prefix, unsigned char byte)
    {
        const std::uint32_t key = prefix << byte_bits | byte;
        std::uint32_t slot = key * golden_ratio >> (32 - slot_bits);
        for (; slots_[slot] != 0; slot = (slot + 1) % slot_count)
            if (keys_[slots_[slot]] == key)
                return slots_[slot];

        emit(prefix);
        if (next_ < code_count) {
            keys_[next_] = key;
            slots_[slot] = next_++;
            width_ += next_ == 1 << width_;
        } else {
            emit(clear_code);
            slots_.fill(0);
            next_ = first_entry;
            width_ = first_width;
        }
        return byte;
    }

    void emit(lzw_code code)
    {
        pending_ |= std::uint64_t{code} << pending_bits_;
        pending_bits_ += width_;
        if (pending_bits_ >= bytes_at_once * byte_bits)
            emit_bytes(bytes_at_once);
    }

    void emit_bytes(std::size_t count)
    {
        char bytes[bytes_at_once];
        for (char& byte : bytes) {
            byte = static_cast<char>(pending_);
            pending_ >>= byte_bits;
        }
        pending_bits_ -= bytes_at_once * byte_bits;
        output_.write({bytes, count});
    }

    range_writer& output_;
    std::array<lzw_code, slot_count> slots_{};   // a hash table of entries; 0 is an empty slot
    std::array<std::uint32_t, code_count> keys_; // of each entry: its prefix and its last byte
    lzw_code next_ = first_entry;
    int width_ = first_width;
    std::uint64_t pending_ = 0;
    int pending_bits_ = 0;
};

class lzw_decoder {
public:
    explicit lzw_decoder(range_writer& output) : output_(output) {}

    void decode(range_reader& input)
    {
        std::uint32_t pending = 0;
        int pending_bits = 0;
        for (std::string_view piece; !(piece = input.take(max_length)).empty();)
            for (const unsigned char byte : piece) {
                pending |= byte << pending_bits;
                pending_bits += byte_bits;
                if (const int width = width_; pending_bits >= width) {
                    take_code(pending & ((1 << width) - 1));
                    pending >>= width;
                    pending_bits -= width;
                }
            }
    }

private:
    struct entry {
        lzw_code prefix;
        char last;
    };

    // The encoder is one entry ahead, so a code may be that of the entry which it completes.
    void take_code(lzw_code code)
    {
        const bool is_first = previous_ == clear_code;
        if (is_first ? code >= clear_code : code > next_ || code == code_count)
            refuse(code);
        if (code == clear_code) {
            next_ = first_entry;
            width_ = first_width;
        } else if (is_first || next_ == code_count) {
            write_string(code);
        } else {
            entries_[next_] = {previous_, first_byte_};
            write_string(code);
            entries_[next_++].last = first_byte_;
            width_ += next_ + 1 == 1 << width_;
        }
        previous_ = code;
    }

    // Every entry's prefix is a lower code, so no string is longer than there are codes.
    void write_string(lzw_code code)
    {
        char* const end = spelling_.data() + spelling_.size();
        char* start = end;
        for (; code >= first_entry; code = entries_[code].prefix)
            *--start = entries_[code].last;
        *--start = first_byte_ = static_cast<char>(code);
        output_.write({start, end});
        if (output_.length() > max_length)
            refuse(code);
    }

    [[noreturn]] void refuse(lzw_code code) const
    {
        errmsg("%s: bad decompression code (%04Xh), ", prog, code);
        errmsg("nextEntry = (%04Xh)\n", next_);
        vcs_abort(VESK_E_BAD_ARCHIVE, "%s aborted\n", prog);
    }

    range_writer& output_;
    std::array<entry, code_count> entries_;
    std::array<char, code_count> spelling_;
    lzw_code next_ = first_entry;
    int width_ = first_width;
    lzw_code previous_ = clear_code;
    char first_byte_ = 0; // of the previous code's string
};

} // namespace

file_offset lzw_compress(const text_range& text, xio_handle destination)
{
    std::string header(1, coded_format);
    append_word(header, announced_table_size);
    append_size(header, text.length);

    range_writer output(destination, "");
    output.write(header);
    range_reader input(text, "");
    std::make_unique<lzw_encoder>(output)->encode(input);
    return output.finish();
}

file_offset lzw_expand(const text_range& section, xio_handle destination)
{
    range_writer output(destination, "");
    const std::string name = platform::host_path(xio_name(section.file));
    log_cursor cursor{{section.file, name}, section.start, section.end()};
    const std::uint8_t format = log_read_byte(cursor);
    log_read_word(cursor);
    const file_offset announced_length = log_read_size(cursor);

    range_reader input(cursor.range(), "");
    if (format == coded_format) {
        std::make_unique<lzw_decoder>(output)->decode(input);
        if (output.length() < announced_length)
            log_corrupted(cursor.file);
    } else if (format == plain_format) {
        while (!input.ahead().empty())
            output.write(input.take(max_length));
    } else {
        vcs_abort(VESK_E_BAD_ARCHIVE, "%s: unknown compression format in file \"%s\"\n", prog,
                  name);
    }
    return output.finish();
}

} // namespace vesk
