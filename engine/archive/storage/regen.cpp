/*
 * Rebuilds the text of a revision from the records in the archive. It follows the references from
 * the wanted revision to one that holds its own text, then applies the deltas on that path in the
 * opposite direction. Compressed records are expanded into scratch files, and a returned text
 * carries the scratch file that its range lies in.
 */
#include "engine/archive/storage/regen.h"

#include "engine/archive/storage/delta_chain.h"
#include "engine/archive/text/lzw.h"
#include "engine/framework/files/checked.h"

namespace vesk {
namespace {

// The bytes of a compressed record, expanded at the end of a scratch file.
log_cursor expanded(const stored_text& stored, xio_handle scratch)
{
    // Appending keeps the scripts expanded earlier intact, since the chain's pieces still point
    // into them.
    const file_offset start = xio_seek(scratch, 0, whence::end);
    const file_offset length = lzw_expand(stored.data.range(), scratch);
    return {{scratch, stored.data.file.name}, start, start + length};
}

// The text of a script that inserts everything at once.
text_range inserted_text(const log_cursor& script)
{
    // A record without any command is an empty text; the reader would fail on the missing end
    // command.
    if (script.at_end())
        return script.range();
    // A reference length of 0 makes any copy that is not empty count as corruption.
    delta_reader reader(script, 0);
    const auto text = reader.next();
    if (text && reader.next())
        log_corrupted(script.file);
    return text.value_or(text_range{script.file.handle, script.position, 0});
}

revision_text read_whole_text(const arc_context& archive, const rev_node& node,
                              std::string_view scratch_name)
{
    const stored_text stored = log_find_text(archive.records_of(node));
    block_file scratch = stored.compressed ? vcs_make_temp_file(scratch_name) : block_file();
    const log_cursor data = stored.compressed ? expanded(stored, scratch.get()) : stored.data;
    return {stored.tag == tag::whole_text ? data.range() : inserted_text(data), std::move(scratch)};
}

} // namespace

// The trunk head has no reference, so it ends the walk even when its text is not marked as whole.
bool holds_own_text(const rev_node& node)
{
    return node.whole_text || !node.reference();
}

revision_text regen_text(const arc_context& archive, const rev_node& node,
                         std::string_view scratch_name)
{
    // An uncompressed text is returned as a range of the archive's own file, without a copy.
    if (holds_own_text(node))
        return read_whole_text(archive, node, scratch_name);
    block_file scratch = vcs_make_temp_file(scratch_name);
    regen_revision(archive, node, scratch.get());
    return {whole_file(scratch.get()), std::move(scratch)};
}

void regen_revision(const arc_context& archive, const rev_node& node, xio_handle output)
{
    std::vector<const rev_node*> deltas;
    const rev_node* start = &node;
    for (; !holds_own_text(*start); start = start->reference())
        deltas.push_back(start);

    // Must stay open until the chain has written its result.
    block_file scripts;
    delta_chain chain(read_whole_text(archive, *start, "__ctmp1_._v_"));
    // The last delta collected is nearest to the start. For 1.1 under a head 1.3, the list holds
    // 1.1 and 1.2, and 1.2 is applied first.
    for (; !deltas.empty(); deltas.pop_back()) {
        const stored_text stored = log_find_text(archive.records_of(*deltas.back()));
        if (stored.tag != tag::delta)
            log_corrupted(archive.file());
        if (stored.compressed && !scripts.is_open())
            scripts = vcs_make_temp_file("__ctmp2_._v_");
        chain.apply(stored.compressed ? expanded(stored, scripts.get()) : stored.data);
    }
    chain.write(output);
}

} // namespace vesk
