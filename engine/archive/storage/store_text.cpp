#include "engine/archive/storage/store_text.h"

#include "engine/archive/diff/delta_make.h"
#include "engine/archive/format/log_writer.h"
#include "engine/archive/text/lzw.h"
#include "engine/framework/files/checked.h"

namespace vesk {
namespace {

void write_insert_all(xio_handle script, const text_range& text)
{
    log_write_byte(script, delta_command::insert);
    log_write_size(script, text.length, length_form::always_long);
    log_write_size(script, 0);
    log_write_range(script, text);
    log_write_byte(script, delta_command::end);
}

} // namespace

void log_write_whole_text(xio_handle file, const text_range& text, bool compress)
{
    if (compress) {
        log_write_record(file, {tag::whole_text});
        const file_offset body = log_begin_record(file, tag::compressed_text);
        lzw_compress(text, file);
        log_finish_record(file, body);
    } else {
        log_write_range_rec(file, tag::whole_text, text, length_form::always_long);
    }
    log_write_end(file);
}

void log_write_delta(xio_handle file, const text_range& script, bool compress, length_form form)
{
    if (compress) {
        const block_file packed = vcs_make_temp_file("__ctmp5_._v_");
        lzw_compress(script, packed.get());
        log_write_record(file, {tag::delta});
        log_write_range_rec(file, tag::compressed_delta, whole_file(packed.get()),
                            length_form::by_value);
    } else {
        log_write_range_rec(file, tag::delta, script, form);
    }
    log_write_end(file);
}

line_counts log_write_text(const arc_context& archive, file_offset position,
                           const text_range& reference, const text_range& target,
                           std::string_view column_mask)
{
    const block_file script = vcs_make_temp_file("__delta_._v_");
    const bool whole = archive.has(arc_flag::no_generate_delta);
    line_counts counts;
    if (whole)
        write_insert_all(script.get(), target);
    else
        counts = delta_make(script.get(), reference, target, archive.record_length, column_mask);

    xio_seek(archive.handle, position);
    log_write_delta(archive.handle, whole_file(script.get()), archive.has(arc_flag::compress_delta),
                    whole ? length_form::always_long : length_form::by_value);
    return counts;
}

section_type text_section_type(const arc_header& archive)
{
    return archive.has(arc_flag::no_generate_delta) ? section_type::whole_text
                                                    : section_type::delta;
}

} // namespace vesk
