#include "engine/commands/info/extended_attributes.h"

#include "engine/archive/format/section_rewrite.h"
#include "engine/framework/messages.h"
#include "engine/services/text/text.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

constexpr message msg_stored{927, "Stored extended revision attribute in archive \"%s\".\n"};

void set_attribute(std::vector<std::string>& stored, std::string_view entry)
{
    const std::string_view name = up_to_nul(entry);
    const auto has_name = [&](const std::string& each) { return up_to_nul(each) == name; };
    if (entry.size() == name.size() + 1)
        std::erase_if(stored, has_name);
    else if (const auto old = std::find_if(stored.begin(), stored.end(), has_name);
             old != stored.end())
        *old = entry;
    else
        stored.emplace_back(entry);
}

} // namespace

bool is_attribute_entry(std::string_view entry)
{
    const std::size_t name_length = entry.find('\0');
    return name_length != 0 && name_length != npos;
}

std::vector<std::string> get_ext_attributes(const arc_context& archive, rev_node& node,
                                            std::string_view name)
{
    std::vector<std::string> entries;
    const auto take = [&](std::string_view entry) {
        if (name.empty() || (entries.empty() && up_to_nul(entry) == name))
            entries.emplace_back(entry);
    };
    if (const auto& body = rev_load_details(archive, node).extended_attributes)
        log_for_each_attribute({archive.file(), body->start, body->end()}, take);
    return entries;
}

void put_ext_attr(arc_context& archive, rev_node& node, std::span<const std::string_view> entries)
{
    std::vector<std::string> stored = get_ext_attributes(archive, node, "");
    for (const std::string_view entry : entries)
        set_attribute(stored, entry);
    log_record replacement = attributes_record(stored);
    replacement.form = length_form::always_long;

    // The new record takes the place of the old one, or else stands in front of the text.
    bool written = false;
    log_modify_block(archive, &node, [&](const stored_record& record, xio_handle output) {
        const bool is_old = record.tag == tag::extended_attributes;
        const bool is_text = record.tag == tag::whole_text || record.tag == tag::delta;
        if (!is_old && (written || !is_text))
            return record_edit::keep;
        if (!std::exchange(written, true))
            log_write_record(output, replacement);
        return is_old ? record_edit::replace : record_edit::add;
    });
    if (!written)
        log_corrupted(archive.file());
    Report(standard_stream::output, msg_stored, platform::host_path(archive.path));
}

} // namespace vesk
