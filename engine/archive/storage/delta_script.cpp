/*
 * Decodes delta scripts and writes the texts they describe. The reader decodes one command at a
 * time, keeps the copy position between commands and hands out pieces that name their source
 * without loading their bytes. The writer fetches those bytes through one buffer, and applying a
 * script simply feeds the first into the second. A caller that uses the writer directly must flush
 * it at the end.
 */
#include "engine/archive/storage/delta_script.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr file_offset buffer_size = 64 * 1024;

} // namespace

delta_step read_delta_step(log_cursor& script)
{
    using namespace delta_command;
    // A script that stops without an end command yields 0 here, which the reader rejects as an
    // unknown command.
    delta_step step{script.at_end() ? '\0' : static_cast<char>(log_read_byte(script))};
    if (step.command == seek || step.command == copy || step.command == insert) {
        step.bytes = log_read_size(script);
        step.lines = log_read_size(script);
    }
    // Only the location of the inserted bytes is kept, so the script's file is needed until the
    // piece has been written.
    if (step.command == insert)
        step.inserted = log_skip(script, step.bytes).range();
    return step;
}

delta_reader::delta_reader(const log_cursor& script, file_offset reference_length)
    : script_(script), reference_length_(reference_length)
{}

std::optional<text_piece> delta_reader::next()
{
    for (;;) {
        // Taken before the command is read, so that an error can give the offset of the command
        // itself.
        const file_offset at = script_.position;
        const delta_step step = read_delta_step(script_);
        switch (step.command) {
        case delta_command::end:
            if (!script_.at_end())
                log_corrupted(script_.file);
            return std::nullopt;
        case delta_command::seek:
            // The offset is not checked here but when a copy uses it.
            reference_position_ = step.bytes;
            break;
        case delta_command::copy:
        case delta_command::insert:
            if (step.bytes > 0)
                return piece_of(step);
            break;
        default:
            fail(gen_err::unknown_delta_code, static_cast<std::uint8_t>(step.command), at,
                 platform::host_path(script_.file.name));
        }
    }
}

text_piece delta_reader::piece_of(const delta_step& step)
{
    produced_ += step.bytes;
    if (produced_ > max_length)
        log_corrupted(script_.file);
    if (step.command == delta_command::insert)
        return step.inserted;
    if (reference_position_ + step.bytes > reference_length_)
        log_corrupted(script_.file);
    // The position is left alone, so two copies without a seek between them start at the same
    // byte.
    return {no_file, reference_position_, step.bytes};
}

piece_writer::piece_writer(const text_range& reference, xio_handle output)
    : reference_(reference), output_(output),
      buffer_(std::make_unique_for_overwrite<char[]>(buffer_size))
{}

void piece_writer::write(text_piece piece)
{
    // Reference pieces count from the start of the reference text: if that begins at 100 in its
    // file, a piece at 20 is read from 120.
    if (piece.file == no_file)
        piece = {reference_.file, reference_.start + piece.start, piece.length};
    while (piece.length > 0) {
        const file_offset step = std::min(piece.length, buffer_size - used_);
        read_checked(piece.file, piece.start, buffer_.get() + used_, step);
        used_ += step;
        piece.start += step;
        piece.length -= step;
        // Flushing as soon as the buffer is full leaves room for the next step, so the loop always
        // advances. With 60 KiB used, a 10 KiB piece first adds 4 KiB, flushes, and leaves 6 KiB
        // waiting.
        if (used_ == buffer_size)
            flush();
    }
}

void piece_writer::flush()
{
    write_checked(output_, {buffer_.get(), static_cast<std::size_t>(std::exchange(used_, 0))});
    yield_to_host();
}

void delta_apply(const text_range& reference, const log_cursor& script, xio_handle output)
{
    piece_writer writer(reference, output);
    for (delta_reader reader(script, reference.length); const auto piece = reader.next();)
        writer.write(*piece);
    writer.flush();
}

} // namespace vesk
