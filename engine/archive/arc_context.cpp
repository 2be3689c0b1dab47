// The tree holds no revision, the trunk head alone, or all of them. Sections are read from the end
// of the file, and the head's is the last, so what has not been read yet lies in front of whatever
// an operation may have changed.
#include "engine/archive/arc_context.h"

#include "engine/archive/format/header_reader.h"
#include "engine/archive/revisions/rev_spec.h"
#include "engine/framework/benchmark.h"
#include "engine/framework/callbacks.h"
#include "engine/framework/config/settings.h"
#include "engine/framework/errors.h"
#include "engine/framework/files/checked.h"
#include "engine/framework/messages.h"
#include "platform/paths.h"

#include <algorithm>

namespace vesk {
namespace {

struct found_revision {
    rev_num number;
    log_section section;
    std::uint16_t sequence;
};

// The revision section that ends with this trailer; nothing once they have all been passed.
std::optional<found_revision> read_revision(const arc_context& archive, file_offset trailer,
                                            int sequence)
{
    yield_to_host();
    const auto section = log_section_before(archive.file(), trailer);
    if (!section || !section->is_revision())
        return std::nullopt;
    auto record = log_find_tag(section->records(), tag::number);
    if (!record)
        log_corrupted(archive.file());
    return found_revision{log_read_counted(record->body), *section,
                          static_cast<std::uint16_t>(sequence)};
}

// A revision whose branch point is missing is left out: no text can be made for it.
void add_revision(arc_context& archive, const found_revision& found)
{
    const inserted_node added = archive.tree.insert(found.number);
    if (added.status == insertion::exists)
        log_corrupted(archive.file());
    if (!added.node)
        return;
    added.node->section_start = found.section.start;
    added.node->trailer = found.section.trailer;
    added.node->sequence = found.sequence;
    added.node->whole_text = found.section.type == section_type::whole_text;
}

void read_head(arc_context& archive)
{
    const auto head = read_revision(archive, archive.unread_trailer, archive.revision_count - 1);
    if (head.has_value() != archive.has_revisions() || (head && !head->number.is_trunk()))
        log_corrupted(archive.file());
    if (head)
        add_revision(archive, *head);
    archive.unread_trailer = head ? head->section.previous_trailer : 0;
    archive.scope = read_scope::head;
}

void read_other_revisions(arc_context& archive)
{
    std::vector<found_revision> found;
    int sequence = archive.revision_count - 1;
    for (file_offset trailer = archive.unread_trailer;
         auto revision = read_revision(archive, trailer, --sequence);) {
        trailer = revision->section.previous_trailer;
        found.push_back(std::move(*revision));
    }
    // In this order every branch point comes before its branches.
    std::sort(found.begin(), found.end(),
              [](const auto& left, const auto& right) { return left.number < right.number; });

    const rev_node* const head = archive.tree.head();
    for (const found_revision& revision : found)
        add_revision(archive, revision);
    if (archive.tree.head() != head)
        log_corrupted(archive.file());
    archive.unread_trailer = 0;
    archive.scope = read_scope::everything;
}

// The oldest archives do not say which number a lock reserves. A lock for which no number is left
// stays without one.
void complete_locks(arc_context& archive)
{
    for (lock_rec& lock : archive.locks)
        if (lock.target.empty())
            if (const rev_node* node = rev_find_node(archive, lock.revision))
                lock.target =
                    rev_next_number(archive, *node, {.count_locks = true}).value_or(rev_num());
}

// Reads as much of the tree as it takes to know whether a number is in it.
void read_as_far_as(arc_context& archive, const rev_num& number)
{
    const rev_node* head = rev_head(archive);
    if (head && !(number.is_trunk() && number > head->number) && !archive.tree.find(number))
        log_extend_scope(archive, read_scope::everything);
}

std::string text_of(const std::optional<text_range>& range)
{
    return range ? read_range(*range) : std::string();
}

const rev_num* revision_named(const std::vector<named_revision>& list, std::string_view name)
{
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const named_revision& each) { return each.name == name; });
    return found == list.end() ? nullptr : &found->revision;
}

} // namespace

void log_read_archive(arc_context& archive, read_scope scope)
{
    yield_to_host();
    const log_section header = log_header_section(archive.file());
    static_cast<arc_header&>(archive) = log_read_header(header);
    archive.tree = {};
    archive.scope = read_scope::header;
    archive.unread_trailer = header.previous_trailer;
    log_extend_scope(archive, scope);
    complete_locks(archive);
    bench_mark_setup();
}

void log_extend_scope(arc_context& archive, read_scope scope)
{
    if (archive.scope < read_scope::head && scope >= read_scope::head)
        read_head(archive);
    if (archive.scope < scope)
        read_other_revisions(archive);
}

bool log_check_structure(const arc_context& archive)
{
    if (auto format = log_find_tag({archive.file(), 0, archive.header_start}, tag::format)) {
        log_skip(format->body, 1); // the major version
        if (log_read_byte(format->body) > 0)
            return true;
    }
    errmsg("%s: structure of archive \"%s\" outdated - please convert.\n", prog,
           platform::host_path(archive.path));
    return false;
}

rev_node* rev_head(arc_context& archive)
{
    log_extend_scope(archive, read_scope::head);
    return archive.tree.head();
}

rev_node* rev_find_node(arc_context& archive, const rev_num& number)
{
    read_as_far_as(archive, number);
    return archive.tree.find(number);
}

rev_node* rev_find_exact(arc_context& archive, const rev_num& number)
{
    read_as_far_as(archive, number);
    return number.is_branch() ? archive.tree.last_of(number) : archive.tree.find(number);
}

rev_node* rev_find_or_report(arc_context& archive, const rev_num& number)
{
    if (rev_node* node = rev_find_exact(archive, number))
        return node;
    const std::string path = platform::host_path(archive.path);
    if (number.is_branch())
        errmsg("%s: archive \"%s\" has no revision on branch %s.\n", prog, path,
               rev_to_string(number));
    else
        warn(gen_err::no_revision, rev_to_string(number), path);
    return nullptr;
}

void log_read_rev_detail(rev_detail& detail, char record_tag, log_cursor body)
{
    const auto count = [&] { return static_cast<std::int32_t>(log_read_long(body)); };
    switch (record_tag) {
    case tag::author:
        detail.author = log_read_string(body);
        break;
    case tag::workfile_time:
        detail.workfile_time = log_read_long(body);
        break;
    case tag::checkin_time:
        detail.checkin_time = log_read_long(body);
        break;
    case tag::line_counts:
        detail.lines = {count(), count(), count()};
        break;
    case tag::change_description:
        detail.description = body.range();
        break;
    case tag::extended_attributes:
        detail.extended_attributes = body.range();
        break;
    default:
        break;
    }
}

const rev_detail& rev_load_details(const arc_context& archive, rev_node& node)
{
    if (!node.detail) {
        rev_detail detail;
        for (log_cursor records = archive.records_of(node); auto record = log_next_record(records);)
            log_read_rev_detail(detail, record->tag, record->body);
        node.detail = std::move(detail);
    }
    return *node.detail;
}

std::string rev_description(const arc_context& archive, rev_node& node)
{
    return text_of(rev_load_details(archive, node).description);
}

std::string archive_description(const arc_context& archive)
{
    return text_of(archive.description);
}

const rev_num* version_find_rev(const arc_header& archive, std::string_view label)
{
    return revision_named(archive.versions, label);
}

const rev_num* archive_group_lookup(const arc_header& archive, std::string_view group)
{
    return revision_named(archive.groups, group);
}

int lock_count_user(const arc_header& archive, std::string_view user)
{
    return std::count_if(archive.locks.begin(), archive.locks.end(),
                         [&](const lock_rec& lock) { return same_user(lock.user, user); });
}

} // namespace vesk
