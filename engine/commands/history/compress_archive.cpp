/*
 * Rewrites an archive with its stored texts compressed or expanded. A first pass lists the texts
 * to convert, and only if there are some does a second pass copy the old file into a new one,
 * putting the other form in place of each listed text. The second pass relies on the list being in
 * file order. The report and the journal entry go along with the commit.
 */
#include "engine/commands/history/compress_archive.h"

#include "engine/archive/format/log_writer.h"
#include "engine/archive/text/lzw.h"
#include "engine/commands/history/rewritten_archive.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/messages.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr message msg_converted{
    318, "%sompressed %d delta and %d work image records from archive \"%s\".\n"};
// Completes the "%sompressed" of the report, as in "Compressed 3 delta and 1 work image records".
constexpr message msg_expanded_prefix{319, "Unc"};
constexpr message msg_compressed_prefix{320, "C"};

// Points into the archive's tree and holds offsets in the old file, so it is of use only while
// that archive is open and unchanged.
struct conversion {
    const rev_node* node;
    stored_text text;
};

// `text.tag` names the plain kind even when the text is compressed, which is why expanding can
// write it as it is.
char compressed_tag_for(const stored_text& text)
{
    return text.tag == tag::delta ? tag::compressed_delta : tag::compressed_text;
}

// A compressed record under the tag of the other kind of text is left as it stands.
bool is_to_convert(const arc_context& archive, const conversion& candidate,
                   const compress_options& options)
{
    const stored_text& text = candidate.text;
    if (text.tag == tag::delta ? options.leave_deltas : options.leave_work_images)
        return false;
    // An empty text has nothing to compress and is passed over.
    if (!options.expand)
        return !text.compressed && !text.data.at_end();
    const log_cursor from_text{archive.file(), text.start, candidate.node->trailer};
    return text.compressed && log_find_tag(from_text, compressed_tag_for(text));
}

std::vector<conversion> list_conversions(arc_context& archive, const compress_options& options)
{
    std::vector<conversion> conversions;
    for (const rev_node* node : archive.tree.in_file_order()) {
        yield_to_host();
        const conversion candidate{node, log_find_text(archive.records_of(*node))};
        if (is_to_convert(archive, candidate, options))
            conversions.push_back(candidate);
    }
    return conversions;
}

// Copies from `start` up to but not including `end`; equal offsets copy nothing.
void copy_between(const arc_context& archive, file_offset start, file_offset end, xio_handle output)
{
    log_write_range(output, {archive.handle, start, end - start});
}

void write_other_form(const stored_text& text, xio_handle output)
{
    // A compressed text is preceded by an empty record under its plain tag. An expanded one goes
    // straight under that tag.
    if (!text.compressed)
        log_write_record(output, {text.tag});
    // The length of the result is known only after the conversion, so the record is begun first
    // and finished from the offset of its body.
    const file_offset body =
        log_begin_record(output, text.compressed ? text.tag : compressed_tag_for(text));
    (text.compressed ? lzw_expand : lzw_compress)(text.data.range(), output);
    log_finish_record(output, body);
}

// Trailers hold distances, so whatever lies between the converted sections is copied as it is.
void write_converted(const arc_context& archive, const std::vector<conversion>& conversions,
                     xio_handle output)
{
    // The offset in the old file up to which everything is dealt with. For a section at 100 with
    // its text at 140 and its trailer at 400, bytes 0 to 100 and 100 to 140 are copied, the new
    // text is written, whatever lies between the old text and 400 follows, and `done` moves to
    // just behind the trailer.
    file_offset done = 0;
    for (const auto& [node, text] : conversions) {
        copy_between(archive, done, node->section_start, output);
        // Taken from the output, because earlier conversions have shifted the sections; the new
        // trailer needs the start in the new file.
        const file_offset start = xio_tell(output);
        copy_between(archive, node->section_start, text.start, output);
        write_other_form(text, output);
        copy_between(archive, text.data.limit, node->trailer, output);
        log_write_trailer(output, node->whole_text ? section_type::whole_text : section_type::delta,
                          start);
        done = node->trailer + trailer_size;
    }
    copy_between(archive, done, xio_size(archive.handle), output);
}

std::string journal_command(const compress_options& options)
{
    // The letters name what is converted, not what is left: leaving the deltas gives "-w" and
    // leaving the work images "-d".
    return format_text("vcompres%s%s%s", options.expand ? " -u" : "",
                       options.leave_deltas ? " -w" : "", options.leave_work_images ? " -d" : "");
}

result convert_archive(open_archive& opened, const compress_options& options)
{
    arc_context& archive = opened.context();
    const std::vector<conversion> conversions = list_conversions(archive, options);
    const auto report = [&] {
        const auto deltas =
            std::count_if(conversions.begin(), conversions.end(),
                          [](const conversion& each) { return each.text.tag == tag::delta; });
        Report(standard_stream::error, msg_converted,
               options.expand ? msg_expanded_prefix : msg_compressed_prefix, deltas,
               std::ssize(conversions) - deltas, platform::host_path(archive.path));
    };
    // Returns before `new_file` is called, so nothing is written.
    if (conversions.empty()) {
        report();
        return VESK_OK;
    }
    write_converted(archive, conversions, opened.new_file());
    const std::uint32_t change = options.expand ? VESK_CHANGE_EXPANDED : VESK_CHANGE_COMPRESSED;
    commit_rewrite(opened, report, journal_command(options), {change});
    return VESK_OK;
}

} // namespace

result logfile_compress(std::string_view name, const compress_options& options)
{
    settings.updateInPlace = 0;
    return with_rewritten_archive(
        name, "", [&](open_archive& archive) { return convert_archive(archive, options); });
}

} // namespace vesk
