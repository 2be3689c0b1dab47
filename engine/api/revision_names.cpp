// What is attached to revisions by name: version labels and extended attributes.
#include "engine/api/buffers.h"
#include "engine/api/frame.h"
#include "engine/api/info_values.h"
#include "engine/commands/handles/archive_lists.h"
#include "engine/commands/handles/rev_argument.h"
#include "engine/commands/info/extended_attributes.h"
#include "engine/services/files/path.h"
#include "engine/services/text/bytes.h"

#include <algorithm>

using namespace vesk;

namespace {

constexpr std::size_t length_word_size = 2;
constexpr std::size_t max_length_word = 0xFFFF;

// Nothing when one of the host's entries is malformed; the first one counts even when the count is
// 0, so that a call that passes no entry in the right form changes nothing.
std::optional<std::vector<std::string_view>> read_entries(const char* bytes, int count)
{
    std::vector<std::string_view> entries;
    for (int each = 0; each < std::max(count, 1); ++each) {
        const std::string_view entry(bytes + length_word_size, get_le16(bytes));
        if (!is_attribute_entry(entry))
            return std::nullopt;
        if (each < count)
            entries.push_back(entry);
        bytes = entry.data() + entry.size();
    }
    return entries;
}

result copy_entries(const std::vector<std::string>& entries, std::span<char> room)
{
    std::size_t needed = 0;
    bool all_fit = true;
    for (const std::string& entry : entries) {
        const std::size_t size = length_word_size + entry.size();
        needed += size;
        all_fit = all_fit && size <= room.size();
        if (all_fit) {
            put_le16(room.data(), entry.size());
            entry.copy(room.data() + length_word_size, entry.size());
            room = room.subspan(size);
        }
    }
    if (all_fit)
        return entries.empty() ? VESK_E_NO_ATTRIBUTE : VESK_OK;
    if (room.size() >= length_word_size)
        put_le16(room.data(), std::min(needed, max_length_word));
    return VESK_E_BUFFER_OVERFLOW;
}

result put_attributes(ARCHIVEHANDLE handle, std::string_view name, const char* revision,
                      std::span<const std::string_view> entries)
{
    const rev_argument wanted = rev_arg_kind(revision);
    const auto put = [&](arc_context& archive) {
        const auto node = find_revision_node(archive, wanted);
        if (node)
            put_ext_attr(archive, **node, entries);
        return node.error();
    };
    const std::string pattern = split_archive_argument(name).archive;
    return for_each_archive(handle, path_has_wildcards(pattern) ? pattern : name,
                            {archive_intent::change, rev_read_depth(revision)},
                            {.unmatched = no_match::warn_missing, .stop_at_failure = true}, put);
}

} // namespace

int16_t VeskVersionToRevision(ARCHIVEHANDLE handle, const char* archive, const char* version,
                              int16_t* count, char* buffer, uint16_t size)
{
    const auto list = [&]() -> result {
        if (!count || !buffer)
            return VESK_E_INVALID_PARAMETER;
        const int wanted = std::exchange(*count, 0);
        const auto copy = [&](const arc_context& opened) -> result {
            if (!opened.has_revisions())
                return VESK_E_ARCHIVE_EMPTY;
            const result code = copy_named_revisions(opened.versions, text_or_empty(version),
                                                     wanted, *count, {buffer, size});
            return code == VESK_OK && *count == 0 ? VESK_E_NO_VERSION : code;
        };
        return with_archive(handle, text_or_empty(archive), {.scope = read_scope::header}, copy);
    };
    return api_frame("VeskVersionToRevision",
                     {traced::handle(handle), traced::text(archive), traced::text(version),
                      traced::pointee(count), traced::address(buffer), traced::number(size)},
                     list);
}

int16_t VeskPutExtRevAttribute(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                               const void* entries, uint16_t count)
{
    const auto put = [&]() -> result {
        const auto read =
            entries ? read_entries(static_cast<const char*>(entries), count) : std::nullopt;
        return read ? put_attributes(handle, text_or_empty(archive), revision, *read)
                    : VESK_E_INVALID_PARAMETER;
    };
    return api_frame("VeskPutExtRevAttribute",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::counted_text(count > 0 ? entries : nullptr), traced::number(count)},
                     put);
}

int16_t VeskGetExtRevAttribute(ARCHIVEHANDLE handle, const char* archive, const char* revision,
                               const char* name, void* buffer, uint16_t size)
{
    const auto copy = [&](const arc_context& opened, rev_node& node) {
        return copy_entries(get_ext_attributes(opened, node, text_or_empty(name)),
                            {static_cast<char*>(buffer), size});
    };
    const auto get = [&]() -> result {
        if (!buffer || size < length_word_size)
            return VESK_E_INVALID_PARAMETER;
        return with_revision(handle, text_or_empty(archive), revision, copy);
    };
    return api_frame("VeskGetExtRevAttribute",
                     {traced::handle(handle), traced::text(archive), traced::text(revision),
                      traced::text(name), traced::address(buffer), traced::number(size)},
                     get);
}
