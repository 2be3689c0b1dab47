/*
 * Turns a starting text and a sequence of delta scripts into the final text, working on lists of
 * pieces so that bytes are copied late. Each script is read against the length of the text before
 * it, and its list is then merged with earlier lists of similar size. The first list refers to the
 * starting text and each later one to the result of its predecessor, so scripts must be applied in
 * order. If a list passes the limit, the text so far goes to a scratch file that replaces the
 * starting text.
 */
#include "engine/archive/storage/delta_chain.h"

#include "engine/framework/callbacks.h"
#include "engine/framework/files/checked.h"

#include <algorithm>

namespace vesk {
namespace {

// Joins a piece to the one before it when both are adjacent in the same source, which keeps lists
// short.
void append_piece(std::vector<text_piece>& list, const text_piece& piece)
{
    if (!list.empty() && list.back().file == piece.file && list.back().end() == piece.start)
        list.back().length += piece.length;
    else
        list.push_back(piece);
}

// Where in the text each piece ends.
std::vector<file_offset> ends_of(const std::vector<text_piece>& list)
{
    std::vector<file_offset> ends;
    ends.reserve(list.size());
    for (file_offset end = 0; const text_piece& piece : list)
        ends.push_back(end += piece.length);
    return ends;
}

} // namespace

delta_chain::delta_chain(revision_text start, std::size_t max_pieces)
    : start_(std::move(start)), max_pieces_(max_pieces), length_(start_.range.length)
{}

void delta_chain::apply(const log_cursor& script)
{
    yield_to_host();
    piece_list list;
    file_offset length = 0;
    for (delta_reader reader(script, length_); const auto piece = reader.next();) {
        append_piece(list, *piece);
        length += piece->length;
        if (list.size() > max_pieces_) {
            // The oversized list is dropped. Everything before it is first written out as the new
            // start, and the script is then applied directly to that, which leaves no lists.
            reduce_to_one_list();
            if (!lists_.empty())
                restart_behind_first_list();
            restart_from([&](xio_handle output) { delta_apply(start_.range, script, output); });
            length_ = start_.range.length;
            return;
        }
    }
    length_ = length;
    lists_.push_back(std::move(list));
    // Afterwards each list is more than twice as long as the next, so there are few of them.
    // Lengths 10, 4 and 3 first merge the last two, since 4 is at most 6. If a merge grows too
    // large, the first list is written out instead and the loop tries again with one list fewer.
    while (lists_.size() > 1 && lists_[lists_.size() - 2].size() <= 2 * lists_.back().size())
        if (!combine_last_two())
            restart_behind_first_list();
}

void delta_chain::write(xio_handle output)
{
    reduce_to_one_list();
    if (lists_.empty())
        vcs_copy_range_checked(start_.range, output);
    else
        write_first_list(output);
}

// `later` with each of its copies replaced by the pieces of `earlier` that it covers.
std::optional<delta_chain::piece_list> delta_chain::combined(const piece_list& earlier,
                                                             const piece_list& later) const
{
    const std::vector<file_offset> ends = ends_of(earlier);
    piece_list list;
    for (const text_piece& piece : later) {
        if (piece.file != no_file) {
            append_piece(list, piece);
            continue;
        }
        // Finds the earlier piece that contains the copy's first byte. With earlier pieces of 5
        // and 3 bytes the ends are 5 and 8; a copy of bytes 3 to 6 takes the last two bytes of the
        // first piece and the first two of the second. The index stays in range because the reader
        // has checked copies against the length of the earlier text.
        std::size_t index = std::upper_bound(ends.begin(), ends.end(), piece.start) - ends.begin();
        for (file_offset at = piece.start; at < piece.end(); at = ends[index++]) {
            const text_piece& source = earlier[index];
            append_piece(list, {source.file, source.end() - (ends[index] - at),
                                std::min(ends[index], piece.end()) - at});
        }
        if (list.size() > max_pieces_)
            return std::nullopt;
    }
    return list;
}

bool delta_chain::combine_last_two()
{
    auto list = combined(lists_[lists_.size() - 2], lists_.back());
    if (!list)
        return false;
    lists_.pop_back();
    lists_.back() = std::move(*list);
    return true;
}

void delta_chain::reduce_to_one_list()
{
    while (lists_.size() > 1)
        if (!combine_last_two())
            restart_behind_first_list();
}

void delta_chain::write_first_list(xio_handle output) const
{
    piece_writer writer(start_.range, output);
    for (const text_piece& piece : lists_.front())
        writer.write(piece);
    writer.flush();
}

void delta_chain::restart_from(function_ref<void(xio_handle)> write_text)
{
    // The names alternate because the current start may itself be a scratch file, which is still
    // read while the new one is written.
    block_file scratch = vcs_make_temp_file(restarts_++ % 2 == 0 ? "__dtmp1_._v_" : "__dtmp2_._v_");
    write_text(scratch.get());
    start_ = {whole_file(scratch.get()), std::move(scratch)};
}

void delta_chain::restart_behind_first_list()
{
    restart_from([&](xio_handle output) { write_first_list(output); });
    lists_.erase(lists_.begin());
}

} // namespace vesk
